// The one place where the link reads what the instrument answered: checks a
// received frame, takes its command code and fields apart and stores what it
// carries in the bound instrument model or in the link's own members.
#include "link/uclHlif.h"

#include "common/GasCommon.h"
#include "common/MessageCatalog.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/ReplyFields.h"
#include "link/ReplyRefusal.h"
#include "model/clsInstrument.h"
#include "platform/OleDate.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

class LinkReplyDecoder;

namespace {

using LinkFrame::isDecimalField;
using LinkFrame::isHexField;
using LinkFrame::isValueField;
using ReplyFields::readableCode;
using ReplyFields::split;

constexpr int MinimumReplyLength = 15;
// Characters of one gas's level field in a write.
constexpr int LevelFieldWidth = 5;
constexpr int TextConnectFinished = 5514;
const QString FormatErrorText = QStringLiteral("<<< Format error >>>");
const QString ResponseErrorText = QStringLiteral("<<< Response error >>>");

QByteArray trimBlanks(const QByteArray& field)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field.at(begin) == ' ')
        ++begin;
    while (end > begin && field.at(end - 1) == ' ')
        --end;
    return field.mid(begin, end - begin);
}

QString text(const QByteArray& field)
{
    return QString::fromLatin1(field);
}

// The text of the instrument a read asks for, by its request ("XS,R,****"
// the station's own ID, "XS,R,0005" entry 5 of its list); Text::None for a
// read of anything else.
struct TextRead {
    ReplyRefusal::Text text = ReplyRefusal::Text::None;
    int entry = -1;
};

TextRead textRead(const QByteArray& request)
{
    using T = ReplyRefusal::Text;
    const ReplyFields::Text sent = ReplyFields::of(request);
    const QList<QByteArray> fields = split(sent.fields);
    const QByteArray first = fields.value(0);
    const bool names = first.size() == 4 && isHexField(first);
    const int entry = names ? first.toInt(nullptr, 16) : -1;
    if (sent.code == "IN,R")
        return {T::SerialNo};
    if (sent.code == "HN,R")
        return {T::ManufactureNo};
    if (sent.code == "XZ,R")
        return fields.isEmpty() ? TextRead{T::UserId} : names ? TextRead{T::UserListEntry, entry} : TextRead{};
    if (sent.code == "XS,R")
        return first == "****" ? TextRead{T::StationId} : names ? TextRead{T::StationListEntry, entry} : TextRead{};
    return {};
}

// One field of a text answer as it came, and where it begins in the fields.
struct WholeField {
    QByteArray bytes;
    qsizetype at = 0;
};

// The fields as every reply's are split (a comma or a CR between two, an
// empty one no field), each with every byte it holds.
QList<WholeField> splitWhole(const QByteArray& fields)
{
    QList<WholeField> out;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= fields.size(); ++i) {
        if (i < fields.size() && fields.at(i) != ',' && fields.at(i) != LinkFrame::CR)
            continue;
        if (i > begin)
            out.append({fields.mid(begin, i - begin), begin});
        begin = i + 1;
    }
    return out;
}

// A frame that began as the answer to `request`, a read of a text, and was
// cut short before its end: a byte inside the text ended it.
bool cutTextAnswer(const QByteArray& frame, const QByteArray& request)
{
    // STX and "0001" lead a frame, then the code ("XS,R").
    constexpr int CodeAt = 5;
    constexpr int CodeLength = 4;
    if (ReplyFields::wholeFields(frame) || textRead(request).text == ReplyRefusal::Text::None)
        return false;
    return frame.size() > CodeAt + CodeLength && frame.at(0) == LinkFrame::STX && frame.mid(1, 4) == LinkFrame::Address
        && frame.mid(CodeAt, CodeLength) == request.mid(CodeAt, CodeLength);
}

std::optional<double> decimalValue(const QByteArray& field)
{
    if (!isDecimalField(field))
        return std::nullopt;
    bool ok = false;
    const double value = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Nearest integer, a half to the even one, when it fits the type.
template <typename Int>
std::optional<Int> decimalInteger(const QByteArray& field)
{
    const auto value = decimalValue(field);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

std::optional<float> decimalSingle(const QByteArray& field)
{
    const auto value = decimalValue(field);
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(*value);
}

// Up to four digits are a 16-bit number ("FFFF" is -1), up to eight a 32-bit
// one; longer texts overflow.
std::optional<qint32> hexInt32(const QByteArray& field)
{
    if (!isHexField(field) || field.size() > 8)
        return std::nullopt;
    bool ok = false;
    const quint32 raw = field.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (field.size() <= 4)
        return static_cast<qint32>(static_cast<qint16>(static_cast<quint16>(raw)));
    return static_cast<qint32>(raw);
}

std::optional<qint16> hexInt16(const QByteArray& field)
{
    const auto value = hexInt32(field);
    if (!value || *value < std::numeric_limits<qint16>::min() || *value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(*value);
}

// What a reply of a code names again of its request, so that a late answer
// to an earlier request of the same code is never taken for the answer
// awaited. An entry is four hexadecimal digits in the first field.
enum class Names {
    Nothing,
    // A list or library entry, followed by its text; a field alone is the
    // user ID (sent and echoed padded, read back as one field), no entry.
    Entry,
    // A station list entry, or "****" for the station's own ID.
    EntryOrOwnId,
};

// A reply code, the decoder's handler of it and what it names of its request.
struct ReplyRule {
    std::string_view code;
    bool (*decode)(LinkReplyDecoder&);
    Names names = Names::Nothing;
};

template <size_t N>
constexpr bool distinctCodes(const ReplyRule (&rules)[N])
{
    for (size_t i = 0; i < N; ++i) {
        for (size_t j = i + 1; j < N; ++j) {
            if (rules[i].code == rules[j].code)
                return false;
        }
    }
    return true;
}

} // namespace

// Decodes one reply; friend of the link for its members.
class LinkReplyDecoder {
public:
    // `whole`: the fields as they came (ReplyFields::wholeFields), before
    // anything was dropped or CRs made commas.
    LinkReplyDecoder(uclHlif& link, const QByteArray& frame, char resultChar, const QByteArray& fields,
                     const std::optional<QByteArray>& whole)
        : link_(link)
        , m_(link.model())
        , frame_(frame)
        , result_(resultChar)
        , tokens_(split(fields))
        , whole_(whole)
        , wholeFields_(whole ? splitWhole(*whole) : QList<WholeField>())
    {
    }

    bool decode(const QByteArray& code);
    // Why a text the reply holds cannot be read, when that refused it.
    const std::optional<ReplyRefusal>& refusal() const { return refusal_; }
    // The row of the reply table for a code; null for a code it lacks.
    static const ReplyRule* ruleFor(const QByteArray& code);

private:
    using Setter16 = void (clsInstrument::*)(qint16);
    using Getter16 = qint16 (clsInstrument::*)() const;
    using FlagSetter = void (clsInstrument::*)(bool);
    using GasSetter = void (clsInstrument::*)(int, float);
    using GasFlagSetter = void (clsInstrument::*)(int, bool);
    using TextSetter = void (clsInstrument::*)(const QString&);
    using TextGetter = QString (clsInstrument::*)() const;

    static bool accepted(LinkReplyDecoder&) { return true; }

    QByteArray tok(int n) const { return n >= 0 && n < tokens_.size() ? tokens_.at(n) : QByteArray(); }
    int count() const { return int(tokens_.size()); }
    // An ID that takes the fields from `first` on: one field at most (none:
    // an empty ID). Read whole, as the logs' IDs are read from the memory,
    // byte for byte; more fields are an ID that holds a separator, which no
    // answer carries as one text.
    std::optional<QString> ownId(int first, ReplyRefusal::Text text);
    void log(const QString& line) { link_.writeSerialLog(line); }

    bool romNumber();
    bool identity(TextSetter set, FlagSetter clear, ReplyRefusal::Text text);
    bool sumNumber();
    bool specType();
    bool flowLevel();
    bool bumpLimit();
    bool ackNoted();
    bool notRefused();
    bool clockEcho();
    bool identityCompare(TextGetter get);
    bool specTypeCompare();
    bool gasValuesEcho();
    bool flowLevelCompare();
    bool gasSwitchesEcho();
    bool lineItemAt();
    bool calibrationFields();
    bool decimalOption(Setter16 set, FlagSetter clear);
    bool hexOption(Setter16 set, FlagSetter clear);
    bool switchOption(Setter16 set, FlagSetter clear);
    bool gasValues(GasSetter set, GasFlagSetter clear, clsInstrument::Member level);
    bool listEntry(bool station);
    bool clock();
    bool gasList();
    bool analogValues();
    bool rangedField(int token, int highest, Setter16 set, FlagSetter clear);
    bool bumpSettings();
    bool bumpLimitDecimal(Setter16 set, FlagSetter clear, bool asSwitch);
    bool history(bool bump);
    void historyField(int gas, const QByteArray& field, bool bump);
    bool liveReadings();
    bool probe();
    bool ackTested();
    bool zeroCheck();
    bool spanResult();
    bool decimalCompare(Getter16 get);
    bool hexCompare(Getter16 get);
    bool switchCompare(Getter16 get);
    bool barHoleSettings();
    bool gasSwitches(bool overScale);
    bool lineItem(int index, bool selected);
    bool memoryList();

    uclHlif& link_;
    clsInstrument& m_;
    const QByteArray& frame_;
    const char result_;
    const QList<QByteArray> tokens_;
    const std::optional<QByteArray> whole_;
    const QList<WholeField> wholeFields_;
    std::optional<ReplyRefusal> refusal_;
};

bool LinkReplyDecoder::decode(const QByteArray& code)
{
    if (const ReplyRule* rule = ruleFor(code))
        return rule->decode(*this);
    // The status replies YA to YV carry nothing the program keeps.
    return code.size() == 4 && code.at(0) == 'Y' && code.at(1) >= 'A' && code.at(1) <= 'V' && code.endsWith(",R");
}

const ReplyRule* LinkReplyDecoder::ruleFor(const QByteArray& code)
{
    using M = clsInstrument;
    using D = LinkReplyDecoder;
    using Text = ReplyRefusal::Text;
    static constexpr ReplyRule rules[] = {
        // Read replies the download asks for.
        {"VP,R", [](D& d) { return d.romNumber(); }},
        {"XZ,R", [](D& d) { return d.listEntry(false); }, Names::Entry},
        {"XS,R", [](D& d) { return d.listEntry(true); }, Names::EntryOrOwnId},
        {"IN,R", [](D& d) { return d.identity(&M::setSerialNo, &M::setChange_SerialNo, Text::SerialNo); }},
        {"HN,R", [](D& d) { return d.identity(&M::setDummySerial, &M::setChange_DummySerial, Text::ManufactureNo); }},
        {"HC,R", [](D& d) { return d.clock(); }},
        {"AP,R", [](D& d) { return d.decimalOption(&M::setAlarmMode, &M::setChange_AlarmMode); }},
        {"XP,R", [](D& d) { return d.hexOption(&M::setIntervals, &M::setChange_Interval); }},
        {"SD,R", [](D& d) { return d.decimalOption(&M::setDispCalLimit, &M::setChange_DispCalLimit); }},
        {"SM,R", [](D& d) { return d.decimalOption(&M::setCalCheck, &M::setChange_CalCheck); }},
        {"SC,R", [](D& d) { return d.hexOption(&M::setCalLimit, &M::setChange_CalLimit); }},
        {"XB,R", [](D& d) { return d.hexOption(&M::setConfermation, &M::setChange_Confermation); }},
        {"XW,R", [](D& d) { return d.decimalOption(&M::setLogOverWrite, &M::setChange_LogOverWrite); }},
        {"XT,R", [](D& d) { return d.hexOption(&M::setLcdBackLight, &M::setChange_LcdBackLight); }},
        {"GJ,R", [](D& d) { return d.gasList(); }},
        {"A1,R", [](D& d) { return d.gasValues(&M::setWarning, &M::setChange_Warn, M::Member::Warning); }},
        {"A2,R", [](D& d) { return d.gasValues(&M::setAlarm, &M::setChange_Alarm, M::Member::Alarm); }},
        {"HA,R", [](D& d) { return d.analogValues(); }},
        {"VS,R", [](D& d) { return d.sumNumber(); }},
        {"SA,R", [](D& d) { return d.gasValues(&M::setAutoCalib, &M::setChange_AutoCal, M::Member::AutoCalib); }},
        {"UJ,R", [](D& d) { return d.specType(); }},
        {"SJ,R", [](D& d) { return d.switchOption(&M::setAutoZero, &M::setChange_AutoZero); }},
        {"SG,R", [](D& d) { return d.switchOption(&M::setDemandZero, &M::setChange_DemandZero); }},
        {"CP,R", [](D& d) { return d.flowLevel(); }},
        {"BU,R", [](D& d) { return d.bumpSettings(); }},
        {"AF,R", [](D& d) { return d.decimalOption(&M::setAlarmOnOff, &M::setChange_AlarmOnOff); }},
        {"BJ,R", [](D& d) { return d.bumpLimitDecimal(&M::setDispBumpLimit, &M::setChange_DispBumpLimit, true); }},
        {"BK,R", [](D& d) { return d.bumpLimit(); }},
        {"BL,R", [](D& d) { return d.bumpLimitDecimal(&M::setBumpCheck, &M::setChange_BumpCheck, false); }},
        {"BV,R", [](D& d) { return d.bumpLimitDecimal(&M::setBumpFunction, &M::setChange_BumpFunction, false); }},
        {"SO,R", [](D& d) { return d.history(false); }},
        {"BO,R", [](D& d) { return d.history(true); }},
        {"DN,R", [](D& d) { return d.liveReadings(); }},
        {"RC,R", [](D& d) { return d.probe(); }},

        // Replies to writes and completion checks.
        {"XC,W", [](D& d) { return d.ackTested(); }},
        {"XY,W", [](D& d) { return d.ackTested(); }},
        {"UX,W", [](D& d) { return d.ackTested(); }},
        {"RO,W", [](D& d) { return d.ackTested(); }},
        {"SZ,W", [](D& d) { return d.ackTested(); }},
        {"DW,W", [](D& d) { return d.ackTested(); }},
        {"UD,W", [](D& d) { return d.ackTested(); }},
        {"UP,W", [](D& d) { return d.ackTested(); }},
        {"XC,C", [](D& d) { return d.ackNoted(); }},
        {"XY,C", [](D& d) { return d.ackNoted(); }},
        {"UX,C", [](D& d) { return d.ackNoted(); }},
        {"SZ,C", [](D& d) { return d.zeroCheck(); }},
        {"S1,W", [](D& d) { return d.spanResult(); }},
        {"S2,C", [](D& d) { return d.spanResult(); }},
        {"HC,W", [](D& d) { return d.clockEcho(); }},
        {"IN,W", [](D& d) { return d.identityCompare(&M::SerialNo); }},
        {"HN,W", [](D& d) { return d.identityCompare(&M::DummySerial); }},
        {"AP,W", [](D& d) { return d.decimalCompare(&M::AlarmMode); }},
        {"SM,W", [](D& d) { return d.decimalCompare(&M::CalCheck); }},
        {"XW,W", [](D& d) { return d.decimalCompare(&M::LogOverWrite); }},
        {"UQ,W", [](D& d) { return d.decimalCompare(&M::autoBackLight); }},
        {"AF,W", [](D& d) { return d.decimalCompare(&M::AlarmOnOff); }},
        {"AM,W", [](D& d) { return d.decimalCompare(&M::StelTwaOnOff); }},
        {"AT,W", [](D& d) { return d.decimalCompare(&M::AlarmO2); }},
        {"LP,W", [](D& d) { return d.decimalCompare(&M::HcMode); }},
        {"SC,W", [](D& d) { return d.hexCompare(&M::CalLimit); }},
        {"XP,W", [](D& d) { return d.hexCompare(&M::Intervals); }},
        {"XB,W", [](D& d) { return d.hexCompare(&M::Confermation); }},
        {"XT,W", [](D& d) { return d.hexCompare(&M::LcdBackLight); }},
        {"SD,W", [](D& d) { return d.switchCompare(&M::DispCalLimit); }},
        {"SJ,W", [](D& d) { return d.switchCompare(&M::AutoZero); }},
        {"SG,W", [](D& d) { return d.switchCompare(&M::DemandZero); }},
        {"UJ,W", [](D& d) { return d.specTypeCompare(); }},
        {"A1,W", [](D& d) { return d.gasValuesEcho(); }},
        {"A2,W", [](D& d) { return d.gasValuesEcho(); }},
        {"SA,W", [](D& d) { return d.gasValuesEcho(); }},
        {"AS,W", [](D& d) { return d.gasValuesEcho(); }},
        {"AW,W", [](D& d) { return d.gasValuesEcho(); }},
        {"XZ,W", [](D& d) { return d.notRefused(); }, Names::Entry},
        {"XS,W", [](D& d) { return d.notRefused(); }, Names::EntryOrOwnId},
        {"GJ,W", [](D& d) { return d.notRefused(); }},
        {"BU,W", [](D& d) { return d.notRefused(); }},
        {"WB,W", [](D& d) { return d.notRefused(); }},
        {"BP,W", accepted},
        {"BL,W", [](D& d) { return d.decimalCompare(&M::BumpCheck); }},
        {"BV,W", [](D& d) { return d.decimalCompare(&M::BumpFunction); }},
        {"BK,W", [](D& d) { return d.hexCompare(&M::BumpLimit); }},
        {"CP,W", [](D& d) { return d.flowLevelCompare(); }},
        {"BJ,W", [](D& d) { return d.switchCompare(&M::DispBumpLimit); }},
        {"UZ,W", [](D& d) { return d.gasSwitchesEcho(); }},
        {"S2,W", accepted},
        {"UG,W", accepted},
        {"LS,W", accepted},

        // Memory list.
        {"EP,R", [](D& d) { return d.memoryList(); }},
        {"EF,R", [](D& d) { return d.memoryList(); }},
        {"ES,R", [](D& d) { return d.memoryList(); }},

        // Read replies the program never asks for, decoded all the same.
        {"LP,R", [](D& d) { return d.decimalOption(&M::setHcMode, &M::setChange_HCMode); }},
        {"AM,R", [](D& d) { return d.decimalOption(&M::setStelTwaOnOff, &M::setChange_StelTwaOnOff); }},
        {"UQ,R", [](D& d) { return d.decimalOption(&M::setautoBackLight, &M::setChange_autoBackLight); }},
        {"AT,R", [](D& d) { return d.decimalOption(&M::setAlarmO2, &M::setChange_AlarmO2); }},
        {"AS,R", [](D& d) { return d.gasValues(&M::setStel, &M::setChange_Stel, M::Member::Stel); }},
        {"AW,R", [](D& d) { return d.gasValues(&M::setTwa, &M::setChange_Twa, M::Member::Twa); }},
        {"WB,R", [](D& d) { return d.barHoleSettings(); }},
        {"UZ,R", [](D& d) { return d.gasSwitches(false); }},
        {"AO,R", [](D& d) { return d.gasSwitches(true); }},
        {"LS,R", [](D& d) { return d.lineItem(0, true); }},
        {"LI,R", [](D& d) { return d.lineItemAt(); }, Names::Entry},
        {"SZ,R", [](D& d) { return d.calibrationFields(); }},
        {"S1,R", [](D& d) { return d.calibrationFields(); }},
        {"UG,R", accepted},
        {"BP,R", accepted},
    };
    static_assert(distinctCodes(rules), "a reply code has one handler");

    const std::string_view key(code.constData(), size_t(code.size()));
    for (const ReplyRule& rule : rules) {
        if (rule.code == key)
            return &rule;
    }
    return nullptr;
}

bool LinkReplyDecoder::romNumber()
{
    const auto rom = decimalInteger<qint32>(tok(0));
    if (!rom)
        return false;
    m_.setRomNumber(*rom);
    return true;
}

std::optional<QString> LinkReplyDecoder::ownId(int first, ReplyRefusal::Text text)
{
    // Cut short: ParseReply tells which text the cut came in.
    if (!whole_)
        return std::nullopt;
    if (wholeFields_.size() > first + 1) {
        const WholeField& from = wholeFields_.at(first);
        const WholeField& last = wholeFields_.constLast();
        const QByteArray id = whole_->mid(from.at, last.at + last.bytes.size() - from.at);
        ReplyRefusal why;
        why.kind = ReplyRefusal::Kind::SeparatorInText;
        why.text = text;
        why.separator = id.contains(',') ? ',' : LinkFrame::CR;
        refusal_ = why;
        return std::nullopt;
    }
    // The model's setters take the blanks around it, as the logs' IDs lose
    // theirs.
    return modMain::InstrumentText(wholeFields_.value(first).bytes);
}

bool LinkReplyDecoder::identity(TextSetter set, FlagSetter clear, ReplyRefusal::Text text)
{
    const std::optional<QString> id = ownId(0, text);
    if (!id)
        return false;
    (m_.*set)(*id);
    (m_.*clear)(false);
    return true;
}

bool LinkReplyDecoder::sumNumber()
{
    if (!isHexField(tok(0)))
        return false;
    m_.setSUM(text(tok(0)));
    return true;
}

bool LinkReplyDecoder::specType()
{
    m_.setSpecType(text(tok(0)));
    m_.setChange_SpecType(false);
    return tok(0) == "0" || tok(0) == "1";
}

bool LinkReplyDecoder::flowLevel()
{
    const auto level = hexInt32(tok(0));
    if (!level)
        return false;
    m_.setFlowLevel(*level);
    m_.setChange_FlowLevel(false);
    return true;
}

bool LinkReplyDecoder::bumpLimit()
{
    if (!isHexField(tok(0)))
        return true;
    const auto limit = hexInt16(tok(0));
    if (!limit)
        return false;
    m_.setBumpLimit(*limit);
    m_.setChange_BumpLimit(false);
    return true;
}

bool LinkReplyDecoder::ackNoted()
{
    link_.ackFlag_ = result_ == LinkFrame::ACK;
    return true;
}

// Writes whose reply carries no value to compare: the instrument's NAK (or
// its busy mark) is all that tells a refused write from a taken one.
bool LinkReplyDecoder::notRefused()
{
    return result_ != LinkFrame::NAK && result_ != LinkFrame::SUB;
}

bool LinkReplyDecoder::clockEcho()
{
    if (frame_ == link_.transport_.lastFrame())
        return true;
    log(ResponseErrorText);
    return false;
}

bool LinkReplyDecoder::identityCompare(TextGetter get)
{
    // Read back as the read of it takes it.
    const QString echoed = modMain::InstrumentText(whole_ ? wholeFields_.value(0).bytes : tok(0));
    return modMain::TrimBlanks(echoed) == modMain::TrimBlanks((m_.*get)());
}

bool LinkReplyDecoder::specTypeCompare()
{
    return text(tok(0)) == m_.SpecType();
}

bool LinkReplyDecoder::gasValuesEcho()
{
    return count() == 5 && isValueField(tok(0));
}

bool LinkReplyDecoder::flowLevelCompare()
{
    const auto level = hexInt32(tok(0));
    return level && *level == m_.FlowLevel();
}

bool LinkReplyDecoder::gasSwitchesEcho()
{
    if (tok(0).size() == 4)
        return true;
    log(ResponseErrorText);
    return false;
}

bool LinkReplyDecoder::lineItemAt()
{
    const auto index = hexInt16(tok(0));
    if (index)
        lineItem(*index, false);
    return true; // counted as good before anything is converted
}

bool LinkReplyDecoder::calibrationFields()
{
    if (count() == 4)
        return true;
    log(FormatErrorText);
    return false;
}

bool LinkReplyDecoder::decimalOption(Setter16 set, FlagSetter clear)
{
    const auto value = decimalInteger<qint16>(tok(0));
    if (!value)
        return false;
    (m_.*set)(*value);
    (m_.*clear)(false);
    return true;
}

bool LinkReplyDecoder::hexOption(Setter16 set, FlagSetter clear)
{
    const auto value = hexInt16(tok(0));
    if (!value)
        return false;
    (m_.*set)(*value);
    (m_.*clear)(false);
    return true;
}

bool LinkReplyDecoder::switchOption(Setter16 set, FlagSetter clear)
{
    if (!isDecimalField(tok(0)))
        return false;
    (m_.*set)(tok(0).startsWith('1') ? 1 : 0);
    (m_.*clear)(false);
    return true;
}

bool LinkReplyDecoder::gasValues(GasSetter set, GasFlagSetter clear, clsInstrument::Member level)
{
    if (count() != 5 || !isValueField(tok(0)))
        return false;
    (m_.*set)(0, modGasCommon::TextToValue(text(tok(0))));
    (m_.*clear)(0, false);
    // Every gas's field is kept as it came, for the upload to write back; one
    // that is no value of the write's width is not kept.
    for (int gas = 0; gas < 5; ++gas) {
        const QByteArray field = tok(gas);
        const bool keep = isValueField(field) && field.size() <= LevelFieldWidth;
        m_.setLevelAsRead(level, gas, keep ? text(field) : QString());
    }
    return true;
}

bool LinkReplyDecoder::listEntry(bool station)
{
    // Cut short: ParseReply tells which text the cut came in.
    if (!whole_)
        return false;
    const QByteArray first = wholeFields_.value(0).bytes;
    if (station && first == "****") {
        const std::optional<QString> id = ownId(1, ReplyRefusal::Text::StationId);
        if (!id)
            return false;
        m_.setStationID(*id);
        m_.setChange_StationID(false);
        return true;
    }
    // The answer to the read of the user's own ID, which names no entry, is
    // that ID whatever it holds; without that request (a reply on its own)
    // one field alone is.
    const TextRead asked = textRead(link_.transport_.lastFrame());
    const bool ownUser = asked.text == ReplyRefusal::Text::UserId
        || (asked.text != ReplyRefusal::Text::UserListEntry && wholeFields_.size() == 1);
    if (!station && ownUser) {
        const std::optional<QString> id = ownId(0, ReplyRefusal::Text::UserId);
        if (!id)
            return false;
        m_.setUserID(*id);
        m_.setChange_UserID(false);
        return true;
    }
    if (!isHexField(first))
        return false;
    const auto index = hexInt16(first);
    if (!index)
        return false;
    // An entry is the rest of the answer as it came, blanks and all; one that
    // holds separators comes back with commas between its fields, as the
    // list files are read. Entries beyond the list are not stored; the model
    // ignores them.
    QList<QByteArray> parts;
    for (qsizetype n = 1; n < wholeFields_.size(); ++n)
        parts.append(wholeFields_.at(n).bytes);
    const QString entry = modMain::InstrumentText(parts.join(','));
    if (station) {
        m_.setStationList(*index, entry);
        m_.setChange_StationList(*index, false);
    } else {
        m_.setUserList(*index, entry);
        m_.setChange_UserList(*index, false);
    }
    return true;
}

bool LinkReplyDecoder::clock()
{
    const QByteArray field = tok(0);
    if (field.size() != 12)
        return false;
    std::optional<double> moment;
    bool digits = true;
    for (const char c : field)
        digits = digits && c >= '0' && c <= '9';
    if (digits) {
        const auto pair = [&field](int i) { return field.mid(i * 2, 2).toInt(); };
        moment = OleDate::make(2000 + pair(0), pair(1), pair(2), pair(3), pair(4), pair(5));
    }
    if (!moment) {
        m_.setFailLine(QStringLiteral("HC,R"));
        log(QStringLiteral("<<< improper date at HC >>> ") + text(field));
        return false;
    }
    m_.setSysDate(*moment);
    m_.setSysDateOffset(OleDate::now() - *moment);
    return true;
}

bool LinkReplyDecoder::gasList()
{
    if (count() != 5) {
        log(FormatErrorText);
        return false;
    }
    for (const QByteArray& token : tokens_) {
        if (token.size() != modGasCommon::GasDescriptorLength)
            return false;
    }
    if (!modGasCommon::SetGasDescriptor(text(tok(0)), m_, 0))
        return false;
    m_.setChange_GasEnable(0, false);
    return true;
}

bool LinkReplyDecoder::analogValues()
{
    for (int n = 0; n < 8; ++n) {
        if (!isHexField(tok(n)))
            continue;
        const auto value = hexInt16(tok(n));
        if (!value)
            return false;
        m_.setAnalogValue(n, *value);
    }
    if (isHexField(tok(8))) {
        const auto value = modHexSingle::HexToSingle(text(tok(8)));
        if (!value)
            return false;
        m_.setAdrealValue(*value);
    }
    return true;
}

bool LinkReplyDecoder::rangedField(int token, int highest, Setter16 set, FlagSetter clear)
{
    const auto value = decimalInteger<qint16>(tok(token));
    if (!value)
        return false;
    // A value outside its range leaves the member as it was.
    if (*value >= 0 && *value <= highest) {
        (m_.*set)(*value);
        (m_.*clear)(false);
    }
    return true;
}

bool LinkReplyDecoder::bumpSettings()
{
    using M = clsInstrument;
    if (count() != 4)
        return false;
    return rangedField(0, 3, &M::setBumpTime, &M::setChange_BumpTime)
        && rangedField(1, 4, &M::setBumpThreshold, &M::setChange_BumpThreshold)
        && rangedField(2, 1, &M::setBumpFailCalTime, &M::setChange_BumpFailCalTime)
        && rangedField(3, 1, &M::setBumpFailAfter, &M::setChange_BumpFailAfter);
}

bool LinkReplyDecoder::bumpLimitDecimal(Setter16 set, FlagSetter clear, bool asSwitch)
{
    if (!isDecimalField(tok(0)))
        return true; // left as it was, the reply still counts
    if (asSwitch) {
        (m_.*set)(tok(0).startsWith('1') ? 1 : 0);
    } else {
        const auto value = decimalInteger<qint16>(tok(0));
        if (!value)
            return false;
        (m_.*set)(*value);
    }
    (m_.*clear)(false);
    return true;
}

bool LinkReplyDecoder::history(bool bump)
{
    constexpr int FieldLength = 22;
    if (count() != 5)
        return false;
    if (!bump) {
        historyField(0, tok(0), false);
        return tok(0).size() == FieldLength;
    }
    for (int gas = 0; gas < 5; ++gas)
        historyField(gas, tok(gas), true);
    return tok(4).size() == FieldLength;
}

void LinkReplyDecoder::historyField(int gas, const QByteArray& field, bool bump)
{
    if (field.size() != 22)
        return;
    const auto pairs = [&field](int first) -> std::optional<std::array<int, 3>> {
        std::array<int, 3> values{};
        for (int i = 0; i < 3; ++i) {
            const auto value = decimalInteger<qint16>(field.mid(first + i * 2, 2));
            if (!value)
                return std::nullopt;
            values[size_t(i)] = *value;
        }
        return values;
    };
    const auto getDate = bump ? &clsInstrument::BumpDates : &clsInstrument::CalibDate;
    const auto setDate = bump ? &clsInstrument::setBumpDates : &clsInstrument::setCalibDate;

    if (const auto date = pairs(0)) {
        // Calendar arithmetic: a month above 12 or a day past the month's end
        // carries into the next year or month.
        const QDate day = QDate(2000 + (*date)[0], 1, 1).addMonths((*date)[1] - 1).addDays((*date)[2] - 1);
        (m_.*setDate)(gas, OleDate::fromDateTime(QDateTime(day, QTime(0, 0), Qt::UTC)));
    }
    if (const auto time = pairs(6)) {
        const double seconds = (*time)[0] * 3600.0 + (*time)[1] * 60.0 + (*time)[2];
        (m_.*setDate)(gas, (m_.*getDate)(gas) + seconds / 86400.0);
    }

    const char* failMark = bump ? "FAIL" : "-";
    const auto reading = [failMark](const QByteArray& part) -> float {
        if (part.contains(failMark))
            return clsInstrument::NoData;
        const auto value = decimalSingle(part);
        return value ? *value : clsInstrument::NoData;
    };
    const float first = reading(field.mid(12, 5));
    const float second = reading(field.mid(17, 5));
    if (bump) {
        m_.setBumpResult(gas, first);
        m_.setBumpConcentration(gas, second);
    } else {
        m_.setCalibBefore(gas, first);
        m_.setCalibAfter(gas, second);
    }
}

bool LinkReplyDecoder::liveReadings()
{
    for (int n = 0; n < 5; ++n) {
        if (const auto value = decimalSingle(tok(n)))
            m_.setLimitValue(n, *value);
    }
    emit link_.Densty(m_.LimitValue(0), m_.LimitValue(1), m_.LimitValue(2), m_.LimitValue(3), m_.LimitValue(4));
    // An answer after the readings had stopped comes from whatever instrument
    // is at the line now: it is probed, and connects as a new one.
    if (link_.presence_.readingAnswered() && link_.linkState_ == uclHlif::StateNone)
        link_.probeAnew();
    return true;
}

bool LinkReplyDecoder::probe()
{
    if (!frame_.contains("MV-4820"))
        return false;
    if (link_.linkState_ != uclHlif::StateConnected) {
        link_.linkState_ = uclHlif::StateConnected;
        link_.probeUntilAnswered_ = false;
        ++link_.connectionNumber_;
        link_.presence_.back();
        emit link_.OnConnect();
        log(modMain::LoadResText(TextConnectFinished));
    }
    return true;
}

bool LinkReplyDecoder::ackTested()
{
    if (result_ == LinkFrame::ACK)
        return true;
    log(ResponseErrorText);
    return false;
}

bool LinkReplyDecoder::zeroCheck()
{
    const QByteArray result = trimBlanks(tok(0));
    if (result.size() == 5) {
        link_.zeroResult_ = text(result);
        return true;
    }
    if (result_ == LinkFrame::SUB) {
        link_.zeroResult_.clear();
        return true;
    }
    log(ResponseErrorText);
    return false;
}

bool LinkReplyDecoder::spanResult()
{
    const QByteArray result = trimBlanks(tok(0));
    link_.spanResult_ = result.size() == 5 ? text(result) : QString();
    return true;
}

bool LinkReplyDecoder::decimalCompare(Getter16 get)
{
    const auto value = decimalInteger<qint16>(tok(0));
    return value && *value == (m_.*get)();
}

bool LinkReplyDecoder::hexCompare(Getter16 get)
{
    const auto value = hexInt16(tok(0));
    return value && *value == (m_.*get)();
}

bool LinkReplyDecoder::switchCompare(Getter16 get)
{
    if (!isDecimalField(tok(0)))
        return false;
    return trimBlanks(tok(0)) == ((m_.*get)() != 0 ? "1" : "0");
}

bool LinkReplyDecoder::barHoleSettings()
{
    using M = clsInstrument;
    if (count() != 3) {
        log(FormatErrorText);
        return false;
    }
    return rangedField(0, 1, &M::setLcBhMode, &M::setChange_LcBhMode)
        && rangedField(1, 2, &M::setBhTime, &M::setChange_BhTime)
        && rangedField(2, 1, &M::setLcBuzzer, &M::setChange_LcBuzzer);
}

bool LinkReplyDecoder::gasSwitches(bool overScale)
{
    const QByteArray field = tok(0);
    if (field.size() != 4) {
        log(FormatErrorText);
        return false;
    }
    bool allDigits = true;
    for (int k = 0; k < 4; ++k) {
        const char c = field.at(k);
        if (c < '0' || c > '9') {
            allDigits = false;
            continue;
        }
        const qint16 on = c == '1' ? 1 : 0;
        if (overScale) {
            m_.setOverScale(k, on);
            m_.setChange_OverScale(k, false);
        } else {
            m_.setZero(k, on);
            m_.setChange_Zero(k, false);
        }
    }
    return allDigits;
}

bool LinkReplyDecoder::lineItem(int index, bool selected)
{
    // An entry beyond the library is a reply the link cannot place.
    if (index < 0 || index >= (selected ? InstrumentData::LineSetCount : InstrumentData::LineItemCount))
        return false;
    // Stored in order; the first field that does not convert ends the
    // decoding, with what was stored before kept.
    if (selected)
        m_.setLS_Name(index, text(tok(1)));
    else
        m_.setLI_Name(index, text(tok(1)));
    const auto fullScale = decimalSingle(tok(2));
    if (!fullScale)
        return false;
    selected ? m_.setLS_FullScale(index, *fullScale) : m_.setLI_FullScale(index, *fullScale);
    const auto digit = decimalSingle(tok(3));
    if (!digit)
        return false;
    const auto point = qint16(modGasCommon::DecimalsOf(text(tok(3))));
    if (selected) {
        m_.setLS_Digit(index, *digit);
        m_.setLS_Point(index, point);
        m_.setLS_Unit(index, text(tok(4)));
    } else {
        m_.setLI_Digit(index, *digit);
        m_.setLI_Point(index, point);
        m_.setLI_Unit(index, text(tok(4)));
    }
    const auto elemVol = hexInt32(tok(5));
    if (!elemVol)
        return false;
    selected ? m_.setLS_elem_vol(index, *elemVol) : m_.setLI_elem_vol(index, static_cast<qint16>(*elemVol));
    const auto ratio = modHexSingle::HexToSingle(text(tok(6)));
    if (!ratio)
        return false;
    if (selected) {
        m_.setLS_Ratio(index, *ratio);
        m_.setChange_LSData(index, false);
    } else {
        m_.setLI_Ratio(index, *ratio);
    }
    return true;
}

bool LinkReplyDecoder::memoryList()
{
    if (!isDecimalField(tok(1)) || tok(3).isEmpty())
        return true;
    if (const auto block = decimalInteger<qint32>(tok(1)))
        link_.collectDumpLines(*block, tok(3));
    return true;
}

// ---------------------------------------------------------------------------
// Which reply answers which request

namespace {

// The entry a request or a reply names, as the reply table says its code
// names one; empty when it names none. A read request names it alone.
QByteArray namedEntry(Names names, const QList<QByteArray>& tokens, bool readRequest)
{
    if (names == Names::Nothing || tokens.isEmpty())
        return {};
    const QByteArray& first = tokens.constFirst();
    if (names == Names::EntryOrOwnId && first == "****")
        return first;
    if (first.size() != 4 || !isHexField(first))
        return {};
    if (names == Names::Entry && tokens.size() < 2 && !readRequest)
        return {};
    return first.toUpper();
}

// The refusal of an answer to a text read that a byte inside the text cut
// short; none for any other frame.
std::optional<ReplyRefusal> cutShort(const QByteArray& frame, const QByteArray& request)
{
    if (!cutTextAnswer(frame, request))
        return std::nullopt;
    const TextRead read = textRead(request);
    ReplyRefusal why;
    why.kind = ReplyRefusal::Kind::FrameEndInText;
    why.code = ReplyFields::of(request).code;
    why.text = read.text;
    why.entry = read.entry;
    return why;
}

} // namespace

bool uclHlif::answersLastFrame(const QByteArray& frame) const
{
    // Cut short by a byte inside the text it answers with: the parser
    // refuses it and says so, as it comes so each time.
    if (cutTextAnswer(frame, transport_.lastFrame()))
        return true;
    const ReplyFields::Text got = ReplyFields::of(frame);
    const ReplyFields::Text sent = ReplyFields::of(transport_.lastFrame());
    // A frame without a readable code is the parser's to refuse.
    if (!readableCode(got.code) || !readableCode(sent.code))
        return true;
    if (got.code != sent.code)
        return false;
    const QList<QByteArray> gotTokens = split(got.fields);
    // So is a reply that carries nothing but its result (a write's NAK).
    if (gotTokens.isEmpty())
        return true;
    // A late answer to the entry before has the same code: only the entry it
    // names tells it apart.
    const ReplyRule* rule = LinkReplyDecoder::ruleFor(sent.code);
    const Names names = rule ? rule->names : Names::Nothing;
    const bool readRequest = sent.code.endsWith('R');
    return namedEntry(names, split(sent.fields), readRequest) == namedEntry(names, gotTokens, false);
}

// ---------------------------------------------------------------------------

clsInstrument& uclHlif::model()
{
    return instrument_ ? *instrument_ : *scratchModel_;
}

bool uclHlif::ParseReply(QByteArray& frame)
{
    lastReply_ = frame;
    if (frame.size() < 3)
        return false;
    if (frame.size() < MinimumReplyLength) {
        writeSerialLog(FormatErrorText);
        if (const std::optional<ReplyRefusal> cut = cutShort(frame, transport_.lastFrame()))
            noteRefusal(*cut);
        return false;
    }
    const char resultChar = frame.at(10);
    // The texts the answer holds are read from what came, before a byte of
    // it is dropped.
    const std::optional<QByteArray> whole = ReplyFields::wholeFields(frame);
    frame.replace(LinkFrame::CR, ',');
    lastReply_ = frame;

    const ReplyFields::Text reply = ReplyFields::of(frame);
    LinkReplyDecoder decoder(*this, frame, resultChar, reply.fields, whole);
    if (decoder.decode(reply.code)) {
        // A refusal that asking again cured tells nothing of what fails later.
        lastRefusal_ = {};
        return true;
    }
    if (const std::optional<ReplyRefusal> cut = cutShort(frame, transport_.lastFrame())) {
        noteRefusal(*cut);
        return false;
    }
    ReplyRefusal refusal = decoder.refusal().value_or(ReplyRefusal{});
    if (refusal.kind == ReplyRefusal::Kind::None)
        refusal.kind = resultChar == LinkFrame::NAK ? ReplyRefusal::Kind::Nak : ReplyRefusal::Kind::Fields;
    refusal.code = reply.code;
    noteRefusal(refusal);
    return false;
}

void uclHlif::noteRefusal(const ReplyRefusal& refusal)
{
    // Said once per exchange: the resends of the same command add nothing.
    if (refusal == lastRefusal_)
        return;
    lastRefusal_ = refusal;
    writeSerialLog(QStringLiteral("<<< %1 >>> %2").arg(refusal.logText(), LinkFrame::showControlChars(lastReply_)));
}

// ---------------------------------------------------------------------------
// Memory list

void uclHlif::collectDumpLines(qint64 block, const QByteArray& hexDigits)
{
    constexpr int LineDigits = 32;
    qint64 k = 0;
    for (qsizetype at = 0; at < hexDigits.size(); at += LineDigits, ++k) {
        QByteArray line = hexDigits.mid(at, LineDigits);
        const bool last = line.size() < LineDigits;
        line = line.leftJustified(LineDigits, 'F');
        dumpLineHex_[size_t(dumpLineCount_)] = line;
        dumpLineAddress_[size_t(dumpLineCount_)] = (block - 1) * 128 + k * 16;
        if (++dumpLineCount_ >= 16) {
            writeDumpLines();
            dumpLineCount_ = 0;
        }
        if (last)
            break;
    }
}

namespace {

QString hexDumpLine(const QByteArray& digits)
{
    QString bytes;
    QString chars;
    for (int i = 0; i < 16; ++i) {
        const QByteArray pair = digits.mid(i * 2, 2).toUpper();
        bool ok = false;
        const int value = pair.toInt(&ok, 16);
        const int code = ok ? value : 0;
        bytes += QString::fromLatin1(pair.leftJustified(2, '0')) + QLatin1Char(' ');
        if (i == 7)
            bytes += QLatin1Char(' ');
        chars += (code < 32 || code > 126) ? QLatin1Char('.') : QChar(code);
    }
    return bytes + QStringLiteral("  ") + chars;
}

QString address6(qint64 address)
{
    return QStringLiteral("%1").arg(quint64(address) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void uclHlif::writeDumpListLine(const QString& line)
{
    if (dumpListFile_ && dumpListFile_->isOpen())
        dumpListFile_->write(line.toLatin1() + "\r\n");
}

void uclHlif::writeDumpLines()
{
    if (dumpListFile_ && dumpListFile_->isOpen()) {
        writeDumpListLine(QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   "));
        writeDumpListLine(QString(74, QLatin1Char('-')));
        for (int i = 0; i < 16; ++i)
            writeDumpListLine(address6(dumpLineAddress_[size_t(i)]) + QLatin1Char(' ')
                              + hexDumpLine(dumpLineHex_[size_t(i)]));
        writeDumpListLine(QString());
    }
    emit DumpMessage(QStringLiteral("Get Dump ") + address6(dumpLineAddress_[0]) + QLatin1Char('-')
                     + address6(dumpLineAddress_[15] + 15));
}
