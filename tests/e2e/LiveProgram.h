#pragma once
// The program's main window run in-process as the program runs it: the real
// link on the real serial control, pointed at a device through
// MV4820_SERIAL_PORT, its start folder a folder of the caller's. Questions
// are answered by a script (Yes unless told otherwise) instead of message
// boxes. What it leaves (log box, serial log, database, files) is read back
// for checks.
//
// The program keeps its settings and start folder in program-wide values;
// one LiveProgram at a time sets them and gives them back when it ends.
#include "app/LogBox.h"
#include "common/Notifier.h"
#include "platform/UsbPortFinder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class frmMain;
class QPushButton;

class LiveProgram {
public:
    explicit LiveProgram(QString startFolder);
    ~LiveProgram();
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;

    QString startFolder() const { return startFolder_; }
    QString file(const QString& name) const;
    // MV4820.ini with these lines, read when the window starts.
    bool writeSettings(const QStringList& lines) const;

    // Starts and shows the main window with the instrument on `device`.
    frmMain& start(const QString& device);
    // The same with the instrument on the infrared channel: `device` through
    // MV4820_IRCOMM_PORT, and no serial converter to be found.
    frmMain& startInfrared(const QString& device);
    frmMain& window() { return *window_; }
    // Waits until the window has handled the instrument's connection.
    bool waitConnected(int waitMs);
    // A mouse click on the button, as the operator gives it; returns when
    // the command it runs has ended.
    static void click(QPushButton* button);

    // Answer to every Yes/No question from now on.
    void answerQuestions(bool yes) { notifier_.yes = yes; }
    // A question of more answers gets `answer` (by default the second, the
    // clear's "Clear") while questions are answered yes, else its default.
    void answerChoices(int answer) { notifier_.choice = answer; }
    QStringList questions() const { return notifier_.asked; }
    QStringList notices() const { return notifier_.told; }

    QList<LogBoxLine> logBox() const;
    // The lines of SerialLog.log without their time of day.
    QStringList serialLog() const;
    QStringList serialLogWithTimes() const;
    // The lines of any serial log file without their time of day.
    static QStringList logFileLines(const QString& path);
    // The first value of a query on the program's database.
    std::optional<QVariant> scalar(const QString& sql, const QVariantList& params = {}) const;
    qint64 rows(const QString& table) const;
    // Trend files under the data folder's "Data", as "yy/mm/<name>" paths.
    QStringList trendFiles() const;
    QByteArray memoryImageFile() const;

private:
    class AnsweringNotifier : public Notifier {
    public:
        void inform(const QString& text, const QString&, NoticeIcon) override { told << text; }
        bool askYesNo(const QString& text, const QString&) override
        {
            asked << text;
            return yes;
        }
        int askChoice(const QString& text, const QString&, const QStringList&, int defaultAnswer) override
        {
            asked << text;
            return yes ? choice : defaultAnswer;
        }
        bool yes = true;
        int choice = 1;
        QStringList asked;
        QStringList told;
    };

    class NoConverter : public UsbPortFinder {
    public:
        std::optional<QList<UsbPortEntry>> QueryPorts(const QString&) const override { return QList<UsbPortEntry>{}; }
    };

    QString startFolder_;
    AnsweringNotifier notifier_;
    NoConverter noConverter_;
    std::unique_ptr<frmMain> window_;
    QString previousStart_;
    QByteArray previousPort_;
    bool hadPort_ = false;
    QByteArray previousInfrared_;
    bool hadInfrared_ = false;
};
