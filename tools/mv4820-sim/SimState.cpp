/*
 * Turns a JSON description of an instrument into a SimState and writes such a state into a
 * simulator. load reads the file and hands it to parse, which runs one parser per section; these
 * share one Checker and fill one SimState. The first problem ends the work and becomes the error
 * text, so a caller gets a fully checked state or none. applyTo is a separate step: parsing
 * touches no simulator, and the memory image is merely named until then.
 */
#include "SimState.h"

#include "Mv4820Simulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace {

// Gases, alarms and test results are filled up to this many channels however short the list is, so
// this number also sets the length of the registers built from them.
constexpr int kGasChannels = 5;
constexpr int kMaxRegisterText = 512;
// Counts 366 days to a year so that 100 years fit with their leap days. The product, 3162240000,
// is beyond a 32-bit int, hence the LL on the first factor.
constexpr qint64 kMaxClockOffset = 100LL * 366 * 24 * 3600;

// Collects the first problem met; every check below returns false once one is
// recorded so that parsing stops there.
class Checker {
public:
    // Later problems are dropped, so the message names the cause and not what followed from it.
    // The result is false in both cases, which lets a check end with "return fail(...)".
    bool fail(const QString& where, const QString& what)
    {
        if (error_.isEmpty())
            error_ = where + QStringLiteral(": ") + what;
        return false;
    }
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // Printable ASCII of at most maxLength characters; commas only where the
    // field allows them (they separate the instrument's fields).
    std::optional<QByteArray> text(const QJsonValue& value, const QString& where, int maxLength, bool commas)
    {
        return checkedText(value, where, maxLength, QStringLiteral("holds a character the instrument cannot store"),
                           [commas](QChar c) {
                               return c.unicode() >= 0x20 && c.unicode() <= 0x7E && (commas || c != QLatin1Char(','));
                           });
    }

    // Any bytes of at most maxLength, each one character of U+0000 to U+00FF
    // ("\u00DC" is the byte 0xDC): what an instrument's list may hold,
    // written there by whatever wrote it.
    std::optional<QByteArray> bytes(const QJsonValue& value, const QString& where, int maxLength)
    {
        return checkedText(value, where, maxLength, QStringLiteral("holds a character beyond one byte"),
                           [](QChar c) { return c.unicode() <= 0xFF; });
    }

    // A text of at most maxLength characters, each of them allowed; one byte
    // each.
    template <typename Allowed>
    std::optional<QByteArray> checkedText(const QJsonValue& value, const QString& where, int maxLength,
                                          const QString& refusal, Allowed allowed)
    {
        if (!value.isString()) {
            fail(where, QStringLiteral("must be a text"));
            return std::nullopt;
        }
        const QString s = value.toString();
        // A missing key arrives as an undefined value and was refused above as no text, so a field
        // read without a contains() test first is a required one.
        if (s.size() > maxLength) {
            fail(where, QStringLiteral("longer than %1 characters").arg(maxLength));
            return std::nullopt;
        }
        if (!std::all_of(s.begin(), s.end(), allowed)) {
            fail(where, refusal);
            return std::nullopt;
        }
        // Both callers admit no character above U+00FF, so each one becomes exactly one byte and
        // the length checked above is also the length in bytes.
        return s.toLatin1();
    }

    std::optional<QJsonObject> object(const QJsonValue& value, const QString& where)
    {
        if (!value.isObject()) {
            fail(where, QStringLiteral("must be an object"));
            return std::nullopt;
        }
        return value.toObject();
    }

    std::optional<QJsonArray> array(const QJsonValue& value, const QString& where, int maxSize)
    {
        if (!value.isArray()) {
            fail(where, QStringLiteral("must be a list"));
            return std::nullopt;
        }
        const QJsonArray a = value.toArray();
        // Just the upper limit is checked: a shorter list passes, and the caller decides whether
        // to fill it up or refuse it.
        if (a.size() > maxSize) {
            fail(where, QStringLiteral("holds more than %1 entries").arg(maxSize));
            return std::nullopt;
        }
        return a;
    }

    // Refuses a misspelt key instead of ignoring it, which would leave the setting silently
    // unmade. The key is cut to 40 characters to keep the message short.
    bool knownKeys(const QJsonObject& object, const QString& where, const QStringList& keys)
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!keys.contains(it.key()))
                return fail(where, QStringLiteral("unknown entry \"%1\"").arg(it.key().left(40)));
        }
        return true;
    }

private:
    QString error_;
};

// Capital letters and digits, exactly two: "A1" passes, "a1" and "A10" do not. The code goes into
// the register map as it stands, without any change of case.
bool isRegisterCode(const QString& code)
{
    if (code.size() != 2)
        return false;
    for (const QChar c : code) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    return true;
}

// The last argument makes leftJustified cut a longer text, so the result is exactly width bytes:
// "CO" at width 5 becomes "CO" and three spaces. right() does the same with the spaces in front.
QByteArray left(const QByteArray& text, int width)
{
    return text.leftJustified(width, ' ', true);
}
QByteArray right(const QByteArray& text, int width)
{
    return text.rightJustified(width, ' ', true);
}

void parseIdentity(Checker& c, const QJsonValue& value, SimState& state)
{
    const auto identity = c.object(value, QStringLiteral("identity"));
    if (!identity
        || !c.knownKeys(*identity, QStringLiteral("identity"),
                        {QStringLiteral("serialNo"), QStringLiteral("userId"), QStringLiteral("stationId"),
                         QStringLiteral("hardwareNo"), QStringLiteral("version"), QStringLiteral("romNumber")}))
        return;
    struct Field {
        const char* key;
        const char* code;
        int width; // padded to it; 0: as it is
    };
    // Maps each JSON key to the register it fills. A width of 0 does two things: the value is
    // stored unpadded, and it is checked as printable text without commas instead of as free
    // bytes.
    static constexpr Field fields[] = {{"serialNo", "IN", 20},  {"hardwareNo", "HN", 20}, {"userId", "XZ", 16},
                                       {"stationId", "XS", 16}, {"version", "RC", 0},     {"romNumber", "VP", 0}};
    for (const Field& f : fields) {
        const QString key = QString::fromLatin1(f.key);
        if (!identity->contains(key))
            continue;
        const QString where = QStringLiteral("identity.") + key;
        // The instrument's own texts hold whatever wrote them, as its lists
        // do (a Latin-1 letter, a comma, a control byte); the version and
        // the ROM number are the instrument's.
        const auto text =
            f.width ? c.bytes(identity->value(key), where, f.width) : c.text(identity->value(key), where, 20, false);
        if (!text)
            return;
        // toInt() gives 0 for a text that is no number or does not fit an int, so the one
        // comparison refuses "abc" and "12x" along with "0" and "-3".
        if (QByteArray(f.code) == "VP" && (text->isEmpty() || text->toInt() <= 0)) {
            c.fail(QStringLiteral("identity.romNumber"), QStringLiteral("must be a positive number"));
            return;
        }
        state.registers.insert(f.code, f.width ? left(*text, f.width) : *text);
    }
}

// Serves both "registers" and "options", which fill the same map: a code given in both keeps the
// value from "options", as that section is parsed later. Texts are stored without padding, and
// commas are allowed because a register may hold several fields.
void parseRegisterMap(Checker& c, const QJsonValue& value, const QString& name, SimState& state)
{
    const auto map = c.object(value, name);
    if (!map)
        return;
    for (auto it = map->begin(); it != map->end(); ++it) {
        const QString where = name + QLatin1Char('.') + it.key().left(40);
        if (!isRegisterCode(it.key())) {
            c.fail(where, QStringLiteral("is no two-letter command code"));
            return;
        }
        const auto text = c.text(it.value(), where, kMaxRegisterText, true);
        if (!text)
            return;
        state.registers.insert(it.key().toLatin1(), *text);
    }
}

void parseGases(Checker& c, const QJsonValue& value, SimState& state)
{
    const auto gases = c.array(value, QStringLiteral("gases"), kGasChannels);
    if (!gases)
        return;
    // Runs over the channels, not the list, so a channel that is null or beyond the list's end
    // gets a descriptor of 25 asterisks, as long as a real one (11 + 5 + 5 + 4). Leaving out
    // "gases" altogether adds no descriptors, and applyTo then sets none.
    for (int n = 0; n < kGasChannels; ++n) {
        const QString where = QStringLiteral("gases[%1]").arg(n);
        const QJsonValue entry = n < gases->size() ? gases->at(n) : QJsonValue();
        if (entry.isNull() || entry.isUndefined()) {
            state.gases.append({n, QByteArray(25, '*')});
            continue;
        }
        const auto gas = c.object(entry, where);
        if (!gas
            || !c.knownKeys(
                *gas, where,
                {QStringLiteral("name"), QStringLiteral("fullScale"), QStringLiteral("step"), QStringLiteral("unit")}))
            return;
        const auto name = c.text(gas->value(QStringLiteral("name")), where + QStringLiteral(".name"), 11, false);
        const auto scale =
            c.text(gas->value(QStringLiteral("fullScale")), where + QStringLiteral(".fullScale"), 5, false);
        const auto step = c.text(gas->value(QStringLiteral("step")), where + QStringLiteral(".step"), 5, false);
        const auto unit = c.text(gas->value(QStringLiteral("unit")), where + QStringLiteral(".unit"), 4, false);
        // All four fields are required, though just the name must hold more than blanks.
        if (!name || !scale || !step || !unit)
            return;
        if (name->trimmed().isEmpty()) {
            c.fail(where + QStringLiteral(".name"), QStringLiteral("is empty (use null for no gas)"));
            return;
        }
        // Fixed columns without separators: "CO", "500", "1" and "ppm" give "CO" with nine spaces,
        // "  500", "    1" and "ppm ". The padding keeps each field at its offset, whatever the
        // length of the texts.
        state.gases.append({n, left(*name, 11) + right(*scale, 5) + right(*step, 5) + left(*unit, 4)});
    }
}

// The keys are themselves the register codes. Each register becomes five fields of five characters
// joined by commas, 29 bytes in all: ["35", "200"] gives "   35,  200,*****,*****,*****".
void parseAlarms(Checker& c, const QJsonValue& value, SimState& state)
{
    const auto alarms = c.object(value, QStringLiteral("alarms"));
    const QStringList codes{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("SA"), QStringLiteral("AS"),
                            QStringLiteral("AW")};
    if (!alarms || !c.knownKeys(*alarms, QStringLiteral("alarms"), codes))
        return;
    for (auto it = alarms->begin(); it != alarms->end(); ++it) {
        const QString where = QStringLiteral("alarms.") + it.key();
        const auto points = c.array(it.value(), where, kGasChannels);
        if (!points)
            return;
        QList<QByteArray> fields;
        for (int n = 0; n < kGasChannels; ++n) {
            if (n >= points->size() || points->at(n).isNull()) {
                fields.append("*****");
                continue;
            }
            // Set points are texts, so a plain JSON number is refused. A comma is refused too,
            // since it would split the field and shift the channels after it.
            const auto point = c.text(points->at(n), where + QStringLiteral("[%1]").arg(n), 5, false);
            if (!point)
                return;
            fields.append(right(*point, 5));
        }
        state.registers.insert(it.key().toLatin1(), fields.join(','));
    }
}

// A list that is present describes every entry: those beyond its end become 16 spaces, so an empty
// list blanks them all. Unlike a gas or an alarm point, an entry cannot be null; that is refused
// as no text.
void parseList(Checker& c, const QJsonValue& value, const QString& name, QMap<int, QByteArray>& out)
{
    const auto list = c.array(value, name, Mv4820Simulator::ListEntries);
    if (!list)
        return;
    for (int n = 0; n < Mv4820Simulator::ListEntries; ++n) {
        if (n >= list->size()) {
            out.insert(n, QByteArray(16, ' '));
            continue;
        }
        const auto id = c.bytes(list->at(n), name + QStringLiteral("[%1]").arg(n), 16);
        if (!id)
            return;
        out.insert(n, left(*id, 16));
    }
}

void parseClock(Checker& c, const QJsonValue& value, SimState& state)
{
    const auto clock = c.object(value, QStringLiteral("clock"));
    if (!clock
        || !c.knownKeys(*clock, QStringLiteral("clock"), {QStringLiteral("offsetSeconds"), QStringLiteral("text")}))
        return;
    if (clock->contains(QStringLiteral("offsetSeconds"))) {
        const QJsonValue offset = clock->value(QStringLiteral("offsetSeconds"));
        const double seconds = offset.toDouble(std::nan(""));
        // These tests come before the cast, which is then exact and in range. A value that is no
        // number fails isDouble(), 1.5 fails because its floor is 1, and -3600 passes, as an
        // offset may be negative.
        if (!offset.isDouble() || !std::isfinite(seconds) || std::floor(seconds) != seconds
            || std::fabs(seconds) > double(kMaxClockOffset)) {
            c.fail(QStringLiteral("clock.offsetSeconds"),
                   QStringLiteral("must be a whole number of seconds within 100 years"));
            return;
        }
        state.clockOffsetSeconds = qint64(seconds);
    }
    if (clock->contains(QStringLiteral("text"))) {
        // Kept as it is, also when it is no valid date: the instrument may hold one.
        const auto text = c.text(clock->value(QStringLiteral("text")), QStringLiteral("clock.text"), 12, false);
        if (!text)
            return;
        // More than 12 characters were refused above, so this catches the shorter texts. The
        // characters need not be digits.
        if (text->size() != 12) {
            c.fail(QStringLiteral("clock.text"), QStringLiteral("must be 12 characters (yyMMddHHmmss)"));
            return;
        }
        state.clockText = *text;
    }
}

// Latest calibration or bump test: per channel a time and two readings.
void parseResults(Checker& c, const QJsonValue& value, const QString& name, const QByteArray& code, SimState& state)
{
    const auto results = c.array(value, name, kGasChannels);
    if (!results)
        return;
    QList<QByteArray> entries;
    for (int n = 0; n < kGasChannels; ++n) {
        const QString where = name + QStringLiteral("[%1]").arg(n);
        if (n >= results->size() || results->at(n).isNull()) {
            // Stands for a channel without a result and has the length of a real entry, 22
            // characters: 12 for the time and 5 for each of two readings.
            entries.append("000101000000----------");
            continue;
        }
        const auto entry = c.object(results->at(n), where);
        if (!entry || !c.knownKeys(*entry, where, {QStringLiteral("time"), QStringLiteral("readings")}))
            return;
        const auto time = c.text(entry->value(QStringLiteral("time")), where + QStringLiteral(".time"), 12, false);
        if (!time)
            return;
        if (time->size() != 12) {
            c.fail(where + QStringLiteral(".time"), QStringLiteral("must be 12 characters (yyMMddHHmmss)"));
            return;
        }
        const auto readings = c.array(entry->value(QStringLiteral("readings")), where + QStringLiteral(".readings"), 2);
        if (!readings)
            return;
        // array() has already refused more than two, so a shorter list is what ends here; without
        // this check the loop below would report a missing reading as no text.
        if (readings->size() != 2) {
            c.fail(where + QStringLiteral(".readings"), QStringLiteral("must hold two readings"));
            return;
        }
        QByteArray line = *time;
        for (int r = 0; r < 2; ++r) {
            const auto reading = c.text(readings->at(r), where + QStringLiteral(".readings[%1]").arg(r), 5, false);
            if (!reading)
                return;
            // Right-aligned without a separator: "50" and "49.8" are added as "   50 49.8". The
            // comma is kept for joining the channels.
            line += right(*reading, 5);
        }
        entries.append(line);
    }
    state.registers.insert(code, entries.join(','));
}

void parseImage(Checker& c, const QJsonValue& value, const QString& baseFolder, SimState& state)
{
    const auto path = c.text(value, QStringLiteral("image"), 4096, true);
    if (!path)
        return;
    if (path->isEmpty()) {
        c.fail(QStringLiteral("image"), QStringLiteral("is empty"));
        return;
    }
    // A relative path is taken from baseFolder, an absolute one stays as it is. The file is not
    // opened here, so an unreadable image shows up in applyTo and not while parsing.
    state.imagePath = QDir(baseFolder).absoluteFilePath(QString::fromLatin1(*path));
}

} // namespace

bool SimState::applyTo(Mv4820Simulator& sim, QString* error) const
{
    // The image is the one step whose failure is reported, and it comes first: when it cannot be
    // read, none of the settings below have been made.
    if (!imagePath.isEmpty() && !sim.loadImageFile(imagePath)) {
        if (error)
            *error = QStringLiteral("cannot read the memory image %1").arg(imagePath);
        return false;
    }
    // Sections left out of the JSON have nothing in these containers, so no setter is called for
    // them.
    for (auto it = registers.begin(); it != registers.end(); ++it)
        sim.setReg(it.key(), it.value());
    for (const auto& [channel, descriptor] : gases)
        sim.setGasDescriptor(channel, descriptor);
    for (auto it = stations.begin(); it != stations.end(); ++it)
        sim.setStationEntry(it.key(), it.value());
    for (auto it = users.begin(); it != users.end(); ++it)
        sim.setUserEntry(it.key(), it.value());
    if (clockOffsetSeconds)
        sim.setClockOffsetSeconds(*clockOffsetSeconds);
    if (clockText)
        sim.setClockText(*clockText);
    return true;
}

namespace SimStateFile {

std::optional<SimState> parse(const QByteArray& json, const QString& baseFolder, QString* error)
{
    // Lets each early exit report and return in one expression; callers that want no message may
    // pass a null error.
    auto failed = [error](const QString& message) -> std::optional<SimState> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (json.size() > MaxBytes)
        return failed(QStringLiteral("larger than %1 bytes").arg(MaxBytes));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("not JSON at byte %1: %2").arg(parseError.offset).arg(parseError.errorString()));
    if (!document.isObject())
        return failed(QStringLiteral("the document must be an object"));

    Checker c;
    SimState state;
    const QJsonObject root = document.object();
    // Order matters: registers first, so the named entries win over them.
    static const QStringList order{
        QStringLiteral("registers"),   QStringLiteral("options"),  QStringLiteral("identity"), QStringLiteral("gases"),
        QStringLiteral("alarms"),      QStringLiteral("stations"), QStringLiteral("users"),    QStringLiteral("clock"),
        QStringLiteral("calibration"), QStringLiteral("bumpTest"), QStringLiteral("image")};
    // The list is both the set of allowed keys and the sequence of parsing. A new section needs an
    // entry here and a branch below: without the entry it is refused, without the branch it is
    // accepted and ignored.
    if (!c.knownKeys(root, QStringLiteral("state"), order))
        return failed(c.error());
    for (const QString& key : order) {
        // The parsers return nothing, so ok() is how a failure gets here; after one, the remaining
        // sections are skipped. The order of keys in the JSON has no effect: identity.serialNo
        // replaces an "IN" from "registers" even if written before it.
        if (!root.contains(key) || !c.ok())
            continue;
        const QJsonValue value = root.value(key);
        if (key == QLatin1String("registers") || key == QLatin1String("options"))
            parseRegisterMap(c, value, key, state);
        else if (key == QLatin1String("identity"))
            parseIdentity(c, value, state);
        else if (key == QLatin1String("gases"))
            parseGases(c, value, state);
        else if (key == QLatin1String("alarms"))
            parseAlarms(c, value, state);
        else if (key == QLatin1String("stations"))
            parseList(c, value, key, state.stations);
        else if (key == QLatin1String("users"))
            parseList(c, value, key, state.users);
        else if (key == QLatin1String("clock"))
            parseClock(c, value, state);
        else if (key == QLatin1String("calibration"))
            parseResults(c, value, key, "SO", state);
        else if (key == QLatin1String("bumpTest"))
            parseResults(c, value, key, "BO", state);
        else if (key == QLatin1String("image"))
            parseImage(c, value, baseFolder, state);
    }
    // Drops the partly filled state, which may already hold entries from the sections before the
    // failure.
    if (!c.ok())
        return failed(c.error());
    return state;
}

std::optional<SimState> load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > MaxBytes) {
        if (error)
            *error = QStringLiteral("larger than %1 bytes").arg(MaxBytes);
        return std::nullopt;
    }
    // Reads up to one byte past the limit, so a file that grew after the size check is refused by
    // parse() as too large instead of being cut off and parsed. Relative image paths start from
    // the folder of this file, not from the working directory.
    return parse(file.read(MaxBytes + 1), QFileInfo(path).absolutePath(), error);
}

} // namespace SimStateFile
