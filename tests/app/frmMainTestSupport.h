#pragma once
// Shared set-up of the main window tests: a fresh start folder, settings and
// gas table at their program defaults, a scripted notifier, a scripted USB
// converter list and a link on a port that only records what it is told.
#include "support/TempFolder.h"

#include "app/frmMain.h"
#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/GasTable.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "link/uclHlif.h"
#include "platform/ManualTickSource.h"
#include "platform/PortControl.h"
#include "platform/UsbPortFinder.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTextStream>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// A serial port that opens on request and remembers its settings.
class RecordingPort : public PortControl {
public:
    bool Available() const override { return true; }
    bool PortOpen() const override { return open; }
    bool setPortOpen(bool on) override
    {
        ++openRequests;
        open = on;
        return true;
    }
    int CommPort() const override { return port; }
    void setCommPort(int p) override { port = p; }
    QString PortName() const override { return name; }
    void setPortName(const QString& n) override { name = n; }
    QString Settings() const override { return settings; }
    bool setSettings(const QString& s) override
    {
        settings = s;
        return true;
    }
    bool DTREnable() const override { return dtr; }
    void setDTREnable(bool on) override { dtr = on; }
    bool RTSEnable() const override { return rts; }
    void setRTSEnable(bool on) override { rts = on; }
    int Handshaking() const override { return handshaking; }
    void setHandshaking(int mode) override { handshaking = mode; }
    bool SendText(const QByteArray&) override { return open; }
    QByteArray ReceivedData() override { return {}; }
    int LineStatus() const override { return 0; }

    bool open = false;
    int openRequests = 0;
    int port = 0;
    QString name;
    QString settings;
    bool dtr = false;
    bool rts = false;
    int handshaking = 0;
};

// Answers questions from a script (No once the script is used up) and keeps
// every text it was given.
class ScriptedNotifier : public Notifier {
public:
    struct Notice {
        QString text;
        QString title;
        NoticeIcon icon;
    };
    void inform(const QString& text, const QString& title, NoticeIcon icon) override
    {
        notices.push_back({text, title, icon});
        // What happens while the message box is open (its event loop runs).
        if (whileOpen)
            whileOpen();
    }
    bool askYesNo(const QString& text, const QString& title) override
    {
        notices.push_back({text, title, NoticeIcon::Question});
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Questions whose default answer is No (they erase or switch off).
    bool askYesNoDefaultNo(const QString& text, const QString& title) override
    {
        defaultNo.push_back(text);
        return askYesNo(text, title);
    }
    // A question under another icon: recorded with it.
    bool askYesNoDefaultNoWithIcon(const QString& text, const QString& title, NoticeIcon icon) override
    {
        const bool answer = askYesNoDefaultNo(text, title);
        notices.back().icon = icon;
        return answer;
    }
    std::deque<bool> answers;
    std::vector<Notice> notices;
    QStringList defaultNo;
    std::function<void()> whileOpen;
};

// The converters "found" on the machine; nullopt stands for a finder that
// cannot be asked.
class ScriptedFinder : public UsbPortFinder {
public:
    std::optional<QList<UsbPortEntry>> QueryPorts(const QString&) const override { return ports; }
    void setPorts(const QList<int>& numbers)
    {
        QList<UsbPortEntry> list;
        for (int n : numbers)
            list.append({UsbPortNames::devicePathForPort(n), QString(), QStringLiteral("COM%1").arg(n)});
        ports = list;
    }
    std::optional<QList<UsbPortEntry>> ports = QList<UsbPortEntry>{};
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousStart_ = Globals::StartFolder;
        Globals::StartFolder = folder.path();
        Globals::DebugSwitch = false;
        Globals::FactoryMode = false;
        AppSettings() = AppSettingsData{};
        GasTable() = GasTableData{};
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        notifier.answers.clear();
        notifier.notices.clear();
        notifier.whileOpen = nullptr;
        finder.ports = QList<UsbPortEntry>{};
        Notifier::install(&notifier);
        UsbPortFinder::install(&finder);
    }
    void TearDown() override
    {
        window.reset();
        modMain::CloseLogDatabase();
        Notifier::install(nullptr);
        UsbPortFinder::install(nullptr);
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        Globals::StartFolder = previousStart_;
    }

    // Starts the window on a recording port, as the program would.
    frmMain& start()
    {
        auto recording = std::make_unique<RecordingPort>();
        port = recording.get();
        auto manualTicks = std::make_unique<ManualTickSource>();
        ticks = manualTicks.get();
        auto link = std::make_unique<uclHlif>(std::move(recording), nullptr, std::move(manualTicks));
        window = std::make_unique<frmMain>(std::move(link));
        return *window;
    }

    void writeSettings(const QString& text) const
    {
        QFile file(folder.file(QStringLiteral("MV4820.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    QString readFile(const QString& name) const
    {
        QFile file(folder.file(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempFolder folder;
    ScriptedNotifier notifier;
    ScriptedFinder finder;
    RecordingPort* port = nullptr;
    ManualTickSource* ticks = nullptr;
    std::unique_ptr<frmMain> window;

private:
    QString previousStart_;
};

// The modal window open now when it is a T; any other is closed (the test
// then fails on what it did not see) and null returned.
template <class T>
T* ModalOrCloseOther()
{
    QWidget* open = QApplication::activeModalWidget();
    auto* wanted = qobject_cast<T*>(open);
    if (!wanted && open)
        open->close();
    return wanted;
}

// The calibration history page showing both lists in the view its option
// buttons number (0 need calibration / bump test, 1 by date, 2 records).
inline void showHistoryView(frmMain& w, int view)
{
    w.optHistory[view]->setChecked(true);
    w.optBumpHistory[view]->setChecked(true);
    w.ShowCalHistory();
    w.ShowBumpHistory();
    w.ShowPageAsIs(frmMain::PageHistory);
    // Grids set their column widths once the page has written its cells.
    QApplication::processEvents();
    QApplication::processEvents();
}
