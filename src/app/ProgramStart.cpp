#include "app/ProgramStart.h"

#include "app/SingleInstance.h"
#include "app/frmOpen.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

namespace {

constexpr int MsgAlreadyStarted = 99;
constexpr int TextMainTitle = 5001;

} // namespace

namespace ProgramStart {

Switches ParseSwitches(const QStringList& arguments)
{
    const QString line = arguments.join(QLatin1Char(' ')).toUpper();
    Switches switches;
    switches.debug = line.contains(QLatin1String("-DEBUG"));
    switches.powerEvent = line.contains(QLatin1String("-MV4820"));
    return switches;
}

void ChooseLanguage()
{
    MessageCatalog::setLanguage(MessageCatalog::languageForUiLanguages(QLocale::system().uiLanguages()));
}

bool ClaimSingleInstance(SingleInstance& instance)
{
    switch (instance.acquire()) {
    case SingleInstance::Outcome::Acquired:
        return true;
    case SingleInstance::Outcome::Unavailable:
        qWarning("Running without the one-copy check: %s", qUtf8Printable(instance.failure()));
        return true;
    case SingleInstance::Outcome::AnotherRunning:
        break;
    }
    Notifier::current().inform(modMain::LoadResText(MsgAlreadyStarted), modMain::LoadResText(TextMainTitle),
                               NoticeIcon::Error);
    return false;
}

void SetStartValues(const QString& currentFolder, const QStringList& arguments)
{
    Globals::StartFolder = currentFolder;
    const Switches switches = ParseSwitches(arguments);
    Globals::DebugSwitch = switches.debug;
    Globals::PowerEventSwitch = switches.powerEvent;
}

int Run(const QStringList& arguments, SingleInstance& instance, const std::function<void()>& mainWindowStarter)
{
    if (!ClaimSingleInstance(instance))
        return 0;
    SetStartValues(QDir::currentPath(), arguments);

    frmOpen splash;
    splash.setMainWindowStarter(mainWindowStarter);
    splash.Start();
    return QApplication::exec();
}

} // namespace ProgramStart
