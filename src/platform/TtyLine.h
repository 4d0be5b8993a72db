#pragma once
// One tty under a port control: opening with line settings, handshaking and
// the DTR/RTS lines, bytes in and out, the modem lines and the errors of a
// running port. Shared by the serial and the infrared control.
//
// A pseudo-terminal has no modem lines and refuses to set RTS and DTR; so does
// Qt while hardware handshaking is on. Those refusals are harmless here, and
// lines that cannot be read are reported as unknown.
#include "platform/SerialSettings.h"

#include <QObject>
#include <QSerialPort>

#include <optional>

class TtyLine : public QObject {
    Q_OBJECT
public:
    enum class OpenResult { Opened, NotFound, PermissionDenied, Busy, Failed };
    // What went wrong with a port that was open.
    enum class Failure { LineLost, ReadFailed, WriteFailed, Other };

    explicit TtyLine(QObject* parent = nullptr);
    ~TtyLine() override;

    OpenResult open(const QString& device, const SerialSettings& settings, int handshaking, bool dtr, bool rts);
    void close();
    // The system's words for the last failed open.
    QString openError() const { return openError_; }
    // How a refused open is told: Qt calls a device it may not open and one
    // that is locked or in use alike a permission error; whether this user
    // may read and write the device at all (accessErrno, 0 when access()
    // allowed it) tells them apart.
    static OpenResult classifyOpenFailure(QSerialPort::SerialPortError error, int accessErrno);
    bool isOpen() const;

    // Each applies at once while the port is open.
    bool applySettings(const SerialSettings& settings);
    void applyHandshaking(int handshaking);
    void applyDtr(bool on);
    void applyRts(bool on);

    // CTS (0x10), DSR (0x20) and carrier (0x80) bits; nullopt when the lines
    // cannot be read (a pseudo-terminal, a closed port).
    std::optional<int> modemLines();

    bool write(const QByteArray& data);
    QByteArray takeReceived();
    // Whether bytes wait to be taken: received, held by Qt, or still with the
    // driver. A hang-up or a failing line counts: only the event loop tells
    // what it means.
    bool inputWaiting() const;

signals:
    // New bytes wait in takeReceived(); emitted from the port's notifier.
    void received();
    void failed(TtyLine::Failure failure);

private:
    void onError(QSerialPort::SerialPortError error);
    bool hungUp();
    // Bytes of data the driver took at once (from the first on).
    qsizetype writeDirectly(const QByteArray& data);
    void reportLost();

    QSerialPort port_;
    QByteArray received_;
    QString openError_;
    // Last error the port reported; the handler clears the port's own.
    QSerialPort::SerialPortError lastError_ = QSerialPort::NoError;
    QString lastErrorText_;
    // The line was reported lost; later errors of the dying port are noise.
    bool lost_ = false;
};
