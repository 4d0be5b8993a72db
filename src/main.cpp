// The program mv4820: the desktop companion of the MV-4820 gas monitor.
#include "app/DefaultFaces.h"
#include "app/MessageBoxNotifier.h"
#include "app/ProgramStart.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignal.h"
#include "app/frmMain.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    ProgramStart::IgnoreFileSizeSignal();
    // Answered before Qt starts: no display is needed and no file is touched.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given.append(QString::fromLocal8Bit(argv[i]));
    if (const ProgramStart::InfoRequest info = ProgramStart::InfoSwitches(given); info.asked) {
        std::fputs(info.text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("mv4820: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "Start it from a desktop session, or see mv4820 --help.\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    DefaultFaces::install();
    for (const QString& unknown : ProgramStart::UnknownSwitches(QApplication::arguments().mid(1)))
        std::fprintf(stderr, "mv4820: unknown switch %s is ignored (see mv4820 --help)\n", qPrintable(unknown));

    ProgramStart::ChooseLanguage();
    ProgramStart::LoadQtTranslations();
    MessageBoxNotifier notifier;
    Notifier::install(&notifier);

    // Declared before the main window so that the lock is released last.
    SingleInstance instance;
    std::unique_ptr<QWidget> mainWindow;
    const auto startMainWindow = [&mainWindow] {
        mainWindow = std::make_unique<frmMain>();
        mainWindow->show();
    };

    // Logout or `kill`: the same clean end as closing the window with Yes.
    TerminationSignal terminate([&mainWindow] { ProgramStart::Terminate(dynamic_cast<frmMain*>(mainWindow.get())); });
    const int exitCode = ProgramStart::Run(QApplication::arguments().mid(1), instance, startMainWindow);
    mainWindow.reset();
    Notifier::install(nullptr);
    return exitCode;
}
