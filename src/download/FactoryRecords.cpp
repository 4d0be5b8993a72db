#include "download/FactoryRecords.h"

#include "model/clsInstrument.h"

#include <QDir>

#include <array>

namespace FactoryRecords {

QStringList AdcLines(const clsInstrument& model)
{
    static const std::array<const char*, 8> labels{"ch0 HC  AMP(L)", "ch1 HC  AMP(H)", "ch2 OXY AMP   ",
                                                   "ch3 CO  AMP   ", "ch4 H2S AMP   ", "ch5 TEMP.     ",
                                                   "ch6 BATT.     ", "ch7 BATT. REF."};
    QStringList lines{QStringLiteral("MV-4820 Analog to Digital Converter Values List")};
    for (int n = 0; n < int(labels.size()); ++n) {
        const double volts = model.AnalogValue(n) / 1000.0;
        lines << QString::fromLatin1(labels[size_t(n)]) + QStringLiteral("\t: ") + QString::number(volts, 'f', 3)
                + QStringLiteral("V");
    }
    return lines;
}

QString SettingsRecordPath(const QString& folder, const QString& suffix)
{
    QString safe;
    for (const QChar c : suffix) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_')
            || c == QLatin1Char('.');
        if (allowed)
            safe += c;
    }
    return QDir(folder).filePath(QStringLiteral("MV4820_Setting") + safe + QStringLiteral(".csv"));
}

QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\r'))
        && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace FactoryRecords
