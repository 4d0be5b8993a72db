#include "common/SettingsFile.h"

#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/Rounding.h"
#include "common/Tokenizer.h"
#include "model/GasTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringList>

#include <cmath>
#include <functional>
#include <limits>

Q_LOGGING_CATEGORY(lcSettings, "mv4820.settings")

namespace {

// Offset of the scrambled character codes; one constant for both directions.
constexpr int ScrambleOffset = 65;

// A settings file is a few kilobytes; anything beyond these bounds is not one.
constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxLineChars = 32767;

// Gas and channel numbers in the file count from 1.
constexpr int FileGas = 1;
constexpr int FileChannel = 1;

// The maker's name in the header comment, in the reader's language.
const QString MakerLineEnglish = QStringLiteral(";      MV-4820 Data Logger Management Program");
const QString MakerLineNative = QStringLiteral(";      MV-4820 Data Logger Management Program (JP)");

enum class Width { Integer, Long };

// The values of one setting line; value n is token n.
class LineValues {
public:
    explicit LineValues(const clsToken& tokens)
        : tokens_(tokens)
    {
    }

    // A missing value reads as empty (and so as its fallback or as False).
    QString text(int n) const { return n < tokens_.TokenCount() ? tokens_.Tokens(n) : QString(); }
    bool isNumber(int n) const { return NumberText::isNumeric(text(n)); }
    bool flag(int n) const { return text(n).toUpper() == QLatin1String("TRUE"); }

    // The rounded number (a half to even), the fallback when the value is no
    // number, nullopt when it does not fit the field: that ends the reading.
    std::optional<qint64> whole(int n, qint64 fallback, Width width) const
    {
        const std::optional<double> number = NumberText::toNumber(text(n));
        if (!number)
            return fallback;
        const double rounded = roundHalfEven(*number);
        const double low = width == Width::Integer ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const double high = width == Width::Integer ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        if (!(rounded >= low && rounded <= high))
            return std::nullopt;
        return static_cast<qint64>(rounded);
    }
    std::optional<qint16> integer(int n, qint16 fallback) const
    {
        const auto v = whole(n, fallback, Width::Integer);
        return v ? std::optional<qint16>(static_cast<qint16>(*v)) : std::nullopt;
    }
    std::optional<qint32> longValue(int n, qint32 fallback) const
    {
        const auto v = whole(n, fallback, Width::Long);
        return v ? std::optional<qint32>(static_cast<qint32>(*v)) : std::nullopt;
    }
    std::optional<float> real(int n, float fallback) const
    {
        const std::optional<double> number = NumberText::toNumber(text(n));
        if (!number)
            return fallback;
        if (std::fabs(*number) > std::numeric_limits<float>::max())
            return std::nullopt;
        return static_cast<float>(*number);
    }
    // STEL and TWA: -1 in the file stands for "no value".
    std::optional<float> point(int n) const
    {
        const auto v = real(n, 0);
        if (v && *v == -1.0f)
            return clsInstrument::NoData;
        return v;
    }

private:
    const clsToken& tokens_;
};

template <class T, class U>
bool take(const std::optional<T>& value, U& target)
{
    if (!value)
        return false;
    target = static_cast<U>(*value);
    return true;
}

template <class T>
bool takeInto(const std::optional<T>& value, const std::function<void(T)>& setter)
{
    if (!value)
        return false;
    setter(*value);
    return true;
}

bool takeColour(const std::optional<qint32>& value, std::uint32_t& target)
{
    if (!value)
        return false;
    target = static_cast<std::uint32_t>(*value);
    return true;
}

bool applyPassword(const QString& stored, QString& target)
{
    const std::optional<QString> once = modMain::UnscrambleText(stored);
    const std::optional<QString> twice = once ? modMain::UnscrambleText(*once) : std::nullopt;
    if (!twice)
        return false;
    target = *twice;
    return true;
}

bool applyFont(const LineValues& v)
{
    FontSetting& font = AppSettings().Font;
    font.Name = v.text(1);
    if (!take(v.real(2, 9), font.Size))
        return false;
    font.Bold = v.flag(3);
    font.Weight = font.Bold ? 700 : 400;
    font.Italic = v.flag(4);
    font.Underline = v.flag(5);
    return true;
}

bool applyGraphColour(const LineValues& v)
{
    AppSettingsData& s = AppSettings();
    return takeColour(v.longValue(1, 1), s.ScaleColor) && takeColour(v.longValue(2, 15790320), s.BackColor)
        && takeColour(v.longValue(3, 16728128), s.CursorColor) && takeColour(v.longValue(4, 0), s.GraphColor[0]);
}

bool applyDefaultValue1(const LineValues& v)
{
    clsInstrument& m = AppSettings().DefaultModel();
    if (!takeInto<qint16>(v.integer(1, 90), [&](qint16 x) { m.setCalLimit(x); })
        || !takeInto<qint16>(v.integer(2, 30), [&](qint16 x) { m.setLcdBackLight(x); })
        || !takeInto<qint16>(v.integer(3, 1), [&](qint16 x) { m.setAlarmMode(x); })
        || !takeInto<qint16>(v.integer(4, 5), [&](qint16 x) { m.setIntervals(x); }))
        return false;
    // The writer stores the display switch as its number (0 Off, 1 On); a
    // hand-written True also means On.
    if (v.isNumber(5)) {
        if (!takeInto<qint16>(v.integer(5, 0), [&](qint16 x) { m.setDispCalLimit(x); }))
            return false;
    } else {
        m.setDispCalLimit(v.flag(5) ? 1 : 0);
    }
    return takeInto<qint16>(v.integer(6, 0), [&](qint16 x) { m.setCalCheck(x); });
}

bool applyDefaultValue2(const LineValues& v)
{
    clsInstrument& m = AppSettings().DefaultModel();
    return takeInto<qint16>(v.integer(1, 1), [&](qint16 x) { m.setLogOverWrite(x); })
        && takeInto<qint16>(v.integer(2, 128), [&](qint16 x) { m.setFlowValue(x); })
        && takeInto<qint16>(v.integer(3, 1), [&](qint16 x) { m.setAlarmO2(x); })
        && takeInto<qint16>(v.integer(4, 0), [&](qint16 x) { m.setAutoZero(x); })
        && takeInto<qint16>(v.integer(5, 1), [&](qint16 x) { m.setDemandZero(x); });
}

bool applyGasInst(const LineValues& v, QString& reason)
{
    if (!v.isNumber(1))
        return true;
    const std::optional<qint16> gas = v.integer(1, 0);
    if (!gas || *gas != FileGas) {
        reason = QStringLiteral("gas number out of range");
        return false;
    }
    const int slot = *gas - 1;
    AppSettingsData& s = AppSettings();
    clsInstrument& m = s.DefaultModel();
    m.setGasName(slot, v.text(2));
    m.setGasEnabled(slot, v.flag(3));
    s.GasLocked[static_cast<size_t>(slot)] = v.flag(4);
    if (!takeInto<qint16>(v.integer(5, 0), [&](qint16 x) { m.setGasPoint(slot, x); }))
        return false;
    m.setGasUnit(slot, v.text(6));
    return takeInto<float>(v.real(7, 0), [&](float x) { m.setWarning(slot, x); })
        && takeInto<float>(v.real(8, 0), [&](float x) { m.setAlarm(slot, x); })
        && takeInto<float>(v.point(9), [&](float x) { m.setStel(slot, x); })
        && takeInto<float>(v.point(10), [&](float x) { m.setTwa(slot, x); })
        && takeInto<float>(v.real(11, 0), [&](float x) { m.setGasDesit(slot, x); })
        && takeInto<float>(v.real(12, 0), [&](float x) { m.setGasFullScale(slot, x); })
        && takeInto<float>(v.real(13, 0), [&](float x) { m.setAutoCalib(slot, x); })
        && take(v.real(14, 0), s.FactAutoCal[static_cast<size_t>(slot)])
        && takeColour(v.longValue(15, 0), s.GraphColor[static_cast<size_t>(slot)]);
}

bool applyChgGas(const LineValues& v, QString& reason)
{
    if (!v.isNumber(1) || !v.isNumber(2))
        return true;
    const std::optional<qint16> channel = v.integer(1, 0);
    const std::optional<qint16> number = v.integer(2, 0);
    GasTableEntry* e = (channel && number && *channel == FileChannel) ? GasTable().entry(*channel - 1, *number - 1)
                                                                      : nullptr;
    if (!e) {
        reason = QStringLiteral("gas table channel or entry out of range");
        return false;
    }
    e->Name = v.text(3);
    e->Enabled = v.flag(4);
    e->Locked = v.flag(5);
    if (!take(v.integer(6, 0), e->Points))
        return false;
    e->Unit = v.text(7);
    return take(v.real(8, 0), e->Warning) && take(v.real(9, 0), e->Alarm) && take(v.point(10), e->Stel) && take(v.point(11), e->Twa)
        && take(v.real(12, 0), e->Digit) && take(v.real(13, 0), e->FullScale) && take(v.real(14, 0), e->AutoCal);
}

using Apply = bool (*)(const LineValues&, QString& reason);

struct SettingRow {
    const char* key;   // as matched: upper case
    Apply apply;
};

const SettingRow kRows[] = {
    {"EXECUTE COUNT", [](const LineValues& v, QString&) { return take(v.longValue(1, 0), AppSettings().ExecuteCount); }},
    {"SERIAL LOG FILE",
     [](const LineValues& v, QString&) {
         AppSettings().SerialLogOn = v.text(1).toUpper() == QLatin1String("ON");
         return true;
     }},
    {"FACTORY RECORD SUFFIX",
     [](const LineValues& v, QString&) {
         AppSettings().FactoryRecordSuffix = v.text(1);
         return true;
     }},
    {"DELAY", [](const LineValues& v, QString&) { return take(v.integer(1, 100), AppSettings().Delay); }},
    {"TIMEOUT", [](const LineValues& v, QString&) { return take(v.integer(1, 3), AppSettings().Timeout); }},
    {"RETRY", [](const LineValues& v, QString&) { return take(v.integer(1, 3), AppSettings().Retry); }},
    {"AUTO LOAD MODE",
     [](const LineValues& v, QString&) {
         AppSettings().AutoLoad = v.flag(1);
         AppSettings().AutoRemove = v.flag(2);
         return true;
     }},
    {"FONT", [](const LineValues& v, QString&) { return applyFont(v); }},
    {"GRAPH COLOR", [](const LineValues& v, QString&) { return applyGraphColour(v); }},
    {"LIMITDAYS", [](const LineValues& v, QString&) { return take(v.integer(1, 0), AppSettings().LimitDays); }},
    {"CALIB. RANGE", [](const LineValues& v, QString&) { return take(v.longValue(1, 0), AppSettings().CalibRange[0]); }},
    {"DEFAULTVALUE1", [](const LineValues& v, QString&) { return applyDefaultValue1(v); }},
    {"DEFAULTVALUE2", [](const LineValues& v, QString&) { return applyDefaultValue2(v); }},
    {"GAS INST", &applyGasInst},
    {"CHGGAS", &applyChgGas},
    {"DATA SELECT",
     [](const LineValues& v, QString&) {
         for (int n = 0; n < 3; ++n)
             AppSettings().DataSelect[static_cast<size_t>(n)] = v.flag(n + 1);
         return true;
     }},
    {"SIZE VALUES",
     [](const LineValues& v, QString&) {
         AppSettingsData& s = AppSettings();
         return take(v.integer(1, 1), s.WindowState) && take(v.real(2, 7680), s.WindowWidth)
             && take(v.real(3, 5760), s.WindowHeight);
     }},
    {"PRT WIDTH",
     [](const LineValues& v, QString&) {
         AppSettingsData& s = AppSettings();
         return take(v.real(1, 1), s.PrintWidth[0]) && take(v.real(2, 1), s.PrintWidth[1]);
     }},
    {"MV-4820",
     [](const LineValues& v, QString& reason) {
         if (applyPassword(v.text(1), AppSettings().Password))
             return true;
         reason = QStringLiteral("stored password is damaged");
         return false;
     }},
    {"DATALOCATION",
     [](const LineValues& v, QString&) {
         AppSettings().DataLocation = v.text(1);
         return true;
     }},
    {"CALUNITONWAIT", [](const LineValues& v, QString&) { return take(v.integer(1, 120), AppSettings().CalUnitOnWait); }},
    {"CALSPANONWAIT", [](const LineValues& v, QString&) { return take(v.integer(1, 120), AppSettings().CalSpanOnWait); }},
    {"CALSPANOFFWAIT", [](const LineValues& v, QString&) { return take(v.integer(1, 30), AppSettings().CalSpanOffWait); }},
    {"COMPLETELY VIEW",
     [](const LineValues& v, QString&) {
         AppSettings().CompletelyView = v.flag(1);
         return true;
     }},
    {"COMPLETELY READ",
     [](const LineValues& v, QString&) {
         AppSettings().CompletelyRead = v.flag(1);
         return true;
     }},
    {"TREND SEARCH",
     [](const LineValues& v, QString&) {
         return take(v.integer(1, 0), Globals::TrendSearchBefore) && take(v.integer(2, 0), Globals::TrendSearchAfter);
     }},
    {"INSTRUMENT PASSWORD",
     [](const LineValues& v, QString& reason) {
         if (applyPassword(v.text(1), AppSettings().InstrumentUserPassword))
             return true;
         reason = QStringLiteral("stored instrument password is damaged");
         return false;
     }},
};

const SettingRow* findRow(const QString& key)
{
    for (const SettingRow& row : kRows)
        if (key == QLatin1String(row.key))
            return &row;
    return nullptr;
}

// Splits at CR LF, LF or CR; a last line without an end counts too.
QStringList splitLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << QString::fromUtf8(bytes.constData() + start, i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << QString::fromUtf8(bytes.constData() + start, bytes.size() - start);
    return lines;
}

SettingsReadResult stopAt(SettingsReadResult result, int line, const QString& reason)
{
    result.stoppedAtLine = line;
    result.reason = reason;
    qCWarning(lcSettings).noquote() << QStringLiteral("Settings file: reading ends at line %1: %2").arg(line).arg(reason);
    return result;
}

// --- Writing ---------------------------------------------------------------

QString flagText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString upperFlagText(bool v)
{
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString realText(float v)
{
    return QString::number(double(v), 'g', 7);
}

QString colourText(std::uint32_t colour)
{
    // A Long in the file: the same bits read back through the reader's range.
    return QString::number(static_cast<qint32>(colour));
}

// A text value may not carry a line end: it would start a line of its own.
QString oneLine(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + oneLine(text) + QLatin1Char('\'');
}

QString line(const QString& key, const QStringList& values)
{
    return key + QLatin1Char('\t') + values.join(QLatin1Char('\t'));
}

QString fontSizeText(float size)
{
    return NumberText::generalDouble(roundHalfEven(double(size), 4));
}

QStringList settingsLines()
{
    AppSettingsData& s = AppSettings();
    clsInstrument& m = s.DefaultModel();
    const qint32 count = s.ExecuteCount < std::numeric_limits<qint32>::max() ? s.ExecuteCount + 1 : s.ExecuteCount;
    const bool english = !MessageCatalog::has(101) || modMain::LoadResText(101) == QLatin1String("EN");
    const auto orDefault = [](qint16 v, int whenZero) { return QString::number(v == 0 ? whenZero : v); };

    QStringList out;
    out << QStringLiteral(";") << QStringLiteral(";            MV-4820 Data logger program")
        << QStringLiteral(";      Last update = ")
               + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
        << QStringLiteral(";         Delimiter is tab,comma(,) character")
        << QStringLiteral(";           This file is changed set menu") << QStringLiteral(";")
        << (english ? MakerLineEnglish : MakerLineNative) << QStringLiteral(";") << QString();
    out << line(QStringLiteral("Execute Count"), {QString::number(count)})
        << line(QStringLiteral("Serial Log File"), {s.SerialLogOn ? QStringLiteral("ON") : QStringLiteral("OFF")})
        << line(QStringLiteral("Factory Record Suffix"), {oneLine(s.FactoryRecordSuffix)})
        << line(QStringLiteral("IrCOMM Num"), {QString::number(s.UsbComPort)})
        << line(QStringLiteral("COMM Settings"), {oneLine(s.UsbSerialSettings)})
        << line(QStringLiteral("Timeout"), {orDefault(s.Timeout, 3)})
        << line(QStringLiteral("Delay"), {orDefault(s.Delay, 300)})
        << line(QStringLiteral("Retry"), {orDefault(s.Retry, 3)}) << QString();
    out << QStringLiteral(";") << QStringLiteral("; Formats = Autoload enable, Auto remove data enable")
        << QStringLiteral(";") << line(QStringLiteral("Auto Load Mode"), {flagText(s.AutoLoad), flagText(s.AutoRemove)})
        << QString();
    out << QStringLiteral(";") << QStringLiteral("; Formats = Name , Size , Bold , Italic , Underline (Font setting)")
        << QStringLiteral(";")
        << line(QStringLiteral("Font"), {quoted(s.Font.Name), fontSizeText(s.Font.Size), flagText(s.Font.Bold),
                                         flagText(s.Font.Italic), flagText(s.Font.Underline)})
        << QString();
    out << QStringLiteral(";") << QStringLiteral("; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1")
        << QStringLiteral(";")
        << line(QStringLiteral("Graph Color"), {colourText(s.ScaleColor), colourText(s.BackColor),
                                                colourText(s.CursorColor), colourText(s.GraphColor[0])})
        << QString();
    out << QStringLiteral(";") << QStringLiteral("; Formats = Gas1 (Calibration Range ... Serial Value Format)")
        << QStringLiteral(";") << line(QStringLiteral("Calib. Range"), {realText(s.CalibRange[0])}) << QString();
    out << QStringLiteral(";") << QStringLiteral("; Gas Instrument Information.") << QStringLiteral(";")
        << QStringLiteral("; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc")
        << line(QStringLiteral("DefaultValue1"),
                {QString::number(m.CalLimit()), QString::number(m.LcdBackLight()), QString::number(m.AlarmMode()),
                 QString::number(m.Intervals()), QString::number(m.DispCalLimit()), QString::number(m.CalCheck())})
        << QStringLiteral("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword")
        << line(QStringLiteral("DefaultValue2"),
                {QString::number(m.LogOverWrite()), QString::number(m.FlowValue()), QString::number(m.AlarmO2()),
                 QString::number(m.AutoZero()), QString::number(m.DemandZero())});
    out << QStringLiteral(";") << QStringLiteral("; Gas Instrument Information.")
        << QStringLiteral("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
                          "Digit , FullSacle , AutoCal ,  Fact AutoCal. , GraphColor")
        << QStringLiteral(";")
        << line(QStringLiteral("Gas Inst"),
                {QStringLiteral("1"), quoted(m.GasName(0)), upperFlagText(m.GasEnabled(0)), flagText(s.GasLocked[0]),
                 QString::number(m.GasPoint(0)), quoted(m.GasUnit(0)), realText(m.Warning(0)), realText(m.Alarm(0)),
                 realText(m.Stel(0)), realText(m.Twa(0)), realText(m.GasDesit(0)), realText(m.GasFullScale(0)),
                 realText(m.AutoCalib(0)), realText(s.FactAutoCal[0]), colourText(s.GraphColor[0])})
        << QString();
    out << QStringLiteral(";") << QStringLiteral(";Changed Gas Lists")
        << QStringLiteral("; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL "
                          ", TWA , Digit , FullSacle , AutoCal")
        << QStringLiteral(";") << QStringLiteral("; GasNo 1");
    for (int e = 0; e < GasTableData::Entries - 1; ++e) {
        const GasTableEntry& g = *GasTable().entry(0, e);
        out << line(QStringLiteral("ChgGas"),
                    {QStringLiteral("1"), QString::number(e + 1), quoted(g.Name), upperFlagText(g.Enabled),
                     flagText(g.Locked), QString::number(g.Points), quoted(g.Unit), realText(g.Warning),
                     realText(g.Alarm), realText(g.Stel), realText(g.Twa), realText(g.Digit), realText(g.FullScale),
                     realText(g.AutoCal)});
    }
    out << QStringLiteral(";")
        << QStringLiteral("; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time.")
        << line(QStringLiteral("CalUnitOnWait"), {QString::number(s.CalUnitOnWait)})
        << QStringLiteral("; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time.")
        << line(QStringLiteral("CalSpanOnWait"), {QString::number(s.CalSpanOnWait)})
        << QStringLiteral("; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time.")
        << line(QStringLiteral("CalSpanOffWait"), {QString::number(s.CalSpanOffWait)}) << QString();
    out << QStringLiteral("; ") << QStringLiteral("; Format = SerialNo,StationID,UserID")
        << line(QStringLiteral("Data Select"),
                {flagText(s.DataSelect[0]), flagText(s.DataSelect[1]), flagText(s.DataSelect[2])})
        << QString();
    out << QStringLiteral(";") << QStringLiteral("; Formats = Form status , Form width , Form height (Twips value)")
        << QStringLiteral(";")
        << line(QStringLiteral("Size Values"),
                {QString::number(s.WindowState), realText(s.WindowWidth), realText(s.WindowHeight)})
        << QString();
    out << QStringLiteral(";") << QStringLiteral("; Formats = Printing Data Line Width, Printing Scale Line Width")
        << QStringLiteral(";") << line(QStringLiteral("Prt Width"), {realText(s.PrintWidth[0]), realText(s.PrintWidth[1])})
        << QString();
    out << QStringLiteral(";") << QStringLiteral("; Format = True or False") << QStringLiteral(";")
        << line(QStringLiteral("Completely View"), {flagText(s.CompletelyView)}) << QString();
    out << QStringLiteral(";") << QStringLiteral("; ; Format = Before Event , After Event") << QStringLiteral(";")
        << line(QStringLiteral("Trend Search"),
                {QString::number(Globals::TrendSearchBefore), QString::number(Globals::TrendSearchAfter)})
        << QString();
    out << QStringLiteral(";") << line(QStringLiteral("Completely Read"), {flagText(s.CompletelyRead)})
        << QStringLiteral(";")
        << line(QStringLiteral("MV-4820"), {modMain::ScrambleText(modMain::ScrambleText(s.Password))})
        << QStringLiteral(";") << line(QStringLiteral("DataLocation"), {oneLine(s.DataLocation)});
    out << QStringLiteral(";") << QStringLiteral("; Instrument user password given to a reset instrument model")
        << line(QStringLiteral("Instrument Password"),
                {modMain::ScrambleText(modMain::ScrambleText(s.InstrumentUserPassword))});
    return out;
}

} // namespace

namespace modMain {

QString SettingsFilePath()
{
    return QDir(Globals::StartFolder).filePath(QStringLiteral("MV4820.ini"));
}

SettingsReadResult ReadSettings()
{
    return ReadSettingsFile(SettingsFilePath());
}

SettingsReadResult ReadSettingsFile(const QString& path)
{
    SettingsReadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    result.fileFound = true;
    if (!file.open(QIODevice::ReadOnly))
        return stopAt(result, 0, QStringLiteral("cannot open: %1").arg(file.errorString()));
    QByteArray bytes = file.read(MaxFileBytes + 1);
    file.close();
    const bool oversized = bytes.size() > MaxFileBytes;
    if (oversized)
        bytes.truncate(MaxFileBytes);
    const QStringList lines = splitLines(bytes);

    clsToken tokens;
    tokens.ClearComments();
    tokens.ClearDelimiters();
    tokens.ClearStrings();
    tokens.AddComments(QStringLiteral(";"));
    tokens.AddDelimiters(QStringLiteral("\t"));
    tokens.AddStrings(QStringLiteral("'"));
    const LineValues values(tokens);

    // An oversized file ends with a line that may be cut; it is not applied.
    const qsizetype usable = oversized ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < usable; ++i) {
        const int number = static_cast<int>(i + 1);
        result.linesRead = number;
        const QString& text = lines.at(i);
        if (text.size() > MaxLineChars)
            return stopAt(result, number, QStringLiteral("line too long"));
        if (!tokens.setSource(text))
            return stopAt(result, number, QStringLiteral("too many values"));
        if (tokens.TokenCount() < 2)
            continue;
        const QString key = tokens.Tokens(0).toUpper();
        const SettingRow* row = findRow(key);
        if (!row)
            continue;
        QString reason;
        if (!row->apply(values, reason))
            return stopAt(result, number,
                          QStringLiteral("%1: %2").arg(key, reason.isEmpty() ? QStringLiteral("value out of range") : reason));
    }
    if (oversized)
        return stopAt(result, static_cast<int>(lines.size()), QStringLiteral("file larger than a settings file can be"));
    return result;
}

SettingsWriteResult WriteSettings()
{
    return WriteSettingsFile(SettingsFilePath());
}

SettingsWriteResult WriteSettingsFile(const QString& path)
{
    SettingsWriteResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        qCWarning(lcSettings).noquote() << QStringLiteral("Settings file %1 cannot be written: %2").arg(path, result.error);
        return result;
    }
    const QByteArray text = (settingsLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (file.write(text) != text.size() || !file.commit()) {
        result.error = file.errorString();
        qCWarning(lcSettings).noquote() << QStringLiteral("Settings file %1 cannot be written: %2").arg(path, result.error);
        return result;
    }
    result.ok = true;
    return result;
}

QString ScrambleText(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype p = 0; p < text.size(); ++p) {
        const qint64 v = qint64(text.at(p).unicode()) + p;
        out.append(QChar(char16_t(ScrambleOffset + v % 16)));
        out.append(QChar(char16_t(ScrambleOffset + v / 16)));
    }
    return out;
}

std::optional<QString> UnscrambleText(const QString& scrambled)
{
    QString out;
    out.reserve(scrambled.size() / 2);
    for (qsizetype q = 0; q + 1 < scrambled.size(); q += 2) {
        const qint64 low = qint64(scrambled.at(q).unicode()) - ScrambleOffset;
        const qint64 high = qint64(scrambled.at(q + 1).unicode()) - ScrambleOffset;
        if (low < 0 || low > 15 || high < 0)
            return std::nullopt;
        const qint64 code = high * 16 + low - q / 2;
        if (code < 0 || code > 0xFFFF || QChar::isSurrogate(char32_t(code)))
            return std::nullopt;
        out.append(QChar(char16_t(code)));
    }
    return out;
}

} // namespace modMain
