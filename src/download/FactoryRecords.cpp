/*
 * Turns an instrument model into two kinds of text: a list of converter voltages, and a record
 * line appended to a CSV settings file. On the file side, AppendSettingsRecord writes the titles
 * line when the file is missing and then the record; both go through CsvLine, which quotes field
 * by field, and writeAll, which ends and flushes the line. Titles and record fields are two
 * separate lists matched only by position, so a column added, dropped or moved in one must change
 * in the other too, and in SettingsRecordColumns if the number changes.
 */
#include "download/FactoryRecords.h"

#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "download/DownloadTexts.h"
#include "model/clsInstrument.h"
#include "platform/OleDate.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <initializer_list>

namespace FactoryRecords {

namespace {

// Shared by the three date columns: the PC's time, the instrument's time and the calibration date.
const QString DateFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");
const QString NoGas = QStringLiteral("-----");

QString res(int id)
{
    return modMain::LoadResText(id);
}

// Only 1 reads as ON. Any other value gives OFF, where coded() would leave the field empty.
QString onOff(int value)
{
    return value == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// The text of a coded setting; a code outside the list is left empty so the
// line keeps its column count.
QString coded(int value, std::initializer_list<const char*> texts)
{
    // The list's begin() has no bounds check of its own, so both ends are tested first. With
    // {"90", "120"}, 1 gives "120" and 2 gives an empty field.
    if (value < 0 || value >= int(texts.size()))
        return {};
    return QString::fromLatin1(texts.begin()[value]);
}

// Works as coded() does, but on message ids: a code outside the list returns before the catalog is
// asked.
QString codedRes(int value, std::initializer_list<int> ids)
{
    if (value < 0 || value >= int(ids.size()))
        return {};
    return res(ids.begin()[value]);
}

// Five digits with leading zeros; a longer number keeps its last five.
QString romText(qint32 rom)
{
    // Widened to 64 bits before qAbs, because the smallest qint32 has no positive counterpart in
    // 32 bits. 42 becomes "00042", and 1234567 is cut to "34567" below.
    QString digits = QString::number(qAbs(qint64(rom))).rightJustified(5, QLatin1Char('0'));
    if (rom < 0)
        digits.prepend(QLatin1Char('-'));
    return digits.right(5);
}

bool writeAll(QFile& file, const QString& line)
{
    // The length is compared in UTF-8 bytes, since one character may take several. The flush
    // pushes Qt's buffer out here, so that a failing write is reported to the caller and not lost
    // when the file closes.
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

QStringList AdcLines(const clsInstrument& model)
{
    // The position in this list is the channel number passed to AnalogValue, so the order matters.
    // The labels are padded to 14 characters each to keep the column after the tab straight.
    static const std::array<const char*, 8> labels{"ch0 HC  AMP(L)", "ch1 HC  AMP(H)", "ch2 OXY AMP   ",
                                                   "ch3 CO  AMP   ", "ch4 H2S AMP   ", "ch5 TEMP.     ",
                                                   "ch6 BATT.     ", "ch7 BATT. REF."};
    QStringList lines{QStringLiteral("MV-4820 Analog to Digital Converter Values List")};
    for (int n = 0; n < int(labels.size()); ++n) {
        // A value of 1234 is shown as "1.234V"; the divisor is a double so that whole-number
        // values keep their decimals.
        const double volts = model.AnalogValue(n) / 1000.0;
        lines << QString::fromLatin1(labels[size_t(n)]) + QStringLiteral("\t: ") + QString::number(volts, 'f', 3)
                + QStringLiteral("V");
    }
    return lines;
}

QString SettingsRecordPath(const QString& folder, const QString& suffix)
{
    // Characters are let through by list, not struck out by list: path separators, colons, blanks
    // and accented letters all drop out. "../x 1" becomes "..x1", and the file still lands in the
    // folder. Suffixes that differ only in dropped characters name the same file.
    QString safe;
    for (const QChar c : suffix) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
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
    // Inner quotes are doubled before the outer pair is added; the other way round the outer pair
    // would be doubled too. The text 5" tube is written as "5"" tube".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// An empty field still gets its comma, so later columns keep their place: a, nothing and b,c give
// a,,"b,c".
QString CsvLine(const QStringList& fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields)
        written << CsvField(field);
    return written.join(QLatin1Char(','));
}

QStringList SettingsTitleFields()
{
    // The captions of the columns, in record order: those of the option page,
    // the detail settings, the gas table and the calibration dates; ROM
    // and SUM have none.
    static constexpr std::array<int, SettingsRecordColumns> ids{
        5212, 5213, 5608, 8003, 0,    0,    5609, 5610, 8004, 5655, 8010, 8011, 5223,
        8009, 8015, 8022, 8023, 8019, 8020, 8027, 8026, 8037, 8028, 8029, 8030, 8032,
        8031, 8033, 8034, 8035, 5648, 5650, 5651, 5652, 5653, 5654, 9001, 9002, 9003};
    QStringList titles;
    // A zero id holds the place of a column without a catalog caption. A list shorter than
    // SettingsRecordColumns would still compile, with zeros filling its end, so count the ids
    // after a change.
    for (const int id : ids)
        titles << (id ? res(id) : QString());
    // Positions 4 and 5 are the two zeros in the table above; they shift when a column is inserted
    // before them.
    titles[4] = QStringLiteral("ROM");
    titles[5] = QStringLiteral("SUM");
    return titles;
}

// Builds 30 fields that do not depend on the gas, then 9 for gas 0, which makes the 39 columns.
// The instrument's time is `now` minus the model's offset, counted in days as OLE dates are: an
// offset of 0.5 gives a time 12 hours earlier.
QStringList SettingsRecordFields(const clsInstrument& m, double now)
{
    QStringList f;
    // One field per line, in record order.
    // clang-format off
    f << OleDate::format(now, DateFormat)
      << OleDate::format(now - m.SysDateOffset(), DateFormat)
      << m.SerialNo()
      << m.DummySerial()
      << romText(m.RomNumber())
      << m.SUM()
      << m.StationID()
      << m.UserID()
      << res(m.AlarmMode() == 1 ? DownloadTexts::AlarmModeLatch : DownloadTexts::AlarmModeReset)
      << QString::number(m.CalLimit())
      << onOff(m.DispCalLimit())
      << codedRes(m.CalCheck(), {DownloadTexts::CalCheckConfirm, DownloadTexts::CalCheckCannotUse,
                                 DownloadTexts::CalCheckNone})
      << QString::number(m.Intervals())
      << onOff(m.LogOverWrite())
      << res(m.SpecType() == QLatin1String("0") ? DownloadTexts::SpecDomestic : DownloadTexts::SpecForeign)
      << (m.AlarmO2() == 0 ? QStringLiteral("H-L") : QStringLiteral("L-LL"))
      << QString::number(m.LcdBackLight())
      << onOff(m.AutoZero())
      << onOff(m.DemandZero())
      << onOff(m.autoBackLight())
      << QString::number(m.FlowLevel())
      << onOff(m.AlarmOnOff())
      << onOff(m.StelTwaOnOff())
      << coded(m.BumpTime(), {"30", "45", "60", "90"})
      << coded(m.BumpThreshold(), {"10", "20", "30", "40", "50"})
      << coded(m.BumpFailCalTime(), {"90", "120"})
      << onOff(m.BumpFailAfter())
      << onOff(m.LcBhMode())
      << coded(m.BhTime(), {"30", "45", "60"})
      << onOff(m.LcBuzzer());
    // clang-format on
    if (!m.GasEnabled(0)) {
        // As many placeholders as the enabled branch below writes fields; the two counts must stay
        // equal.
        for (int i = 0; i < 9; ++i)
            f << NoGas;
        return f;
    }
    // The gas's own number of decimals goes to every value below, limits and calibration readings
    // alike.
    const int decimals = m.GasPoint(0);
    f << m.GasName(0) << modGasCommon::FormatValue5(m.Warning(0), decimals)
      << modGasCommon::FormatValue5(m.Alarm(0), decimals) << modGasCommon::FormatValue5(m.Stel(0), decimals)
      << modGasCommon::FormatValue5(m.Twa(0), decimals) << modGasCommon::FormatValue5(m.AutoCalib(0), decimals)
      << OleDate::format(m.CalibDate(0), DateFormat) << modGasCommon::FormatValue5(m.CalibBefore(0), decimals)
      << modGasCommon::FormatValue5(m.CalibAfter(0), decimals);
    return f;
}

bool AppendSettingsRecord(const QString& path, const clsInstrument& model, double now)
{
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        // NewOnly makes the open fail if the file has appeared since the check above; plain
        // WriteOnly would empty it, with the records in it.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !writeAll(created, CsvLine(SettingsTitleFields()))) {
            qWarning().noquote() << "Settings record not written: cannot create" << path << "-"
                                 << created.errorString();
            return false;
        }
    }
    // The first record takes the same append path as later ones, after the creating handle has
    // closed. If this step fails on a new file, the titles line stays and the next call only
    // appends.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)
        || !writeAll(file, CsvLine(SettingsRecordFields(model, now)))) {
        qWarning().noquote() << "Settings record not written: cannot append to" << path << "-" << file.errorString();
        return false;
    }
    return true;
}

} // namespace FactoryRecords
