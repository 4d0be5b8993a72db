#pragma once
// The line settings text of a serial port, "baud,parity,data,stop" as in
// "921600,n,8,1": parity n, e, o, m or s (either case), 5 to 8 data bits,
// 1, 1.5 or 2 stop bits.
#include <QSerialPort>
#include <QString>

#include <optional>

struct SerialSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    // nullopt for a text that does not name a usable setting.
    static std::optional<SerialSettings> parse(const QString& text);
    QString toText() const;
};
