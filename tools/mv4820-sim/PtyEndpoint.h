#pragma once
// The instrument's end of a pseudo-terminal: whatever a program writes to the
// slave device reaches the simulator, and the simulator's answers come out of
// it. The slave path is what a serial or infrared control opens.
#include <QObject>
#include <QString>

class Mv4820Simulator;
class QSocketNotifier;

class PtyEndpoint : public QObject {
    Q_OBJECT
public:
    explicit PtyEndpoint(Mv4820Simulator* simulator, QObject* parent = nullptr);
    ~PtyEndpoint() override;

    // Opens a new pseudo-terminal; false (with errorString()) when the system
    // has none to give.
    bool open();
    void close();
    bool isOpen() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    QString errorString() const { return error_; }

private:
    void onReadable();
    void write(const QByteArray& bytes);

    Mv4820Simulator* simulator_;
    int master_ = -1;
    int slaveKeeper_ = -1;
    QString slavePath_;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
};
