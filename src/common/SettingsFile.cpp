#include "common/SettingsFile.h"

#include "common/AppSettings.h"
#include "common/GasTable.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/NumberText.h"
#include "common/ProgramPassword.h"
#include "common/Rounding.h"
#include "common/Tokenizer.h"
#include "common/Windows1252.h"
#include "platform/FolderWrite.h"
#include "platform/SystemReason.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QStringList>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// UTF-16 saved without a byte order mark. The keys, numbers and separators
// of a settings file are ASCII, so at least every other character has a NUL
// half, on the odd bytes in little-endian order and on the even bytes in
// big-endian order; a file of a single-byte code page holds no NUL at all.
// A few characters of the other half may end in a NUL too (U+4E00). The
// first character, the start of a key or a comment, is ASCII: a file of this
// program, which opens with its comment line, is never taken for UTF-16
// whatever NULs its values may hold.
std::optional<QStringConverter::Encoding> unmarkedUtf16(QByteArrayView bytes)
{
    if (bytes.size() < 2 || (bytes[0] == '\0') == (bytes[1] == '\0'))
        return std::nullopt;
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            ++((i % 2 == 0) ? evenNuls : oddNuls);
    }
    const qsizetype characters = bytes.size() / 2;
    if (bytes[1] == '\0' && oddNuls * 2 >= characters && evenNuls * 4 <= oddNuls)
        return QStringConverter::Utf16LE;
    if (bytes[0] == '\0' && evenNuls * 2 >= characters && oddNuls * 4 <= evenNuls)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// This program writes UTF-8; the Windows program wrote its code page, which
// is seldom valid UTF-8 once it holds anything beyond ASCII. An editor may
// have saved the file as Unicode: its byte order mark says which, or, without
// one, the NUL halves of its characters.
QString decodeSettings(QByteArrayView bytes)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes);
    if (!encoding)
        encoding = unmarkedUtf16(bytes);
    if (encoding && *encoding != QStringConverter::Utf8) {
        QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    qCInfo(lcSettings) << "Settings file is not UTF-8; read as Windows-1252";
    return Windows1252::toText(bytes);
}

// Splits at CR LF, LF or CR; a last line without an end counts too. The
// lines are parts of the text, not copies.
QList<QStringView> splitLines(const QString& text)
{
    // The next CR and the next LF are looked for a line at a time, not
    // character by character.
    QList<QStringView> lines;
    lines.reserve(text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) + 1);
    qsizetype start = 0;
    qsizetype nextCr = text.indexOf(QLatin1Char('\r'));
    qsizetype nextLf = text.indexOf(QLatin1Char('\n'));
    while (nextCr >= 0 || nextLf >= 0) {
        const qsizetype end = nextCr < 0 ? nextLf : nextLf < 0 ? nextCr : std::min(nextCr, nextLf);
        lines << QStringView(text).sliced(start, end - start);
        start = end + 1;
        if (end == nextCr && start < text.size() && text.at(start) == QLatin1Char('\n'))
            ++start;
        if (nextCr >= 0 && nextCr < start)
            nextCr = text.indexOf(QLatin1Char('\r'), start);
        if (nextLf >= 0 && nextLf < start)
            nextLf = text.indexOf(QLatin1Char('\n'), start);
    }
    if (start < text.size())
        lines << QStringView(text).sliced(start);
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

// True when the text upper-cased is the word (upper case). ASCII text is
// compared as it stands, without an upper-cased copy; other text goes through
// the full Unicode mapping.
bool isWord(const QString& text, QLatin1StringView word)
{
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? text.compare(word, Qt::CaseInsensitive) == 0 : text.toUpper() == word;
}

enum class Width { Integer, Long };

// The values of one setting line; value n is token n. Every number getter
// gives the fallback when the value is no number and nullopt when the number
// does not fit its field, which leaves the whole line out.
class LineValues {
public:
    explicit LineValues(const clsToken& tokens) : tokens_(tokens) {}

    // A missing value reads as empty (and so as its fallback or as False).
    QString text(int n) const { return n < tokens_.TokenCount() ? tokens_.Tokens(n) : QString(); }
    bool isNumber(int n) const { return numberOf(text(n)).has_value(); }
    bool flag(int n) const { return isWord(text(n), QLatin1StringView("TRUE")); }

    // A whole number, halves rounded to even.
    std::optional<qint64> whole(int n, qint64 fallback, Width width) const
    {
        const std::optional<double> number = numberOf(text(n));
        if (!number)
            return fallback;
        const double rounded = roundHalfEven(*number);
        const double low =
            width == Width::Integer ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const double high =
            width == Width::Integer ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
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

// A value of the link, bounded to what the link can work with. A value moved
// into its range is taken, and `note` says so for the program's log: the
// operator who wrote `Retry 20` finds why the link tries ten times.
bool takeBounded(const std::optional<qint16>& value, qint16 (*bound)(qint16), qint16 low, qint16 high, const char* name,
                 qint16& target, QString& note)
{
    if (!value)
        return false;
    target = bound(*value);
    // 0 is "not set", as the writer has always written it, and takes the
    // default without a word.
    if (*value != 0 && target != *value)
        note = QStringLiteral("%1 %2 is outside %3 to %4; %5 is used")
                   .arg(QLatin1StringView(name))
                   .arg(*value)
                   .arg(low)
                   .arg(high)
                   .arg(target);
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
        AppSettings().Password = *plain; // checked as text until a write can hash it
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
    // The operator's size as written: the windows draw at the largest they
    // take (app/WindowPlacement), and the file keeps what was chosen.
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
    GasTableEntry* e =
        (channel && number && *channel == FileChannel) ? GasTable().entry(*channel - 1, *number - 1) : nullptr;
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

// `reason`: why the line is left out (false), or what of its value was
// changed to take it (true).
using Apply = bool (*)(const LineValues&, QString& reason);

struct SettingRow {
    const char* key; // as matched: upper case
    Apply apply;
};

bool writtenOnly(const LineValues&, QString&)
{
    return true;
}

const SettingRow kRows[] = {
    {"EXECUTE COUNT",
     [](const LineValues& v, QString&) { return take(v.longValue(1, 0), AppSettings().ExecuteCount); }},
    {"SERIAL LOG FILE",
     [](const LineValues& v, QString&) {
         AppSettings().SerialLogOn = isWord(v.text(1), QLatin1StringView("ON"));
         return true;
     }},
    {"FACTORY RECORD SUFFIX", &applyFactoryRecordSuffix},
    // The port found at start-up is written for support; it is looked up anew.
    {"IRCOMM NUM", &writtenOnly},
    {"COMM SETTINGS", &writtenOnly},
    {"DELAY",
     [](const LineValues& v, QString& note) {
         return takeBounded(v.integer(1, 100), LinkSettingBounds::delay, LinkSettingBounds::MinDelay,
                            LinkSettingBounds::MaxDelay, "Delay", AppSettings().Delay, note);
     }},
    {"TIMEOUT",
     [](const LineValues& v, QString& note) {
         return takeBounded(v.integer(1, 3), LinkSettingBounds::timeout, LinkSettingBounds::MinTimeout,
                            LinkSettingBounds::MaxTimeout, "Timeout", AppSettings().Timeout, note);
     }},
    {"RETRY",
     [](const LineValues& v, QString& note) {
         return takeBounded(v.integer(1, 3), LinkSettingBounds::retry, LinkSettingBounds::MinRetry,
                            LinkSettingBounds::MaxRetry, "Retry", AppSettings().Retry, note);
     }},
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
    {"CALUNITONWAIT",
     [](const LineValues& v, QString&) { return take(v.integer(1, 120), AppSettings().CalUnitOnWait); }},
    {"CALSPANONWAIT",
     [](const LineValues& v, QString&) { return take(v.integer(1, 120), AppSettings().CalSpanOnWait); }},
    {"CALSPANOFFWAIT",
     [](const LineValues& v, QString&) { return take(v.integer(1, 30), AppSettings().CalSpanOffWait); }},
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
bool fitsTokenizer(QStringView text, clsToken& tokens)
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

// Applies one line; nullopt when it is applied (`applied` set) or holds no
// setting, else why it was left out (never a value of the line). `content`
// tells a line that holds anything but blanks and a comment.
std::optional<QString> applyLine(QStringView text, clsToken& tokens, const LineValues& values, bool& applied,
                                 bool& content, QString& note)
{
    applied = false;
    note.clear();
    content = !text.trimmed().isEmpty();
    if (text.size() > MaxLineChars)
        return QStringLiteral("line too long");
    if (!fitsTokenizer(text, tokens) || !tokens.setSource(text))
        return QStringLiteral("too many values");
    content = tokens.TokenCount() > 0;
    if (tokens.TokenCount() < 2)
        return std::nullopt;
    const SettingRow* row = findRow(tokens.Tokens(0));
    if (!row)
        return QStringLiteral("unknown key");
    QString reason;
    if (!row->apply(values, reason))
        return reason.isEmpty() ? QStringLiteral("value too large for its setting") : reason;
    applied = true;
    // A line applied with a change of its value says what it took.
    note = reason;
    return std::nullopt;
}

// `contentLines`, when given, counts the lines that hold more than blanks
// and a comment.
SettingsReadResult readContent(QByteArrayView bytes, SettingsReadResult result, int* contentLines = nullptr)
{
    // Only whole lines within the size limit are read.
    const bool oversized = bytes.size() > MaxFileBytes;
    if (oversized) {
        qsizetype end = MaxFileBytes;
        while (end > 0 && bytes[end - 1] != '\n' && bytes[end - 1] != '\r')
            --end;
        bytes = bytes.first(end);
    }
    const QString text = decodeSettings(bytes);
    const QList<QStringView> lines = splitLines(text);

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
        bool applied = false;
        bool content = false;
        QString note;
        if (const std::optional<QString> reason = applyLine(lines.at(i), tokens, values, applied, content, note)) {
            result.skippedLines << number;
            if (result.skippedLines.size() <= MaxLoggedLines)
                qCWarning(lcSettings).noquote()
                    << QStringLiteral("Settings file line %1 left out: %2").arg(number).arg(*reason);
        }
        if (!note.isEmpty())
            qCWarning(lcSettings).noquote() << QStringLiteral("Settings file line %1: %2").arg(number).arg(note);
        result.linesApplied += applied ? 1 : 0;
        if (content && contentLines)
            ++*contentLines;
    }
    if (result.skippedLines.size() > MaxLoggedLines)
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Settings file: %1 more lines left out").arg(result.skippedLines.size() - MaxLoggedLines);
    if (oversized) {
        result.stoppedAtLine = static_cast<int>(lines.size()) + 1;
        result.reason = QStringLiteral("file larger than a settings file can be");
        qCWarning(lcSettings).noquote() << QStringLiteral("Settings file: reading ends at line %1: %2")
                                               .arg(result.stoppedAtLine)
                                               .arg(result.reason);
    }
    return result;
}

// --- A file that could not be read ---------------------------------------------

// The settings file that must not be replaced in this run: it could not be
// read and could not be put aside either.
QString& keptInPlace()
{
    static QString path;
    return path;
}

// A file of which not one line could be read (another program's file, an
// encoding not recognised, a file that cannot be opened) is the operator's
// to look at: it moves aside under a free name, so that writing the settings
// at the end of the run does not replace it with defaults. Where it cannot
// move, it is not written over in this run.
void setAside(const QString& path, SettingsReadResult& result)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return;
    constexpr int MostNames = 99;
    for (int n = 1; n <= MostNames; ++n) {
        const QString target = path + (n == 1 ? QStringLiteral(".unread") : QStringLiteral(".unread%1").arg(n));
        const QFileInfo taken(target);
        if (taken.exists() || taken.isSymLink())
            continue;
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0) {
            result.keptAs = target;
            qCWarning(lcSettings).noquote()
                << QStringLiteral("Settings file %1: no line could be read; it is kept as %2").arg(path, target);
            return;
        }
        break;
    }
    keptInPlace() = QFileInfo(path).absoluteFilePath();
    result.keptAs = path;
    qCWarning(lcSettings).noquote()
        << QStringLiteral("Settings file %1: no line could be read and it cannot be put aside; it is not written over")
               .arg(path);
}

// --- Writing -----------------------------------------------------------------

// The file's text is built in one buffer, each value appended where it
// stands: a list of line texts, each joined from a list of value texts, made
// several allocations per value.
class SettingsText {
public:
    // The values of a line.
    struct Whole {
        qint64 value;
    };
    // The shortest text that reads back as the same 32-bit value, with a
    // point whatever the user's regional settings. A bare value may never be
    // empty: the reader would take the next value in its place.
    struct Real {
        float value;
    };
    // STEL and TWA: "no value" is written as the file's -1, so that a value
    // read from the file is written back as it was.
    struct Point {
        float value;
    };
    struct Flag {
        bool value;
    };
    struct UpperFlag {
        bool value;
    };
    // A quote inside is doubled, which the reader takes as one quote.
    struct Quoted {
        const QString& text;
    };
    // A value written bare loses what stands before a ";" in it and is split
    // at a quote; between quotes it reads back whole.
    struct Bare {
        const QString& text;
    };

    SettingsText() { text_.reserve(InitialChars); }

    // A line as it stands (a comment, or empty).
    void line(QLatin1StringView text)
    {
        text_ += text;
        text_ += LineEnd;
    }
    void line(const QString& text)
    {
        text_ += text;
        text_ += LineEnd;
    }

    template <class... Values>
    void setting(QLatin1StringView key, const Values&... values)
    {
        text_ += key;
        ((text_ += QLatin1Char('\t'), put(values)), ...);
        text_ += LineEnd;
    }

    QString take() { return std::move(text_); }

private:
    // A written file is about 2,700 characters.
    static constexpr qsizetype InitialChars = 4096;
    static constexpr QLatin1StringView LineEnd{"\r\n"};

    void put(QLatin1StringView v) { text_ += v; }
    void put(const QString& v) { text_ += v; }
    void put(Whole v)
    {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v.value);
        text_ += QLatin1StringView(buffer, result.ptr);
    }
    void put(Real v)
    {
        if (!std::isfinite(v.value)) {
            text_ += QLatin1Char('0');
            return;
        }
        NumberText::appendGeneralSingle(text_, v.value);
    }
    void put(Point v)
    {
        if (v.value == float(SpecialValue::NoData))
            text_ += QLatin1StringView("-1");
        else
            put(Real{v.value});
    }
    void put(Flag v) { text_ += v.value ? QLatin1StringView("True") : QLatin1StringView("False"); }
    void put(UpperFlag v) { text_ += v.value ? QLatin1StringView("TRUE") : QLatin1StringView("FALSE"); }
    void put(Quoted v)
    {
        text_ += QLatin1Char('\'');
        putOneLine(v.text, true);
        text_ += QLatin1Char('\'');
    }
    void put(Bare v)
    {
        if (v.text.contains(QLatin1Char(';')) || v.text.contains(QLatin1Char('\'')))
            put(Quoted{v.text});
        else
            putOneLine(v.text, false);
    }

    // A text value may not carry a line end (it would start a line of its
    // own) nor a TAB (it would move the later values).
    void putOneLine(const QString& text, bool doubleQuotes)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
                text_ += QLatin1Char(' ');
            else if (doubleQuotes && c == QLatin1Char('\''))
                text_ += QLatin1StringView("''");
            else
                text_ += c;
        }
    }

    QString text_;
};

// At most four decimals, as the text of the float that the reader will make
// of them, so that it is written back the same.
SettingsText::Real fontSize(float size)
{
    return {static_cast<float>(roundHalfEven(double(size), 4))};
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

QString settingsText()
{
    using Whole = SettingsText::Whole;
    using Real = SettingsText::Real;
    using Point = SettingsText::Point;
    using Flag = SettingsText::Flag;
    using UpperFlag = SettingsText::UpperFlag;
    using Quoted = SettingsText::Quoted;
    using Bare = SettingsText::Bare;
    using L = QLatin1StringView;

    AppSettingsData& s = AppSettings();
    const DefaultModelValues& m = s.DefaultModel;
    const qint32 count = s.ExecuteCount < std::numeric_limits<qint32>::max() ? s.ExecuteCount + 1 : s.ExecuteCount;
    const bool english = !MessageCatalog::has(101) || modMain::LoadResText(101) == QLatin1String("EN");
    const bool dispCalLimitOn = m.DispCalLimit == 1 || m.DispCalLimit == -1;
    // A Long in the file: the same bits read back through the reader's range.
    const auto colour = [](std::uint32_t c) { return Whole{static_cast<qint32>(c)}; };

    SettingsText out;
    out.line(L(";"));
    out.line(L(";            MV-4820 Data logger program"));
    out.line(QStringLiteral(";      Last update = ")
             + QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    out.line(L(";         Delimiter is tab,comma(,) character"));
    out.line(L(";           This file is changed set menu"));
    out.line(L(";"));
    out.line(english ? MakerLineEnglish : MakerLineNative);
    out.line(L(";"));
    out.line(L(""));
    out.setting(L("Execute Count"), Whole{count});
    out.setting(L("Serial Log File"), s.SerialLogOn ? L("ON") : L("OFF"));
    out.setting(L("Factory Record Suffix"), Bare{s.FactoryRecordSuffix});
    out.setting(L("IrCOMM Num"), Whole{s.UsbComPort});
    out.setting(L("COMM Settings"), Bare{s.UsbSerialSettings});
    out.setting(L("Timeout"), Whole{LinkSettingBounds::timeout(s.Timeout)});
    out.setting(L("Delay"), Whole{LinkSettingBounds::delay(s.Delay)});
    out.setting(L("Retry"), Whole{LinkSettingBounds::retry(s.Retry)});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Formats = Autoload enable, Auto remove data enable"));
    out.line(L(";"));
    out.setting(L("Auto Load Mode"), Flag{s.AutoLoad}, Flag{s.AutoRemove});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Formats = Name , Size , Bold , Italic , Underline (Font setting)"));
    out.line(L(";"));
    out.setting(L("Font"), Quoted{s.Font.Name}, fontSize(s.Font.Size), Flag{s.Font.Bold}, Flag{s.Font.Italic},
                Flag{s.Font.Underline});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1"));
    out.line(L(";"));
    out.setting(L("Graph Color"), colour(s.ScaleColor), colour(s.BackColor), colour(s.CursorColor),
                colour(s.GraphColor[0]));
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Formats = Gas1 (Calibration Range ... Serial Value Format)"));
    out.line(L(";"));
    out.setting(L("Calib. Range"), Real{s.CalibRange[0]});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Gas Instrument Information."));
    out.line(L(";"));
    out.line(L("; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc"));
    out.setting(L("DefaultValue1"), Whole{m.CalLimit}, Whole{m.LcdBackLight}, Whole{m.AlarmMode}, Whole{m.Intervals},
                Whole{dispCalLimitOn ? 1 : 0}, Whole{m.CalCheck});
    out.line(L("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword"));
    out.setting(L("DefaultValue2"), Whole{m.LogOverWrite}, Whole{m.FlowValue}, Whole{m.AlarmO2}, Whole{m.AutoZero},
                Whole{m.DemandZero});
    out.line(L(";"));
    out.line(L("; Gas Instrument Information."));
    out.line(L("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
               "Digit , FullSacle , AutoCal ,  Fact AutoCal. , GraphColor"));
    out.line(L(";"));
    out.setting(L("Gas Inst"), L("1"), Quoted{m.GasName}, UpperFlag{m.GasEnabled}, Flag{s.GasLocked[0]},
                Whole{m.GasPoint}, Quoted{m.GasUnit}, Real{m.Warning}, Real{m.Alarm}, Point{m.Stel}, Point{m.Twa},
                Real{m.GasDesit}, Real{m.GasFullScale}, Real{m.AutoCalib}, Real{s.FactAutoCal[0]},
                colour(s.GraphColor[0]));
    out.line(L(""));
    out.line(L(";"));
    out.line(L(";Changed Gas Lists"));
    out.line(L("; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL "
               ", TWA , Digit , FullSacle , AutoCal"));
    out.line(L(";"));
    out.line(L("; GasNo 1"));
    for (int e = 0; e < GasTableData::Entries - 1; ++e) {
        const GasTableEntry& g = *GasTable().entry(0, e);
        out.setting(L("ChgGas"), L("1"), Whole{e + 1}, Quoted{g.Name}, UpperFlag{g.Enabled}, Flag{g.Locked},
                    Whole{g.Points}, Quoted{g.Unit}, Real{g.Warning}, Real{g.Alarm}, Point{g.Stel}, Point{g.Twa},
                    Real{g.Digit}, Real{g.FullScale}, Real{g.AutoCal});
    }
    out.line(L(";"));
    out.line(L("; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time."));
    out.setting(L("CalUnitOnWait"), Whole{s.CalUnitOnWait});
    out.line(L("; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time."));
    out.setting(L("CalSpanOnWait"), Whole{s.CalSpanOnWait});
    out.line(L("; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time."));
    out.setting(L("CalSpanOffWait"), Whole{s.CalSpanOffWait});
    out.line(L(""));
    out.line(L("; "));
    out.line(L("; Format = SerialNo,StationID,UserID"));
    out.setting(L("Data Select"), Flag{s.DataSelect[0]}, Flag{s.DataSelect[1]}, Flag{s.DataSelect[2]});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Formats = Form status , Form width , Form height (Twips value)"));
    out.line(L(";"));
    out.setting(L("Size Values"), Whole{s.WindowState}, Real{s.WindowWidth}, Real{s.WindowHeight});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Formats = Printing Data Line Width, Printing Scale Line Width"));
    out.line(L(";"));
    out.setting(L("Prt Width"), Real{s.PrintWidth[0]}, Real{s.PrintWidth[1]});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; Format = True or False"));
    out.line(L(";"));
    out.setting(L("Completely View"), Flag{s.CompletelyView});
    out.line(L(""));
    out.line(L(";"));
    out.line(L("; ; Format = Before Event , After Event"));
    out.line(L(";"));
    out.setting(L("Trend Search"), Whole{Globals::TrendSearchBefore}, Whole{Globals::TrendSearchAfter});
    out.line(L(""));
    out.line(L(";"));
    out.setting(L("Completely Read"), Flag{s.CompletelyRead});
    out.line(L(";"));
    out.setting(L("MV-4820"), storedPasswordText());
    out.line(L(";"));
    out.setting(L("DataLocation"), Bare{s.DataLocation});
    out.line(L(";"));
    out.line(L("; Instrument user password given to a reset instrument model"));
    out.setting(L("Instrument Password"), modMain::ScrambleText(modMain::ScrambleText(s.InstrumentUserPassword)));
    return out.take();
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
    const QFileInfo entry(path);
    if (entry.isSymLink())
        result.linkedTo = entry.symLinkTarget();
    if (!entry.exists())
        return result;
    result.fileFound = true;
    int contentLines = 0;
    // Opened without waiting and used only when it is a plain file: a FIFO
    // under the name once held the start for good. A link the operator put
    // there is followed, as ever.
    QFile file;
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    struct stat info {};
    const bool plain = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!plain || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int why = errno;
        if (fd >= 0)
            ::close(fd);
        result.stoppedAtLine = 1;
        result.reason =
            fd >= 0 ? QStringLiteral("no plain file") : QStringLiteral("cannot open: %1").arg(SystemReason(why));
        qCWarning(lcSettings).noquote() << QStringLiteral("Settings file %1 %2").arg(path, result.reason);
        if (fd >= 0 || !entry.isFile()) {
            // Anything but a plain file is the operator's: it is told, and
            // neither moved nor written over in this run.
            keptInPlace() = entry.absoluteFilePath();
            result.keptAs = path;
            return result;
        }
    } else {
        const QByteArray bytes = file.read(MaxFileBytes + 1);
        file.close();
        result = readContent(bytes, result, &contentLines);
    }
    // Lines of another form (another program's "key=value") are no settings
    // either, though none of them is left out as a damaged setting.
    if (NothingRead(result) || (result.fileFound && result.linesApplied == 0 && contentLines > 0))
        setAside(path, result);
    return result;
}

bool NothingRead(const SettingsReadResult& result)
{
    return result.fileFound && result.linesApplied == 0
        && (!result.skippedLines.isEmpty() || result.stoppedAtLine == 1 || !result.keptAs.isEmpty());
}

SettingsReadResult ReadSettingsBytes(const QByteArray& content)
{
    SettingsReadResult result;
    result.fileFound = true;
    return readContent(content, result);
}

QByteArray SettingsFileContent()
{
    return settingsText().toUtf8();
}

SettingsWriteResult WriteSettings()
{
    return WriteSettingsFile(SettingsFilePath());
}

SettingsWriteResult WriteSettingsFile(const QString& path)
{
    SettingsWriteResult result;
    const auto fail = [&](const QString& why) {
        result.error = why;
        qCWarning(lcSettings).noquote() << QStringLiteral("Settings file %1 cannot be written: %2").arg(path, why);
        return result;
    };
    if (!keptInPlace().isEmpty() && keptInPlace() == QFileInfo(path).absoluteFilePath()) {
        result.keptUnread = true;
        return fail(QStringLiteral("the file could not be read and is kept as it is"));
    }
    // The new text goes into a file of its own beside the old one, which it
    // replaces only once it is wholly on the disk: a full disk or a power
    // loss part-way leaves the old settings as they were. A link at the name
    // is replaced too, never written through: the start folder may be
    // shared, and a link put there by someone else cannot be told from the
    // operator's own, so whatever it leads to is left as it is.
    const QFileInfo entry(path);
    if (entry.isSymLink())
        result.replacedLink = entry.symLinkTarget();
    if (!FolderWrite::replaceWhole(FolderWrite::FolderOf(path), entry.fileName(), SettingsFileContent(),
                                   &result.failure))
        return fail(result.failure.logText());
    if (!result.replacedLink.isEmpty())
        qCWarning(lcSettings).noquote()
            << QStringLiteral("Settings file %1 was a link to %2: written as a plain file in its place")
                   .arg(path, result.replacedLink);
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
