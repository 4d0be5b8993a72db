#include "common/SettingsFile.h"

#include "common/AppSettings.h"
#include "common/GasTable.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/ProgramPassword.h"
#include "common/Rounding.h"
#include "common/Tokenizer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcSettings, "mv4820.settings")

namespace {

// Offset of the scrambled character codes; one constant for both directions.
constexpr int ScrambleOffset = 65;

// A settings file is a few kilobytes; anything beyond these bounds is not one.
constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxLineChars = 32767;
// A damaged file is logged line by line only this far.
constexpr qsizetype MaxLoggedLines = 20;

// Gas and channel numbers in the file count from 1.
constexpr int FileGas = 1;
constexpr int FileChannel = 1;

// The maker's name in the header comment, in the reader's language.
const QString MakerLineEnglish = QStringLiteral(";      MV-4820 Data Logger Management Program");
const QString MakerLineNative = QStringLiteral(";      MV-4820 Data Logger Management Program (JP)");

// --- Decoding ----------------------------------------------------------------

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five codes it
// leaves undefined keep their Latin-1 meaning, as Windows decodes them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto code = static_cast<unsigned char>(bytes[i]);
        out[i] = (code >= 0x80 && code < 0xA0) ? QChar(Cp1252High[code - 0x80]) : QChar(char16_t(code));
    }
    return text;
}

// This program writes UTF-8; the Windows program wrote its code page, which
// is seldom valid UTF-8 once it holds anything beyond ASCII.
QString decodeSettings(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    qCInfo(lcSettings) << "Settings file is not UTF-8; read as Windows-1252";
    return fromWindows1252(bytes);
}

// Splits at CR LF, LF or CR; a last line without an end counts too.
QStringList splitLines(const QString& text)
{
    // The next CR and the next LF are looked for a line at a time, not
    // character by character.
    QStringList lines;
    qsizetype start = 0;
    qsizetype nextCr = text.indexOf(QLatin1Char('\r'));
    qsizetype nextLf = text.indexOf(QLatin1Char('\n'));
    while (nextCr >= 0 || nextLf >= 0) {
        const qsizetype end = nextCr < 0 ? nextLf : nextLf < 0 ? nextCr : std::min(nextCr, nextLf);
        lines << text.mid(start, end - start);
        start = end + 1;
        if (end == nextCr && start < text.size() && text.at(start) == QLatin1Char('\n'))
            ++start;
        if (nextCr >= 0 && nextCr < start)
            nextCr = text.indexOf(QLatin1Char('\r'), start);
        if (nextLf >= 0 && nextLf < start)
            nextLf = text.indexOf(QLatin1Char('\n'), start);
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// --- Values of a line --------------------------------------------------------

// The Windows program wrote reals with the user's decimal separator, which
// may be a comma; this program writes a point. A comma is taken as the
// decimal separator when it is the only one.
std::optional<double> numberOf(const QString& text)
{
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.'))) {
        QString withPoint = text;
        withPoint.replace(QLatin1Char(','), QLatin1Char('.'));
        return NumberText::toNumber(withPoint);
    }
    return NumberText::toNumber(text);
}

enum class Width { Integer, Long };

// The values of one setting line; value n is token n. Every number getter
// gives the fallback when the value is no number and nullopt when the number
// does not fit its field, which leaves the whole line out.
class LineValues {
public:
    explicit LineValues(const clsToken& tokens)
        : tokens_(tokens)
    {
    }

    // A missing value reads as empty (and so as its fallback or as False).
    QString text(int n) const { return n < tokens_.TokenCount() ? tokens_.Tokens(n) : QString(); }
    bool isNumber(int n) const { return numberOf(text(n)).has_value(); }
    bool flag(int n) const { return text(n).toUpper() == QLatin1String("TRUE"); }

    // A whole number, halves rounded to even.
    std::optional<qint64> whole(int n, qint64 fallback, Width width) const
    {
        const std::optional<double> number = numberOf(text(n));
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
    std::optional<std::uint32_t> colour(int n, qint32 fallback) const
    {
        // A Long in the file: the bits of the colour, red in the low byte.
        const auto v = longValue(n, fallback);
        return v ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*v)) : std::nullopt;
    }
    std::optional<float> real(int n, float fallback) const
    {
        const std::optional<double> number = numberOf(text(n));
        if (!number)
            return fallback;
        // What rounds to the largest float still is one (the writer's text of
        // that float reads back a little above it).
        constexpr double FloatLimit = 0x1.ffffffp127;
        if (!(std::fabs(*number) < FloatLimit))
            return std::nullopt;
        const double largest = std::numeric_limits<float>::max();
        return static_cast<float>(std::clamp(*number, -largest, largest));
    }
    // STEL and TWA: -1 in the file stands for "no value".
    std::optional<float> point(int n) const
    {
        const auto v = real(n, 0);
        if (v && *v == -1.0f)
            return float(SpecialValue::NoData);
        return v;
    }
    // The calibration limit display: On is written as 1; the Windows program
    // read True, and its On in memory was -1.
    bool switchOn(int n) const
    {
        if (flag(n))
            return true;
        const std::optional<double> number = numberOf(text(n));
        return number && (*number == 1.0 || *number == -1.0);
    }

private:
    const clsToken& tokens_;
};

// True when every value fits its field; a line is applied whole or not at all.
template <class... T>
bool allFit(const std::optional<T>&... values)
{
    return (values.has_value() && ...);
}

template <class T, class U>
bool take(const std::optional<T>& value, U& target)
{
    if (!value)
        return false;
    target = static_cast<U>(*value);
    return true;
}

std::optional<QString> unscrambleTwice(const QString& stored)
{
    const std::optional<QString> once = modMain::UnscrambleText(stored);
    return once ? modMain::UnscrambleText(*once) : std::nullopt;
}

// A hash as ProgramPassword makes it: printable ASCII that the crypto library
// can take apart.
bool isSoundHash(const QString& stored)
{
    if (stored.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    for (const QChar c : stored)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    if (sodium_init() < 0)
        return false;
    const QByteArray bytes = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(bytes.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != -1;
}

bool applyProgramPassword(const LineValues& v, QString& reason)
{
    const QString stored = v.text(1);
    if (ProgramPassword::IsHashed(stored)) {
        if (!isSoundHash(stored)) {
            reason = QStringLiteral("stored password is damaged");
            return false;
        }
        AppSettings().Password = stored;
        return true;
    }
    // The scrambled form of the Windows program: taken once and kept as a
    // hash from now on, so the next write stores the hash.
    const std::optional<QString> plain = unscrambleTwice(stored);
    if (!plain || plain->isEmpty()) {
        reason = QStringLiteral("stored password is damaged");
        return false;
    }
    if (!ProgramPassword::SetPassword(*plain))
        AppSettings().Password = *plain;   // checked as text until a write can hash it
    return true;
}

bool applyInstrumentPassword(const LineValues& v, QString& reason)
{
    const std::optional<QString> plain = unscrambleTwice(v.text(1));
    if (!plain || plain->isEmpty()) {
        reason = QStringLiteral("stored instrument password is damaged");
        return false;
    }
    AppSettings().InstrumentUserPassword = *plain;
    return true;
}

bool applyFont(const LineValues& v, QString&)
{
    const auto size = v.real(2, 9);
    if (!size)
        return false;
    FontSetting& font = AppSettings().Font;
    font.Name = v.text(1);
    font.Size = *size;
    font.Bold = v.flag(3);
    font.Weight = font.Bold ? 700 : 400;
    font.Italic = v.flag(4);
    font.Underline = v.flag(5);
    return true;
}

bool applyGraphColour(const LineValues& v, QString&)
{
    const auto scale = v.colour(1, 1);
    const auto back = v.colour(2, 15790320);
    const auto cursor = v.colour(3, 16728128);
    const auto gas = v.colour(4, 0);
    if (!allFit(scale, back, cursor, gas))
        return false;
    AppSettingsData& s = AppSettings();
    s.ScaleColor = *scale;
    s.BackColor = *back;
    s.CursorColor = *cursor;
    s.GraphColor[0] = *gas;
    return true;
}

bool applyDefaultValue1(const LineValues& v, QString&)
{
    const auto calLimit = v.integer(1, 90);
    const auto backLight = v.integer(2, 30);
    const auto alarmMode = v.integer(3, 1);
    const auto intervals = v.integer(4, 5);
    const auto calCheck = v.integer(6, 0);
    if (!allFit(calLimit, backLight, alarmMode, intervals, calCheck))
        return false;
    DefaultModelValues& m = AppSettings().DefaultModel;
    m.CalLimit = *calLimit;
    m.LcdBackLight = *backLight;
    m.AlarmMode = *alarmMode;
    m.Intervals = *intervals;
    m.DispCalLimit = v.switchOn(5) ? 1 : 0;
    m.CalCheck = *calCheck;
    return true;
}

bool applyDefaultValue2(const LineValues& v, QString&)
{
    const auto overWrite = v.integer(1, 1);
    const auto flow = v.integer(2, 128);
    const auto alarmO2 = v.integer(3, 1);
    const auto autoZero = v.integer(4, 0);
    const auto demandZero = v.integer(5, 1);
    if (!allFit(overWrite, flow, alarmO2, autoZero, demandZero))
        return false;
    DefaultModelValues& m = AppSettings().DefaultModel;
    m.LogOverWrite = *overWrite;
    m.FlowValue = *flow;
    m.AlarmO2 = *alarmO2;
    m.AutoZero = *autoZero;
    m.DemandZero = *demandZero;
    return true;
}

bool applyGasInst(const LineValues& v, QString& reason)
{
    if (!v.isNumber(1)) {
        reason = QStringLiteral("gas number missing");
        return false;
    }
    const std::optional<qint16> gas = v.integer(1, 0);
    if (!gas || *gas != FileGas) {
        reason = QStringLiteral("gas number out of range");
        return false;
    }
    const auto points = v.integer(5, 0);
    const auto warning = v.real(7, 0);
    const auto alarm = v.real(8, 0);
    const auto stel = v.point(9);
    const auto twa = v.point(10);
    const auto digit = v.real(11, 0);
    const auto fullScale = v.real(12, 0);
    const auto autoCal = v.real(13, 0);
    const auto factAutoCal = v.real(14, 0);
    const auto colour = v.colour(15, 0);
    if (!allFit(points, warning, alarm, stel, twa, digit, fullScale, autoCal, factAutoCal, colour))
        return false;

    const auto index = static_cast<size_t>(*gas - 1);
    AppSettingsData& s = AppSettings();
    DefaultModelValues& m = s.DefaultModel;
    m.GasName = v.text(2);
    m.GasEnabled = v.flag(3);
    s.GasLocked[index] = v.flag(4);
    m.GasPoint = *points;
    m.GasUnit = v.text(6);
    m.Warning = *warning;
    m.Alarm = *alarm;
    m.Stel = *stel;
    m.Twa = *twa;
    m.GasDesit = *digit;
    m.GasFullScale = *fullScale;
    m.AutoCalib = *autoCal;
    s.FactAutoCal[index] = *factAutoCal;
    s.GraphColor[index] = *colour;
    return true;
}

bool applyChgGas(const LineValues& v, QString& reason)
{
    if (!v.isNumber(1) || !v.isNumber(2)) {
        reason = QStringLiteral("gas table channel or entry missing");
        return false;
    }
    const std::optional<qint16> channel = v.integer(1, 0);
    const std::optional<qint16> number = v.integer(2, 0);
    GasTableEntry* e = (channel && number && *channel == FileChannel) ? GasTable().entry(*channel - 1, *number - 1)
                                                                      : nullptr;
    if (!e) {
        reason = QStringLiteral("gas table channel or entry out of range");
        return false;
    }
    const auto points = v.integer(6, 0);
    const auto warning = v.real(8, 0);
    const auto alarm = v.real(9, 0);
    const auto stel = v.point(10);
    const auto twa = v.point(11);
    const auto digit = v.real(12, 0);
    const auto fullScale = v.real(13, 0);
    const auto autoCal = v.real(14, 0);
    if (!allFit(points, warning, alarm, stel, twa, digit, fullScale, autoCal))
        return false;
    e->Name = v.text(3);
    e->Enabled = v.flag(4);
    e->Locked = v.flag(5);
    e->Points = *points;
    e->Unit = v.text(7);
    e->Warning = *warning;
    e->Alarm = *alarm;
    e->Stel = *stel;
    e->Twa = *twa;
    e->Digit = *digit;
    e->FullScale = *fullScale;
    e->AutoCal = *autoCal;
    return true;
}

bool applySizeValues(const LineValues& v, QString&)
{
    const auto state = v.integer(1, 1);
    const auto width = v.real(2, 7680);
    const auto height = v.real(3, 5760);
    if (!allFit(state, width, height))
        return false;
    AppSettingsData& s = AppSettings();
    s.WindowState = *state;
    s.WindowWidth = *width;
    s.WindowHeight = *height;
    return true;
}

bool applyPrintWidth(const LineValues& v, QString&)
{
    const auto data = v.real(1, 1);
    const auto scale = v.real(2, 1);
    if (!allFit(data, scale))
        return false;
    AppSettings().PrintWidth = {*data, *scale};
    return true;
}

bool applyTrendSearch(const LineValues& v, QString&)
{
    const auto before = v.integer(1, 0);
    const auto after = v.integer(2, 0);
    if (!allFit(before, after))
        return false;
    Globals::TrendSearchBefore = *before;
    Globals::TrendSearchAfter = *after;
    return true;
}

// Why a text from the file cannot be part of a path: a NUL cuts the path that
// the system sees short of the one checked here, and other control
// characters make names no one can read or type. Empty when it can.
QString unfitForPath(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return QStringLiteral("control character %1 in a path").arg(int(c.unicode()));
    }
    return {};
}

bool applyDataLocation(const LineValues& v, QString& reason)
{
    const QString folder = v.text(1);
    reason = unfitForPath(folder);
    if (reason.isEmpty() && !folder.isEmpty() && !QDir::isAbsolutePath(folder))
        reason = QStringLiteral("data location %1 is no absolute folder").arg(folder);
    if (!reason.isEmpty()) {
        reason += QStringLiteral("; the start folder is used");
        return false;
    }
    AppSettings().DataLocation = folder;
    return true;
}

bool applyFactoryRecordSuffix(const LineValues& v, QString& reason)
{
    const QString suffix = v.text(1);
    reason = unfitForPath(suffix);
    if (reason.isEmpty() && (suffix.contains(QLatin1Char('/')) || suffix.contains(QLatin1Char('\\'))))
        reason = QStringLiteral("factory record suffix %1 holds a folder separator").arg(suffix);
    if (!reason.isEmpty())
        return false;
    AppSettings().FactoryRecordSuffix = suffix;
    return true;
}

using Apply = bool (*)(const LineValues&, QString& reason);

struct SettingRow {
    const char* key;   // as matched: upper case
    Apply apply;
};

bool writtenOnly(const LineValues&, QString&)
{
    return true;
}

const SettingRow kRows[] = {
    {"EXECUTE COUNT", [](const LineValues& v, QString&) { return take(v.longValue(1, 0), AppSettings().ExecuteCount); }},
    {"SERIAL LOG FILE",
     [](const LineValues& v, QString&) {
         AppSettings().SerialLogOn = v.text(1).toUpper() == QLatin1String("ON");
         return true;
     }},
    {"FACTORY RECORD SUFFIX", &applyFactoryRecordSuffix},
    // The port found at start-up is written for support; it is looked up anew.
    {"IRCOMM NUM", &writtenOnly},
    {"COMM SETTINGS", &writtenOnly},
    {"DELAY", [](const LineValues& v, QString&) { return take(v.integer(1, 100), AppSettings().Delay); }},
    {"TIMEOUT", [](const LineValues& v, QString&) { return take(v.integer(1, 3), AppSettings().Timeout); }},
    {"RETRY", [](const LineValues& v, QString&) { return take(v.integer(1, 3), AppSettings().Retry); }},
    {"AUTO LOAD MODE",
     [](const LineValues& v, QString&) {
         AppSettings().AutoLoad = v.flag(1);
         AppSettings().AutoRemove = v.flag(2);
         return true;
     }},
    {"FONT", &applyFont},
    {"GRAPH COLOR", &applyGraphColour},
    {"LIMITDAYS", [](const LineValues& v, QString&) { return take(v.integer(1, 0), AppSettings().LimitDays); }},
    {"CALIB. RANGE", [](const LineValues& v, QString&) { return take(v.real(1, 0), AppSettings().CalibRange[0]); }},
    {"DEFAULTVALUE1", &applyDefaultValue1},
    {"DEFAULTVALUE2", &applyDefaultValue2},
    {"GAS INST", &applyGasInst},
    {"CHGGAS", &applyChgGas},
    {"DATA SELECT",
     [](const LineValues& v, QString&) {
         for (int n = 0; n < 3; ++n)
             AppSettings().DataSelect[static_cast<size_t>(n)] = v.flag(n + 1);
         return true;
     }},
    {"SIZE VALUES", &applySizeValues},
    {"PRT WIDTH", &applyPrintWidth},
    {"MV-4820", &applyProgramPassword},
    {"DATALOCATION", &applyDataLocation},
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
    {"TREND SEARCH", &applyTrendSearch},
    {"INSTRUMENT PASSWORD", &applyInstrumentPassword},
};

// The row of a key as the file spells it, in any case.
const SettingRow* findRow(const QString& key)
{
    // An ASCII key is matched as it stands: upper-casing it would copy it for
    // every line. Others go through the full Unicode mapping, which can turn
    // a character outside ASCII into a letter of a key.
    const bool ascii = std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QString upper = ascii ? QString() : key.toUpper();
    for (const SettingRow& row : kRows) {
        const QLatin1StringView name(row.key);
        if (ascii ? name.compare(key, Qt::CaseInsensitive) == 0 : upper == name)
            return &row;
    }
    return nullptr;
}

// The tokenizer logs a line that holds more values than it has slots, and a
// settings line may hold a password. A line that might be such a line is
// first tried as a copy that keeps only the characters that shape its tokens.
bool fitsTokenizer(const QString& text, clsToken& tokens)
{
    const qsizetype mostTokens = 1 + text.count(QLatin1Char('\t')) + text.count(QLatin1Char('\''));
    if (mostTokens <= clsToken::SlotCount)
        return true;
    QString shape(text.size(), QLatin1Char('x'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\t') || c == QLatin1Char('\'') || c == QLatin1Char(';'))
            shape[i] = c;
    }
    return tokens.setSource(shape);
}

// Applies one line; nullopt when it is applied or holds no setting, else why
// it was left out (never a value of the line).
std::optional<QString> applyLine(const QString& text, clsToken& tokens, const LineValues& values)
{
    if (text.size() > MaxLineChars)
        return QStringLiteral("line too long");
    if (!fitsTokenizer(text, tokens) || !tokens.setSource(text))
        return QStringLiteral("too many values");
    if (tokens.TokenCount() < 2)
        return std::nullopt;
    const SettingRow* row = findRow(tokens.Tokens(0));
    if (!row)
        return QStringLiteral("unknown key");
    QString reason;
    if (!row->apply(values, reason))
        return reason.isEmpty() ? QStringLiteral("value too large for its setting") : reason;
    return std::nullopt;
}

SettingsReadResult readContent(QByteArrayView bytes, SettingsReadResult result)
{
    // Only whole lines within the size limit are read.
    const bool oversized = bytes.size() > MaxFileBytes;
    if (oversized) {
        qsizetype end = MaxFileBytes;
        while (end > 0 && bytes[end - 1] != '\n' && bytes[end - 1] != '\r')
            --end;
        bytes = bytes.first(end);
    }
    const QStringList lines = splitLines(decodeSettings(bytes));

    clsToken tokens;
    tokens.ClearComments();
    tokens.ClearDelimiters();
    tokens.ClearStrings();
    tokens.AddComments(QStringLiteral(";"));
    tokens.AddDelimiters(QStringLiteral("\t"));
    tokens.AddStrings(QStringLiteral("'"));
    const LineValues values(tokens);

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        result.linesRead = number;
        if (const std::optional<QString> reason = applyLine(lines.at(i), tokens, values)) {
            result.skippedLines << number;
            if (result.skippedLines.size() <= MaxLoggedLines)
                qCWarning(lcSettings).noquote() << QStringLiteral("Settings file line %1 left out: %2").arg(number).arg(*reason);
        }
    }
    if (result.skippedLines.size() > MaxLoggedLines)
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Settings file: %1 more lines left out").arg(result.skippedLines.size() - MaxLoggedLines);
    if (oversized) {
        result.stoppedAtLine = static_cast<int>(lines.size()) + 1;
        result.reason = QStringLiteral("file larger than a settings file can be");
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Settings file: reading ends at line %1: %2").arg(result.stoppedAtLine).arg(result.reason);
    }
    return result;
}

// --- Writing -----------------------------------------------------------------

QString flagText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QString upperFlagText(bool v)
{
    return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The shortest text that reads back as the same 32-bit value, with a point
// whatever the user's regional settings. A bare value may never be empty: the
// reader would take the next value in its place.
QString realText(float v)
{
    return std::isfinite(v) ? NumberText::generalSingle(v) : QStringLiteral("0");
}

// STEL and TWA: "no value" is written as the file's -1, so that a value read
// from the file is written back as it was.
QString pointText(float v)
{
    return v == float(SpecialValue::NoData) ? QStringLiteral("-1") : realText(v);
}

QString colourText(std::uint32_t colour)
{
    // A Long in the file: the same bits read back through the reader's range.
    return QString::number(static_cast<qint32>(colour));
}

// A text value may not carry a line end (it would start a line of its own)
// nor a TAB (it would move the later values).
QString oneLine(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

// A quote inside is doubled, which the reader takes as one quote.
QString quoted(const QString& text)
{
    QString t = oneLine(text);
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A value written bare loses what stands before a ";" in it and is split at a
// quote; between quotes it reads back whole.
QString bareText(const QString& text)
{
    return text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\'')) ? quoted(text) : oneLine(text);
}

QString line(const QString& key, const QStringList& values)
{
    return key + QLatin1Char('\t') + values.join(QLatin1Char('\t'));
}

// At most four decimals, as the text of the float that the reader will make
// of them, so that it is written back the same.
QString fontSizeText(float size)
{
    return realText(static_cast<float>(roundHalfEven(double(size), 4)));
}

// The program password as the file keeps it: its hash. A password not yet
// hashed (a shipped default) is hashed now, in memory too.
QString storedPasswordText()
{
    QString& password = AppSettings().Password;
    if (password.isEmpty() || ProgramPassword::IsHashed(password))
        return password;
    if (ProgramPassword::SetPassword(password))
        return password;
    // Without the crypto library the password is kept in the form the
    // Windows program used rather than lost.
    qCWarning(lcSettings) << "The program password could not be hashed; it is written in its former form";
    return modMain::ScrambleText(modMain::ScrambleText(password));
}

QStringList settingsLines()
{
    AppSettingsData& s = AppSettings();
    const DefaultModelValues& m = s.DefaultModel;
    const qint32 count = s.ExecuteCount < std::numeric_limits<qint32>::max() ? s.ExecuteCount + 1 : s.ExecuteCount;
    const bool english = !MessageCatalog::has(101) || modMain::LoadResText(101) == QLatin1String("EN");
    const auto orDefault = [](qint16 v, int whenZero) { return QString::number(v == 0 ? whenZero : v); };
    const bool dispCalLimitOn = m.DispCalLimit == 1 || m.DispCalLimit == -1;

    QStringList out;
    out << QStringLiteral(";") << QStringLiteral(";            MV-4820 Data logger program")
        << QStringLiteral(";      Last update = ")
               + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
        << QStringLiteral(";         Delimiter is tab,comma(,) character")
        << QStringLiteral(";           This file is changed set menu") << QStringLiteral(";")
        << (english ? MakerLineEnglish : MakerLineNative) << QStringLiteral(";") << QString();
    out << line(QStringLiteral("Execute Count"), {QString::number(count)})
        << line(QStringLiteral("Serial Log File"), {s.SerialLogOn ? QStringLiteral("ON") : QStringLiteral("OFF")})
        << line(QStringLiteral("Factory Record Suffix"), {bareText(s.FactoryRecordSuffix)})
        << line(QStringLiteral("IrCOMM Num"), {QString::number(s.UsbComPort)})
        << line(QStringLiteral("COMM Settings"), {bareText(s.UsbSerialSettings)})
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
                {QString::number(m.CalLimit), QString::number(m.LcdBackLight), QString::number(m.AlarmMode),
                 QString::number(m.Intervals), QString::number(dispCalLimitOn ? 1 : 0), QString::number(m.CalCheck)})
        << QStringLiteral("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword")
        << line(QStringLiteral("DefaultValue2"),
                {QString::number(m.LogOverWrite), QString::number(m.FlowValue), QString::number(m.AlarmO2),
                 QString::number(m.AutoZero), QString::number(m.DemandZero)});
    out << QStringLiteral(";") << QStringLiteral("; Gas Instrument Information.")
        << QStringLiteral("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
                          "Digit , FullSacle , AutoCal ,  Fact AutoCal. , GraphColor")
        << QStringLiteral(";")
        << line(QStringLiteral("Gas Inst"),
                {QStringLiteral("1"), quoted(m.GasName), upperFlagText(m.GasEnabled), flagText(s.GasLocked[0]),
                 QString::number(m.GasPoint), quoted(m.GasUnit), realText(m.Warning), realText(m.Alarm),
                 pointText(m.Stel), pointText(m.Twa), realText(m.GasDesit), realText(m.GasFullScale),
                 realText(m.AutoCalib), realText(s.FactAutoCal[0]), colourText(s.GraphColor[0])})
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
                     realText(g.Alarm), pointText(g.Stel), pointText(g.Twa), realText(g.Digit), realText(g.FullScale),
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
        << line(QStringLiteral("MV-4820"), {storedPasswordText()})
        << QStringLiteral(";") << line(QStringLiteral("DataLocation"), {bareText(s.DataLocation)});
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
    if (!file.open(QIODevice::ReadOnly)) {
        result.stoppedAtLine = 1;
        result.reason = QStringLiteral("cannot open: %1").arg(file.errorString());
        qCWarning(lcSettings).noquote() << QStringLiteral("Settings file %1 %2").arg(path, result.reason);
        return result;
    }
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    return readContent(bytes, result);
}

SettingsReadResult ReadSettingsBytes(const QByteArray& content)
{
    SettingsReadResult result;
    result.fileFound = true;
    return readContent(content, result);
}

QByteArray SettingsFileContent()
{
    return (settingsLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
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
    const QByteArray text = SettingsFileContent();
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
