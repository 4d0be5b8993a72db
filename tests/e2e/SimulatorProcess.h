#pragma once
// The simulator program (mv4820-sim) run as a process of its own, as a tester
// runs it: it serves a memory image on a pseudo-terminal and tells on its
// standard output every command it received and, when asked, the bytes that
// crossed the line.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

class SimulatorProcess {
public:
    struct LineBytes {
        qint64 fromProgram = 0;
        qint64 toProgram = 0;
        qint64 total() const { return fromProgram + toProgram; }
    };

    explicit SimulatorProcess(QString executable);
    // Its standard output goes to this file instead of a pipe, read only when
    // asked: a pipe wakes the caller's event loop at every command it prints,
    // which a benchmark would count as the program's own time. Before start().
    void setOutputFile(const QString& path) { outputPath_ = path; }
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts it with the arguments (besides its own --stdin-watch and
    // --trace) and reads the device it serves; false when it printed none
    // within the wait.
    bool start(const QStringList& arguments, int waitMs);
    QString device() const { return device_; }

    // Every command received so far, in order, as the program printed it
    // (control bytes as <06>); while it runs, up to the moment of the call.
    const QList<QByteArray>& commands();
    qsizetype count(const QByteArray& body);
    // Index of the first command from `from` on that starts with `head`, -1
    // when none.
    qsizetype indexOf(const QByteArray& head, qsizetype from = 0);
    qsizetype lastIndexOf(const QByteArray& head);

    // The bytes that crossed the line so far; nullopt when it did not tell
    // within the wait.
    std::optional<LineBytes> lineBytes(int waitMs);

    // Moves the cable to its second instrument (--other-*) with the terminal
    // left open and no line changed, `silentTicks` ticks of 100 ms in
    // between; true once that instrument answers.
    bool moveCable(int silentTicks, int waitMs);

    // Closes its standard input (it ends) and waits; kills it when it does
    // not end.
    void stop(int waitMs);
    // What it wrote to its error output (faults it acted on).
    QString errors();

private:
    void readOutput();
    QByteArray takeOutput();
    // Asks for the byte counts and waits for them: everything it printed
    // before is then read.
    bool sync(int waitMs);

    QString executable_;
    QProcess process_;
    QString device_;
    QString outputPath_;
    QFile output_;
    QByteArray pending_;
    QList<QByteArray> commands_;
    QList<LineBytes> answers_;
    int moves_ = 0;
    QByteArray errors_;
};
