/*
 * Turns the fields of one instrument reply into changes of the model, or compares them with it, as
 * the reply code demands. decode() looks the code up in one table of handlers. A read's handler
 * converts its field, stores it through a setter passed as a member pointer and as a rule clears
 * the matching change flag; a write's handler tests the echo or the result character. False means
 * the reply was not accepted. Outcomes for the caller, such as an acknowledgement or an answered
 * probe, go into news_, and the reason for refusing a text into refusal_.
 */
#include "link/LinkReplyDecoder.h"

#include "common/GasCommon.h"
#include "common/SharedFunctions.h"
#include "link/LinkFrame.h"
#include "link/ReplyFields.h"
#include "link/ReplyValues.h"
#include "link/SerialLog.h"
#include "platform/OleDate.h"

#include <QDate>

#include <array>
#include <string_view>

namespace {

using LinkFrame::isDecimalField;
using LinkFrame::isHexField;
using LinkFrame::isValueField;
using ReplyFields::split;
using ReplyValues::decimalInteger;
using ReplyValues::decimalSingle;
using ReplyValues::hexInt16;
using ReplyValues::hexInt32;
using ReplyValues::trimBlanks;

// Characters of one gas's level field in a write.
constexpr int LevelFieldWidth = 5;
const QString FormatErrorText = QStringLiteral("<<< Format error >>>");
const QString ResponseErrorText = QStringLiteral("<<< Response error >>>");

// Latin-1 gives one character per byte whatever the code, so widths counted in bytes hold for the
// text as well.
QString text(const QByteArray& field)
{
    return QString::fromLatin1(field);
}

// Compares each pair of rules once, at compile time. The static_assert in ruleFor() relies on it:
// the search there stops at the first match, so a second rule for the same code would never run.
template <typename Rule, size_t N>
constexpr bool distinctCodes(const Rule (&rules)[N])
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

// A reply code, the decoder's handler of it and what it names of its request.
struct LinkReplyDecoder::Rule {
    std::string_view code;
    // A plain function pointer, which a lambda without captures converts to. The decoder comes in
    // as an argument because the table is static and shared by all decoders.
    bool (*decode)(LinkReplyDecoder&);
    Names names = Names::Nothing;
};

// Tells from the request which text its reply should carry, and for a list the entry asked for. A
// request that asks for no text gives an empty TextRead. listEntry() uses this to tell the user's
// own ID from a list entry.
LinkReplyDecoder::TextRead LinkReplyDecoder::textRead(const QByteArray& request)
{
    using T = ReplyRefusal::Text;
    const ReplyFields::Text sent = ReplyFields::of(request);
    const QList<QByteArray> fields = split(sent.fields);
    const QByteArray first = fields.value(0);
    // Exactly four hexadecimal digits name an entry: "001A" is entry 26. "****" has the length but
    // fails the digit test, so it can stand for the own station ID. The -1 is not handed out,
    // since the entry is used only where names is true.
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

// The fields as every reply's are split (a comma or a CR between two, an
// empty one no field), each with every byte it holds.
QList<LinkReplyDecoder::WholeField> LinkReplyDecoder::splitWhole(const QByteArray& fields)
{
    QList<WholeField> out;
    qsizetype begin = 0;
    // Runs one step past the last byte so that the end of the data closes the last field; the size
    // test before at() covers that step. "ab,,c" gives "ab" at 0 and "c" at 4, the empty field
    // between them being dropped.
    for (qsizetype i = 0; i <= fields.size(); ++i) {
        if (i < fields.size() && fields.at(i) != ',' && fields.at(i) != LinkFrame::CR)
            continue;
        if (i > begin)
            out.append({fields.mid(begin, i - begin), begin});
        begin = i + 1;
    }
    return out;
}

// The reply is split twice. tokens_ serves the numbers and switches; wholeFields_ serves the
// texts, where each byte and its position count. Without whole the second list is empty, which
// looks like a reply without fields, so a handler that reads texts from it must test whole_ first.
LinkReplyDecoder::LinkReplyDecoder(clsInstrument& model, const QByteArray& request, const QByteArray& frame,
                                   char resultChar, const QByteArray& fields, const std::optional<QByteArray>& whole)
    : m_(model)
    , request_(request)
    , frame_(frame)
    , result_(resultChar)
    , tokens_(split(fields))
    , whole_(whole)
    , wholeFields_(whole ? splitWhole(*whole) : QList<WholeField>())
{
}

// A code found in the table is judged by its handler alone. Of the others only the Y codes pass:
// "YC,R" is accepted, "YX,R" is not. The length is tested before at() reads the characters.
bool LinkReplyDecoder::decode(const QByteArray& code)
{
    if (const Rule* rule = ruleFor(code))
        return rule->decode(*this);
    // The status replies YA to YV carry nothing the program keeps.
    return code.size() == 4 && code.at(0) == 'Y' && code.at(1) >= 'A' && code.at(1) <= 'V' && code.endsWith(",R");
}

const LinkReplyDecoder::Rule* LinkReplyDecoder::ruleFor(const QByteArray& code)
{
    using M = clsInstrument;
    using D = LinkReplyDecoder;
    using Text = ReplyRefusal::Text;
    // Static, so the pointer returned stays valid after the call. A rule without a third value
    // names nothing of its request. Read and write of one setting are separate rules, told apart
    // by the letter after the comma.
    static constexpr Rule rules[] = {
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

    // A view of the code's own bytes, used only within this call. The comparison covers the length
    // too, so a code cut short or with bytes added matches no rule.
    const std::string_view key(code.constData(), size_t(code.size()));
    for (const Rule& rule : rules) {
        if (rule.code == key)
            return &rule;
    }
    return nullptr;
}

// Answers from the same table without running the handler. An unknown code gives Nothing, just as
// a rule that names nothing does.
LinkReplyDecoder::Names LinkReplyDecoder::namesOf(const QByteArray& code)
{
    const Rule* rule = ruleFor(code);
    return rule ? rule->names : Names::Nothing;
}

void LinkReplyDecoder::log(const QString& line)
{
    SerialLog::writeLine(line);
}

bool LinkReplyDecoder::romNumber()
{
    const auto rom = decimalInteger<qint32>(tok(0));
    if (!rom)
        return false;
    m_.setRomNumber(*rom);
    return true;
}

// Takes the text that starts at field number first and should be the last of the reply. A further
// field means the text itself held a separator, so it is refused with the reason in refusal_
// rather than stored in part. "AB,CD" is refused, while "AB," passes as "AB" because an empty
// field is dropped. A missing field gives an empty ID, not a failure.
std::optional<QString> LinkReplyDecoder::ownId(int first, ReplyRefusal::Text text)
{
    // Cut short: ParseReply tells which text the cut came in.
    if (!whole_)
        return std::nullopt;
    if (wholeFields_.size() > first + 1) {
        const WholeField& from = wholeFields_.at(first);
        const WholeField& last = wholeFields_.constLast();
        // Cuts the text out of the reply with its separators, from the start of its first field to
        // the end of the last. For "AB,CD" these lie at 0 and 3, so the length is 3 + 2 - 0 = 5.
        const QByteArray id = whole_->mid(from.at, last.at + last.bytes.size() - from.at);
        ReplyRefusal why;
        why.kind = ReplyRefusal::Kind::SeparatorInText;
        why.text = text;
        // Fields are split at a comma or a CR only, so without a comma it was a CR. With both in
        // the text, the comma is the one reported.
        why.separator = id.contains(',') ? ',' : LinkFrame::CR;
        refusal_ = why;
        return std::nullopt;
    }
    // The model's setters take the blanks around it, as the logs' IDs lose
    // theirs.
    return modMain::InstrumentText(wholeFields_.value(first).bytes);
}

// Shared by the two numbers kept as text. The model and its change flag are touched only once
// ownId() has delivered, so a refused reply leaves both as they were.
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
    // Stored before it is judged: the return value alone tells whether the field was "0" or "1".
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
    // A field that is not hexadecimal leaves the limit and its flag as they were, yet the reply
    // counts as answered. Only hexadecimal digits that hexInt16() cannot convert make it fail.
    if (!isHexField(tok(0)))
        return true;
    const auto limit = hexInt16(tok(0));
    if (!limit)
        return false;
    m_.setBumpLimit(*limit);
    m_.setChange_BumpLimit(false);
    return true;
}

// Accepts the reply whatever its result character is and passes on in news_ whether it was an ACK.
// ackTested() differs in that anything but an ACK fails the reply and is logged.
bool LinkReplyDecoder::ackNoted()
{
    news_.ack = result_ == LinkFrame::ACK;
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
    // The instrument must send the request back byte for byte, checksum and terminator included,
    // so no field is converted here.
    if (frame_ == request_)
        return true;
    log(ResponseErrorText);
    return false;
}

bool LinkReplyDecoder::identityCompare(TextGetter get)
{
    // Read back as the read of it takes it.
    const QString echoed = modMain::InstrumentText(whole_ ? wholeFields_.value(0).bytes : tok(0));
    // Blanks around the number are taken off on both sides, so padding in the echo or in the model
    // is no mismatch.
    return modMain::TrimBlanks(echoed) == modMain::TrimBlanks((m_.*get)());
}

bool LinkReplyDecoder::specTypeCompare()
{
    return text(tok(0)) == m_.SpecType();
}

bool LinkReplyDecoder::gasValuesEcho()
{
    // Checks the form only: five fields, the first of them a decimal or "*****". The values are
    // not compared with the model.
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
    // The result of lineItem() is not used: an entry stored only in part, or one beyond the
    // library, still leaves the reply good.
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

// The value is converted first; on failure neither the setting nor its change flag is touched.
// hexOption() works the same way but reads the digits in base 16, so a setting must be listed with
// the one that matches its field: "10" is ten here and sixteen there.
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

// The field must be decimal, but then its first byte alone decides: "1" and "10" give 1, "0" and
// "+1" give 0.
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
    // Only the first field has to be a value for the reply to count, and it is the only one stored
    // as a number, for gas 0. The other four are just kept as text below.
    if (count() != 5 || !isValueField(tok(0)))
        return false;
    (m_.*set)(0, modGasCommon::TextToValue(text(tok(0))));
    (m_.*clear)(0, false);
    // Every gas's field is kept as it came, for the upload to write back; one
    // that is no value of the write's width is not kept.
    for (int gas = 0; gas < 5; ++gas) {
        const QByteArray field = tok(gas);
        // "12.50" has five characters and is kept, as is "*****"; "100.25" has six and is not. A
        // field not kept is handed on as an empty text instead of being skipped, so that no text
        // of an earlier read is left in its place.
        const bool keep = isValueField(field) && field.size() <= LevelFieldWidth;
        m_.setLevelAsRead(level, gas, keep ? text(field) : QString());
    }
    return true;
}

// Sorts three kinds of answer, in this order: the own station ID after "****", the user's own ID,
// and a list entry led by its hexadecimal index. The first two go through ownId(), which refuses
// separators; a list entry may hold them.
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
    const TextRead asked = textRead(request_);
    const bool ownUser = asked.text == ReplyRefusal::Text::UserId
        || (asked.text != ReplyRefusal::Text::UserListEntry && wholeFields_.size() == 1);
    // This has to come before the test for an index: an own ID of "1234" consists of hexadecimal
    // digits and would otherwise be stored as an empty list entry.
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
    // Starts at 1 because field 0 is the index. "001A,Pump,North" makes entry 26 "Pump,North", and
    // a CR in place of the second comma gives the same. An index with nothing after it stores an
    // empty entry.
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
    // Another length fails without a log line or a fail mark; those are only for twelve bytes that
    // make no date.
    if (field.size() != 12)
        return false;
    std::optional<double> moment;
    bool digits = true;
    for (const char c : field)
        digits = digits && c >= '0' && c <= '9';
    if (digits) {
        // Two digits each for year, month, day, hour, minute and second. pair(3) takes bytes 6 and
        // 7, the hour. Years count from 2000, so "07" is 2007.
        const auto pair = [&field](int i) { return field.mid(i * 2, 2).toInt(); };
        moment = OleDate::make(2000 + pair(0), pair(1), pair(2), pair(3), pair(4), pair(5));
    }
    // Empty either because a byte was no digit or because make() gave no moment for the numbers.
    if (!moment) {
        m_.setFailLine(QStringLiteral("HC,R"));
        log(QStringLiteral("<<< improper date at HC >>> ") + text(field));
        return false;
    }
    m_.setSysDate(*moment);
    // The offset is the program's clock less the instrument's, in days, so it is positive when the
    // instrument is slow: five minutes behind gives 5 / 1440, about 0.0035.
    m_.setSysDateOffset(OleDate::now() - *moment);
    return true;
}

bool LinkReplyDecoder::gasList()
{
    if (count() != 5) {
        log(FormatErrorText);
        return false;
    }
    // All five descriptors must have the right length before anything is stored, although only the
    // first one goes into the model, as gas 0.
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
    // A field that is not hexadecimal is skipped and its value stays as it was. One that is but
    // does not convert ends the decoding as failed, with the values before it already stored.
    for (int n = 0; n < 8; ++n) {
        if (!isHexField(tok(n)))
            continue;
        const auto value = hexInt16(tok(n));
        if (!value)
            return false;
        m_.setAnalogValue(n, *value);
    }
    // The ninth field is a floating-point number written in hexadecimal, hence the other
    // conversion. It may be missing without failing the reply.
    if (isHexField(tok(8))) {
        const auto value = modHexSingle::HexToSingle(text(tok(8)));
        if (!value)
            return false;
        m_.setAdrealValue(*value);
    }
    return true;
}

// True means that the field converted, not that it was stored. With a highest value of 3, "2" is
// stored and its flag cleared, while "7" changes neither and still returns true.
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
    // The fields are taken from left to right and the first that does not convert stops the rest.
    // Those before it stay stored, so a failed reply can leave the settings changed in part.
    return rangedField(0, 3, &M::setBumpTime, &M::setChange_BumpTime)
        && rangedField(1, 4, &M::setBumpThreshold, &M::setChange_BumpThreshold)
        && rangedField(2, 1, &M::setBumpFailCalTime, &M::setChange_BumpFailCalTime)
        && rangedField(3, 1, &M::setBumpFailAfter, &M::setChange_BumpFailAfter);
}

// Serves three settings, one of them a switch judged by its first byte as in switchOption(). The
// flag is cleared only after a value was stored: both early returns, the accepting and the failing
// one, leave it as it was.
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
    // Five fields are required for both kinds. A calibration reply is read for gas 0 only and
    // judged by the first field's length; a bump reply is read for all five gases and judged by
    // the length of the last.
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

// Splits one record of 22 bytes: date in bytes 0 to 5, time in 6 to 11, first reading in 12 to 16
// and second in 17 to 21. The parts are converted separately, so an unreadable time does not keep
// the readings from being stored. Any other length leaves the model untouched.
void LinkReplyDecoder::historyField(int gas, const QByteArray& field, bool bump)
{
    if (field.size() != 22)
        return;
    // Reads three two-digit numbers from the given byte on, all or none. With first 6 and i 1 it
    // takes bytes 8 and 9, the minutes.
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
    // The member pointers pick the bump or the calibration date, so the steps below are the same
    // for both.
    const auto getDate = bump ? &clsInstrument::BumpDates : &clsInstrument::CalibDate;
    const auto setDate = bump ? &clsInstrument::setBumpDates : &clsInstrument::setCalibDate;

    // Counting on from 1 January makes the carry: month 14 adds 13 months and lands in February of
    // the next year.
    if (const auto date = pairs(0)) {
        // Calendar arithmetic: a month above 12 or a day past the month's end
        // carries into the next year or month.
        const QDate day = QDate(2000 + (*date)[0], 1, 1).addMonths((*date)[1] - 1).addDays((*date)[2] - 1);
        (m_.*setDate)(gas, OleDate::fromDateTime(QDateTime(day, QTime(0, 0), Qt::UTC)));
    }
    // Adds the time to the date held in the model, so it must follow the step that stores the
    // date. The time is a fraction of a day: 12:00:00 is 43200 seconds, or 0.5.
    if (const auto time = pairs(6)) {
        const double seconds = (*time)[0] * 3600.0 + (*time)[1] * 60.0 + (*time)[2];
        (m_.*setDate)(gas, (m_.*getDate)(gas) + seconds / 86400.0);
    }

    const char* failMark = bump ? "FAIL" : "-";
    const auto reading = [failMark](const QByteArray& part) -> float {
        // The mark counts wherever it stands in the five bytes. For a calibration it is the minus
        // sign, so a reading below zero gives NoData too, as does a part that is no number.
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
    // A reading that does not convert leaves the former value in place. The reply is reported as
    // answered even if none converts, since the answer itself shows that the instrument is there.
    for (int n = 0; n < 5; ++n) {
        if (const auto value = decimalSingle(tok(n)))
            m_.setLimitValue(n, *value);
    }
    news_.readingsAnswered = true;
    return true;
}

bool LinkReplyDecoder::probe()
{
    // Searches the whole frame, not a certain field. Without the text the reply fails and news_ is
    // not touched, so no connection is reported.
    if (!frame_.contains("MV-4820"))
        return false;
    news_.probeAnswered = true;
    return true;
}

bool LinkReplyDecoder::ackTested()
{
    if (result_ == LinkFrame::ACK)
        return true;
    log(ResponseErrorText);
    return false;
}

// Three outcomes: a result of five characters is passed on, the SUB mark gives an empty result and
// still counts as an answer, and anything else is logged as an error. The result is tested first,
// so it is taken even when it comes with SUB.
bool LinkReplyDecoder::zeroCheck()
{
    const QByteArray result = trimBlanks(tok(0));
    if (result.size() == 5) {
        news_.zeroResult = text(result);
        return true;
    }
    if (result_ == LinkFrame::SUB) {
        news_.zeroResult = QString();
        return true;
    }
    log(ResponseErrorText);
    return false;
}

bool LinkReplyDecoder::spanResult()
{
    const QByteArray result = trimBlanks(tok(0));
    // A result of any other length becomes an empty text in news_ and the reply still counts, so
    // the caller has to look at the text to learn how the span went.
    news_.spanResult = result.size() == 5 ? text(result) : QString();
    return true;
}

// Compares the echoed number with what the model holds at this moment, so the model must not
// change between the write and its reply. A field that does not convert is a mismatch.
// hexCompare() does the same in base 16.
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
    // Any value but 0 in the model stands for "1". The field is compared as text after trimming,
    // so "01" is a mismatch although it is decimal.
    return trimBlanks(tok(0)) == ((m_.*get)() != 0 ? "1" : "0");
}

bool LinkReplyDecoder::barHoleSettings()
{
    using M = clsInstrument;
    if (count() != 3) {
        log(FormatErrorText);
        return false;
    }
    // As in bumpSettings(), a field that does not convert stops those after it and keeps those
    // before it.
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
    // Each position is one gas. Only '1' is on, the other digits are off, and a character that is
    // no digit leaves its gas alone but fails the reply. "10x1" sets gas 0 on, gas 1 off and gas 3
    // on, keeps gas 2 and returns false.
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

// Fills one entry of either of two sets with the same layout, chosen by selected. Fields 1 to 6
// are used; field 0 is left to the caller, as lineItemAt() takes its index from it.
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
    // Taken from the text and not from the number, because "0.10" and "0.1" are the same once
    // converted.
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
    // Reached only when all fields converted, so an entry cut off earlier keeps its change flag.
    // Only the selected set has a flag to clear here.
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
    // Without a decimal in field 1 or with field 3 empty there is no entry to report. The reply is
    // still good, and news_.memoryList stays as it was; the caller tells the two cases apart by
    // that alone.
    if (!isDecimalField(tok(1)) || tok(3).isEmpty())
        return true;
    if (const auto block = decimalInteger<qint32>(tok(1)))
        news_.memoryList = std::pair(qint64(*block), tok(3));
    return true;
}
