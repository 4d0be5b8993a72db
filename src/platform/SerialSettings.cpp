/*
 * Converts between the settings text and the typed values Qt's serial port takes. parse() checks
 * the fields in order and fills a local SerialSettings, which it returns only once all four have
 * passed, so a caller gets a whole setting or nothing. toText() goes the other way and writes the
 * plain form: lower-case parity letter, no spaces.
 */
#include "platform/SerialSettings.h"

#include <QStringList>

namespace {

std::optional<QSerialPort::Parity> parityOf(const QString& field)
{
    // The length check comes first because at(0) needs a character, and it keeps a word such as
    // "none" from passing as n.
    if (field.size() != 1)
        return std::nullopt;
    switch (field.at(0).toLower().toLatin1()) {
    case 'n':
        return QSerialPort::NoParity;
    case 'e':
        return QSerialPort::EvenParity;
    case 'o':
        return QSerialPort::OddParity;
    case 'm':
        return QSerialPort::MarkParity;
    case 's':
        return QSerialPort::SpaceParity;
    default:
        return std::nullopt;
    }
}

QChar parityLetter(QSerialPort::Parity parity)
{
    switch (parity) {
    case QSerialPort::EvenParity:
        return QLatin1Char('e');
    case QSerialPort::OddParity:
        return QLatin1Char('o');
    case QSerialPort::MarkParity:
        return QLatin1Char('m');
    case QSerialPort::SpaceParity:
        return QLatin1Char('s');
    default:
        return QLatin1Char('n');
    }
}

} // namespace

std::optional<SerialSettings> SerialSettings::parse(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return std::nullopt;

    SerialSettings settings;
    bool ok = false;
    const qint64 baud = fields.at(0).trimmed().toLongLong(&ok);
    // Beyond a few megabaud no UART or converter goes; refuse nonsense early.
    if (!ok || baud < 50 || baud > 12'000'000)
        return std::nullopt;
    // The range check above makes this narrowing to 32 bits lossless.
    settings.baudRate = static_cast<qint32>(baud);

    const auto parity = parityOf(fields.at(1).trimmed());
    if (!parity)
        return std::nullopt;
    settings.parity = *parity;

    const int data = fields.at(2).trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8)
        return std::nullopt;
    // Qt's DataBits values equal the bit counts, so a number from 5 to 8 casts straight to its
    // enumerator.
    settings.dataBits = static_cast<QSerialPort::DataBits>(data);

    const QString stop = fields.at(3).trimmed();
    // Compared as text, not as a number: "1.0" is refused.
    if (stop == QLatin1String("1"))
        settings.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        settings.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        settings.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return settings;
}

QString SerialSettings::toText() const
{
    QString stop = QStringLiteral("1");
    if (stopBits == QSerialPort::OneAndHalfStop)
        stop = QStringLiteral("1.5");
    else if (stopBits == QSerialPort::TwoStop)
        stop = QStringLiteral("2");
    // Text read from "9600, E, 7, 2" comes back as "9600,e,7,2".
    return QStringLiteral("%1,%2,%3,%4").arg(baudRate).arg(parityLetter(parity)).arg(int(dataBits)).arg(stop);
}
