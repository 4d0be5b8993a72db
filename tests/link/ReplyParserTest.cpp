// What the reply parser accepts and what it stores in the instrument model.
#include "support/ConnectedLink.h"

#include "common/BinaryDump.h"
#include "common/SharedFunctions.h"
#include "link/ReplyRefusal.h"
#include "platform/OleDate.h"

#include <functional>

namespace {

// Wraps reply bodies in frames, hands them to the link's ParseReply and checks three things:
// whether the reply was accepted, what the instrument model holds afterwards, and what the link
// remembers, such as its results, refusal, log text and signals. Most tests are tables whose rows
// prepare a model, parse one body and inspect the outcome. The link stores into the fixture's
// model object, so rows reset that object by assignment and not by making another. Read replies
// (R) fill the model, write replies (W) are judged as echoes or acknowledgements, and C replies
// leave their outcome in the link.
class ReplyParserTest : public LinkTest {
protected:
    bool parse(const QByteArray& body, char terminator = LinkFrame::EOT)
    {
        // ParseReply takes a buffer it may change (a CR becomes a comma in it), so the frame has
        // to be a named local and not a temporary.
        QByteArray frame = reply(body, terminator);
        return link().ParseReply(frame);
    }
};

// One row of a decoding table. The check also runs after a refused reply, which is how a row shows
// that a refusal stored nothing, or which part was stored before it.
struct ParseCase {
    const char* name;
    QByteArray body;
    bool accepted;
    // Runs before the parse, typically to plant a value or a change flag that the reply must then
    // overwrite, clear or leave alone. A null function is skipped, as is a null check.
    std::function<void(clsInstrument&)> prepare;
    std::function<void(const clsInstrument&)> check;
};

// Builds one gas descriptor of fixed columns: name 11, full scale 5, step 5, unit 4, together 25
// characters. CH4 becomes "CH4" and eight blanks, "100.0", "  0.1" and "%LEL". Padding never cuts,
// so a longer argument would push the later columns out of place.
QByteArray descriptor(const char* name, const char* fullScale, const char* step, const char* unit)
{
    return QByteArray(name).leftJustified(11, ' ') + QByteArray(fullScale).rightJustified(5, ' ')
        + QByteArray(step).rightJustified(5, ' ') + QByteArray(unit).leftJustified(4, ' ');
}

// The expected date as the number the model stores. The result of make is dereferenced unchecked,
// so pass existing dates only: the reply dated 31 June is compared with at(2014, 7, 1, ...).
double at(int y, int mo, int d, int h, int mi, int s)
{
    return *OleDate::make(y, mo, d, h, mi, s);
}

TEST_F(ReplyParserTest, DecodesReadRepliesIntoTheModel)
{
    const QByteArray gas0 = descriptor("CH4", "100.0", "0.1", "%LEL");
    // An unused gas place is sent as 25 asterisks, the same width as a real descriptor. One
    // asterisk less makes the whole gas list refused.
    const QByteArray empty(25, '*');
    const ParseCase cases[] = {
        {"rom number", "VP,R,482010", true, nullptr, [](auto& m) { EXPECT_EQ(m.RomNumber(), 482010); }},
        {"rom number not numeric", "VP,R,abc", false, nullptr, [](auto& m) { EXPECT_EQ(m.RomNumber(), 0); }},
        {"user id", "XZ,R,  JOHN          ", true, [](auto& m) { m.setChange_UserID(true); },
         [](auto& m) {
             EXPECT_EQ(m.UserID(), QStringLiteral("JOHN"));
             // The flag was raised before the parse; reading the ID back from the instrument takes
             // it down. The blanks on both sides of the name are dropped as well.
             EXPECT_FALSE(m.Change_UserID());
         }},
        {"user list entry", "XZ,R,0002, BOB ", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.UserList(2), QStringLiteral(" BOB ")); }},
        {"station id", "XS,R,****,  PLANT A       ", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.StationID(), QStringLiteral("PLANT A")); }},
        {"station entry keeps its blanks", "XS,R,0005, TANK 5         ", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.StationList(5), QStringLiteral(" TANK 5         ")); }},
        {"station entry beyond the list", "XS,R,0080,NOWHERE", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.StationList(127), clsInstrument().StationList(127)); }},
        {"station index not hexadecimal", "XS,R,00G1,X", false, nullptr, nullptr},
        {"serial number", "IN,R,  4820A00001   ", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.SerialNo(), QStringLiteral("4820A00001")); }},
        {"interval in hexadecimal", "XP,R,003C", true, [](auto& m) { m.setIntervals(10); },
         [](auto& m) {
             // The field is hexadecimal: 003C is 3 * 16 + 12 = 60, which replaces the 10 set
             // beforehand.
             EXPECT_EQ(m.Intervals(), 60);
             EXPECT_FALSE(m.Change_Interval());
         }},
        {"hexadecimal FFFF is -1", "XT,R,FFFF", true, nullptr, [](auto& m) { EXPECT_EQ(m.LcdBackLight(), -1); }},
        {"decimal option rounds to even", "AP,R,2.5", true, nullptr, [](auto& m) { EXPECT_EQ(m.AlarmMode(), 2); }},
        {"decimal option out of range", "SM,R,40000", false, nullptr, [](auto& m) { EXPECT_EQ(m.CalCheck(), 0); }},
        {"gas list", "GJ,R," + gas0 + "," + empty + "," + empty + "," + empty + "," + empty, true,
         [](auto& m) { m.setChange_GasEnable(0, true); },
         [](auto& m) {
             EXPECT_EQ(m.GasName(0), QStringLiteral("CH4"));
             EXPECT_TRUE(m.GasEnabled(0));
             EXPECT_FLOAT_EQ(m.GasFullScale(0), 100.0f);
             // The number of decimals comes from the step column: "0.1" has one digit after the
             // point.
             EXPECT_EQ(m.GasPoint(0), 1);
             EXPECT_EQ(m.GasUnit(0), QStringLiteral("%LEL"));
             EXPECT_FALSE(m.Change_GasEnable(0));
             EXPECT_TRUE(m.Change_GasPoint(0)); // never cleared
             // A place of asterisks leaves the name as a fresh model has it, so the expected value
             // is taken from one and not spelled out.
             EXPECT_EQ(m.GasName(1), clsInstrument().GasName(1));
         }},
        {"gas list with a short descriptor",
         "GJ,R," + gas0 + "," + empty.left(24) + "," + empty + "," + empty + "," + empty, false, nullptr,
         [](auto& m) { EXPECT_EQ(m.GasName(0), clsInstrument().GasName(0)); }},
        {"warning no data", "A1,R,*****, 18.0,*****,*****,*****", true, [](auto& m) { m.setWarning(0, 5); },
         [](auto& m) {
             // Five asterisks mean no value and are stored as -101, in place of the 5 set before.
             // A field such as "abc" is different: it refuses the reply and the 5 stays.
             EXPECT_FLOAT_EQ(m.Warning(0), -101.0f);
             EXPECT_FALSE(m.Change_Warn(0));
         }},
        {"warning not a value", "A1,R,abc,1,2,3,4", false, [](auto& m) { m.setWarning(0, 5); },
         [](auto& m) { EXPECT_FLOAT_EQ(m.Warning(0), 5.0f); }},
        {"warning with four fields", "A1,R, 10.0,1,2,3", false, nullptr, nullptr},
        {"alarm", "A2,R, 50.0,1,2,3,4", true, nullptr, [](auto& m) { EXPECT_FLOAT_EQ(m.Alarm(0), 50.0f); }},
        {"twa fields kept as sent where they are values of five characters", "AW,R, 30.0,123456,  5.5,a.b,*****", true,
         [](auto& m) { m.setLevelAsRead(clsInstrument::Member::Twa, 1, QStringLiteral(" 17.5")); },
         [](auto& m) {
             const auto kept = [&m](int gas) { return m.LevelAsRead(clsInstrument::Member::Twa, gas).toStdString(); };
             // The sent text survives only if it has exactly five characters and is a value or the
             // asterisks. "123456" is a character too long and "a.b" is no number, so both give an
             // empty text.
             EXPECT_EQ(kept(0), " 30.0");
             // An older text, " 17.5", was planted here. It must be wiped, or it would pass for
             // what the instrument sent this time.
             EXPECT_EQ(kept(1), "");
             EXPECT_EQ(kept(2), "  5.5");
             EXPECT_EQ(kept(3), "");
             EXPECT_EQ(kept(4), "*****");
             // The kept texts are separate for each kind of level: a reply for the time-weighted
             // limits must not fill those of the warnings.
             EXPECT_EQ(m.LevelAsRead(clsInstrument::Member::Warning, 2).toStdString(), "");
         }},
        {"analog values", "HA,R,0001,FFFF,0003,zz,0005,0006,0007,0008,41200000", true, nullptr,
         [](auto& m) {
             EXPECT_EQ(m.AnalogValue(0), 1);
             // Four hexadecimal digits are read as a signed 16-bit number, so FFFF is -1.
             EXPECT_EQ(m.AnalogValue(1), -1);
             // "zz" is not hexadecimal, yet it neither refuses the reply nor stops the fields
             // after it; the value simply reads 0.
             EXPECT_EQ(m.AnalogValue(3), 0);
             EXPECT_EQ(m.AnalogValue(7), 8);
             // The last field holds the bits of a 32-bit IEEE float: 41200000 has exponent 130 -
             // 127 = 3 and mantissa 1.25, and 1.25 * 8 = 10.
             EXPECT_FLOAT_EQ(m.AdrealValue(), 10.0f);
         }},
        {"sum number", "VS,R,A5C3", true, nullptr, [](auto& m) { EXPECT_EQ(m.SUM(), QStringLiteral("A5C3")); }},
        {"destination 2 refused", "UJ,R,2", false, nullptr, nullptr},
        {"auto zero switch", "SJ,R,1", true, nullptr, [](auto& m) { EXPECT_EQ(m.AutoZero(), 1); }},
        {"flow level 32-bit", "CP,R,00012345", true, nullptr, [](auto& m) { EXPECT_EQ(m.FlowLevel(), 0x12345); }},
        {"bump settings, one out of range", "BU,R,4,1,0,1", true, [](auto& m) { m.setBumpTime(2); },
         [](auto& m) {
             // The 4 is outside the range of this setting, so the earlier 2 stays. The other three
             // fields are stored all the same and the reply counts as good.
             EXPECT_EQ(m.BumpTime(), 2);
             EXPECT_EQ(m.BumpThreshold(), 1);
             EXPECT_EQ(m.BumpFailCalTime(), 0);
             EXPECT_EQ(m.BumpFailAfter(), 1);
         }},
        {"bump settings with three fields", "BU,R,1,1,0", false, nullptr, nullptr},
        {"bump function not numeric still counts", "BV,R,x", true, [](auto& m) { m.setBumpFunction(1); },
         [](auto& m) {
             EXPECT_EQ(m.BumpFunction(), 1);
             // Nothing was taken from the reply, so the change is still pending although the reply
             // was accepted.
             EXPECT_TRUE(m.Change_BumpFunction());
         }},
        {"bump limit", "BK,R,001E", true, nullptr, [](auto& m) { EXPECT_EQ(m.BumpLimit(), 30); }},
        {"latest calibration", "SO,R,140615093000 25.0 24.9,x,x,x,x", true, nullptr,
         [](auto& m) {
             // Each gas field is 22 characters: twelve of date and time as yymmddhhmmss, then two
             // readings of five. 140615093000 is 15 June 2014, 09:30:00. The other gases send only
             // "x" here, which does not refuse the reply.
             EXPECT_DOUBLE_EQ(m.CalibDate(0), at(2014, 6, 15, 9, 30, 0));
             EXPECT_FLOAT_EQ(m.CalibBefore(0), 25.0f);
             EXPECT_FLOAT_EQ(m.CalibAfter(0), 24.9f);
         }},
        {"calibration without a reading", "SO,R,140615093000----- 24.9,x,x,x,x", true, nullptr,
         [](auto& m) { EXPECT_FLOAT_EQ(m.CalibBefore(0), -101.0f); }},
        {"calibration date carries into the next month", "SO,R,140631000000 25.0 24.9,x,x,x,x", true, nullptr,
         [](auto& m) { EXPECT_DOUBLE_EQ(m.CalibDate(0), at(2014, 7, 1, 0, 0, 0)); }},
        {"latest bump test of all gases",
         "BO,R,140616100000 48.0 50.0,140616100000 FAIL 20.9,140616100000 14.8 15.0,"
         "140616100000  250  250,140616100000 FAIL*****",
         true, nullptr,
         [](auto& m) {
             EXPECT_DOUBLE_EQ(m.BumpDates(4), at(2014, 6, 16, 10, 0, 0));
             EXPECT_FLOAT_EQ(m.BumpResult(0), 48.0f);
             // A failed test sends " FAIL" where the reading would be; it is stored as -101, the
             // same number as a field of asterisks.
             EXPECT_FLOAT_EQ(m.BumpResult(1), -101.0f);
             EXPECT_FLOAT_EQ(m.BumpConcentration(3), 250.0f);
             EXPECT_FLOAT_EQ(m.BumpConcentration(4), -101.0f);
         }},
        {"bump test with a short last field",
         "BO,R,140616100000 48.0 50.0,140616100000 48.0 50.0,"
         "140616100000 48.0 50.0,140616100000 48.0 50.0,140616100000 48.0 50.",
         false, nullptr,
         [](auto& m) {
             // Fields are stored as they are reached, so the first four gases are already in the
             // model when the fifth, at 21 characters, refuses the reply. The gas list differs: a
             // short descriptor in second place leaves even the first gas unset.
             EXPECT_FLOAT_EQ(m.BumpResult(3), 48.0f);
             EXPECT_FLOAT_EQ(m.BumpResult(4), clsInstrument().BumpResult(4));
         }},
        {"line item", "LI,R,0003,NO2,20.0,0.01,ppm,0002,3F000000", true, nullptr,
         [](auto& m) {
             EXPECT_EQ(m.LI_Name(3), QStringLiteral("NO2"));
             // Two decimals, from the step "0.01".
             EXPECT_EQ(m.LI_Point(3), 2);
             // 3F000000 as float bits has exponent 126 - 127 = -1 and mantissa 1, which is 0.5.
             EXPECT_FLOAT_EQ(m.LI_Ratio(3), 0.5f);
         }},
        {"bar hole settings", "WB,R,1,2,1", true, nullptr, [](auto& m) { EXPECT_EQ(m.BhTime(), 2); }},
        {"zero switches", "UZ,R,1010", true, nullptr,
         [](auto& m) {
             // Each character is one gas's switch, counted from the left: in "1010" gas 0 is on
             // and gas 1 is off.
             EXPECT_EQ(m.Zero(0), 1);
             EXPECT_EQ(m.Zero(1), 0);
         }},
        {"unknown code", "QQ,R,1", false, nullptr, nullptr},
        {"never requested read still good", "YK,R,whatever", true, nullptr, nullptr},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        clsInstrument fresh;
        // Without this reset a value stored by one row could satisfy the check of a later one.
        model = fresh;
        if (c.prepare)
            c.prepare(model);
        EXPECT_EQ(parse(c.body), c.accepted);
        if (c.check)
            c.check(model);
    }
}

TEST_F(ReplyParserTest, ClockReply)
{
    EXPECT_TRUE(parse("HC,R,140615093000"));
    EXPECT_DOUBLE_EQ(model.SysDate(), at(2014, 6, 15, 9, 30, 0));
    // The offset is the computer's clock minus the instrument's, in days. One second is 1/86400 of
    // a day, so this allows five seconds between the parse and the comparison.
    EXPECT_NEAR(model.SysDateOffset(), OleDate::now() - model.SysDate(), 1.0 / 86400 * 5);

    EXPECT_FALSE(parse("HC,R,14061509300")); // 11 characters: silently refused
    // Still empty after the short reply, so the HC,R found further down can only come from the
    // reply with hour 25.
    EXPECT_EQ(model.FailLine(), QString());
    EXPECT_FALSE(parse("HC,R,140615250000")); // hour 25
    EXPECT_EQ(model.FailLine(), QStringLiteral("HC,R"));
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< improper date at HC >>> 140615250000")));
}

TEST_F(ReplyParserTest, LengthAndResultCharacterOfWrites)
{
    // A frame adds nine bytes to its body, so a bare "RC,R," gives 14, one below the shortest
    // length accepted. The single result character of the next reply brings it to exactly 15.
    QByteArray fourteen = reply("RC,R,");
    ASSERT_EQ(fourteen.size(), 14);
    EXPECT_FALSE(link().ParseReply(fourteen));
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Format error >>>")));

    QByteArray accepted = reply("XC,W,\x06");
    ASSERT_EQ(accepted.size(), 15);
    EXPECT_TRUE(link().ParseReply(accepted));
    EXPECT_FALSE(parse("XC,W,\x1a")); // busy is no acceptance here
    EXPECT_TRUE(serialLog().contains(QStringLiteral("<<< Response error >>>")));

    // For this C reply a NAK is still a good reply; the instrument's refusal shows only in
    // AckFlag. Callers therefore have to look at both.
    EXPECT_TRUE(parse("XC,C,\x15"));
    EXPECT_FALSE(link().AckFlag());
    EXPECT_TRUE(parse("XC,C,\x06"));
    EXPECT_TRUE(link().AckFlag());

    // Busy is accepted here but leaves no result. A real result has five characters, and four are
    // refused.
    EXPECT_TRUE(parse("SZ,C,\x1a"));
    EXPECT_EQ(link().ZeroResult(), QString());
    EXPECT_TRUE(parse("SZ,C,01000"));
    EXPECT_EQ(link().ZeroResult(), QStringLiteral("01000"));
    EXPECT_FALSE(parse("SZ,C,0100"));

    EXPECT_TRUE(parse("S1,W,0000"));
    // The write reply is accepted without leaving a span result; that comes with the C reply.
    EXPECT_EQ(link().SpanResult(), QString());
}

TEST_F(ReplyParserTest, WriteEchoesAreComparedWithTheModel)
{
    model.setAlarmMode(1);
    model.setIntervals(60);
    model.setDispCalLimit(5);
    model.setSerialNo(QStringLiteral("SN1"));
    EXPECT_TRUE(parse("AP,W,1"));
    EXPECT_FALSE(parse("AP,W,0"));
    EXPECT_TRUE(parse("XP,W,003C"));
    // 003D is 61, one more than the 60 in the model, so the echo shows that the instrument took
    // another value.
    EXPECT_FALSE(parse("XP,W,003D"));
    // This echo is matched as a switch: with 5 in the model the instrument answers 1, and an echo
    // of 5 is refused.
    EXPECT_TRUE(parse("SD,W,1"));
    EXPECT_FALSE(parse("SD,W,5"));
    // The blanks that fill up the echoed text do not count in the comparison.
    EXPECT_TRUE(parse("IN,W,SN1                 "));
    EXPECT_TRUE(parse("A1,W, 25.0,*****,*****,*****,*****"));
    // The same start with two fields instead of five: the number of fields decides here.
    EXPECT_FALSE(parse("A1,W, 25.0,*****"));

    // The clock echo must be the very frame that was sent.
    const QByteArray clockFrame = reply("HC,W,140615093000");
    // Sending first gives the link a frame to compare with. The echo is parsed from a copy, and a
    // clock one second later must fail.
    link().DataSend(clockFrame, true);
    QByteArray echo = clockFrame;
    EXPECT_TRUE(link().ParseReply(echo));
    QByteArray other = reply("HC,W,140615093001");
    EXPECT_FALSE(link().ParseReply(other));
}

// Each reply code reaches its own handler and member: a code answered by a
// neighbour's handler stores the value in the wrong place or compares it
// with the wrong member.
TEST_F(ReplyParserTest, EveryOptionReplyReachesItsOwnMember)
{
    using M = clsInstrument;
    struct Option {
        const char* code;
        QByteArray one; // the member's value 1 as the reply writes it
        // Getter and setter are held as member pointers, so one loop can run the same checks on
        // every option.
        qint16 (M::*get)() const;
        void (M::*set)(qint16);
    };
    // The options written as "1" are sent in decimal and those written as "0001" in hexadecimal. A
    // new option belongs here with its own getter and setter, or a mix-up with a neighbour goes
    // unnoticed.
    const Option options[] = {
        {"AP", "1", &M::AlarmMode, &M::setAlarmMode},
        {"SM", "1", &M::CalCheck, &M::setCalCheck},
        {"XW", "1", &M::LogOverWrite, &M::setLogOverWrite},
        {"UQ", "1", &M::autoBackLight, &M::setautoBackLight},
        {"AF", "1", &M::AlarmOnOff, &M::setAlarmOnOff},
        {"AM", "1", &M::StelTwaOnOff, &M::setStelTwaOnOff},
        {"AT", "1", &M::AlarmO2, &M::setAlarmO2},
        {"LP", "1", &M::HcMode, &M::setHcMode},
        {"BL", "1", &M::BumpCheck, &M::setBumpCheck},
        {"BV", "1", &M::BumpFunction, &M::setBumpFunction},
        {"SC", "0001", &M::CalLimit, &M::setCalLimit},
        {"XP", "0001", &M::Intervals, &M::setIntervals},
        {"XB", "0001", &M::Confermation, &M::setConfermation},
        {"XT", "0001", &M::LcdBackLight, &M::setLcdBackLight},
        {"BK", "0001", &M::BumpLimit, &M::setBumpLimit},
        {"SD", "1", &M::DispCalLimit, &M::setDispCalLimit},
        {"SJ", "1", &M::AutoZero, &M::setAutoZero},
        {"SG", "1", &M::DemandZero, &M::setDemandZero},
        {"BJ", "1", &M::DispBumpLimit, &M::setDispBumpLimit},
    };
    for (const Option& o : options) {
        SCOPED_TRACE(o.code);
        const QByteArray code(o.code);
        model = clsInstrument();
        EXPECT_TRUE(parse(code + ",R," + o.one));
        EXPECT_EQ((model.*o.get)(), 1);

        // The same echo is judged twice, with only this member changed from 1 to 0 in between. The
        // second refusal proves that this member is the one compared.
        model = clsInstrument();
        (model.*o.set)(1);
        EXPECT_TRUE(parse(code + ",W," + o.one));
        (model.*o.set)(0);
        EXPECT_FALSE(parse(code + ",W," + o.one));
    }
}

TEST_F(ReplyParserTest, EveryOtherReplyCodeIsDecodedByItsOwnRule)
{
    const ParseCase cases[] = {
        {"short-term limits", "AS,R, 12.5,*****,*****,*****,*****", true, nullptr,
         [](auto& m) { EXPECT_FLOAT_EQ(m.Stel(0), 12.5f); }},
        {"time-weighted limits", "AW,R, 7.5,*****,*****,*****,*****", true, nullptr,
         [](auto& m) { EXPECT_FLOAT_EQ(m.Twa(0), 7.5f); }},
        {"auto-calibration values", "SA,R, 50.0,*****,*****,*****,*****", true, nullptr,
         [](auto& m) { EXPECT_FLOAT_EQ(m.AutoCalib(0), 50.0f); }},
        {"over-scale switches", "AO,R,0110", true, nullptr,
         [](auto& m) {
             EXPECT_EQ(m.OverScale(1), 1);
             // The over-scale switches have the same layout as the zero switches; this shows that
             // they are not stored there.
             EXPECT_EQ(m.Zero(1), 0);
         }},
        {"selected line item", "LS,R,00,CO,500,1,ppm,0002,3F000000", true, nullptr,
         [](auto& m) {
             EXPECT_EQ(m.LS_Name(0), QStringLiteral("CO"));
             EXPECT_EQ(m.LS_elem_vol(0), 2);
         }},
        {"dummy serial number", "HN,R,  D-0001  ", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.DummySerial(), QStringLiteral("D-0001")); }},
        {"dummy serial echo", "HN,W,D-0002", true, [](auto& m) { m.setDummySerial(QStringLiteral("D-0002")); },
         nullptr},
        {"dummy serial echo of another", "HN,W,D-0003", false,
         [](auto& m) { m.setDummySerial(QStringLiteral("D-0002")); }, nullptr},
        {"destination echo", "UJ,W,1", true, [](auto& m) { m.setSpecType(QStringLiteral("1")); }, nullptr},
        {"destination echo of another", "UJ,W,0", false, [](auto& m) { m.setSpecType(QStringLiteral("1")); }, nullptr},
        {"flow level echo", "CP,W,00012345", true, [](auto& m) { m.setFlowLevel(0x12345); }, nullptr},
        {"flow level echo of another", "CP,W,00012346", false, [](auto& m) { m.setFlowLevel(0x12345); }, nullptr},
        {"zero switches echo", "UZ,W,1010", true, nullptr, nullptr},
        {"zero switches echo too short", "UZ,W,101", false, nullptr, nullptr},
        {"calibration read", "SZ,R,1,2,3,4", true, nullptr, nullptr},
        {"calibration read of three fields", "S1,R,1,2,3", false, nullptr, nullptr},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        model = clsInstrument();
        if (c.prepare)
            c.prepare(model);
        EXPECT_EQ(parse(c.body), c.accepted);
        if (c.check)
            c.check(model);
    }

    // Write values of the gas lists: five fields, the first a value.
    for (const char* code : {"A2,W", "SA,W", "AS,W", "AW,W"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(parse(QByteArray(code) + ", 25.0,*****,*****,*****,*****"));
        EXPECT_FALSE(parse(QByteArray(code) + ", 25.0,*****"));
    }
    // Writes answered with the ACK or refused with anything else.
    for (const char* code : {"XY,W", "UD,W", "UP,W", "RO,W", "DW,W"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(parse(QByteArray(code) + ",\x06"));
        // A NAK refuses these write replies outright, unlike the C replies further down, which
        // accept it and clear AckFlag.
        EXPECT_FALSE(parse(QByteArray(code) + ",\x15"));
    }
    // Replies taken as they come.
    for (const char* code :
         {"XZ,W", "XS,W", "GJ,W", "BU,W", "WB,W", "BP,W", "S2,W", "UG,W", "LS,W", "UG,R", "BP,R", "ES,R"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(parse(QByteArray(code) + ",x"));
    }
    for (const char* code : {"XY,C", "UX,C"}) {
        SCOPED_TRACE(code);
        // The ACK comes first so that the flag is up before the NAK; otherwise a false flag could
        // be left over from earlier.
        EXPECT_TRUE(parse(QByteArray(code) + ",\x06"));
        EXPECT_TRUE(link().AckFlag());
        EXPECT_TRUE(parse(QByteArray(code) + ",\x15"));
        EXPECT_FALSE(link().AckFlag());
    }
    EXPECT_TRUE(parse("S2,C,01234"));
    EXPECT_EQ(link().SpanResult(), QStringLiteral("01234"));
}

namespace {

// A text of the instrument's own: the read that asks for it, the head its
// answer repeats, its width, its identity kind and where the model keeps it.
struct OwnText {
    const char* name;
    QByteArray request;
    QByteArray head;
    // The text is padded to this width in the answer, and the same width is read from the memory
    // image, so both paths see identical bytes.
    int width;
    int kind;
    QString (clsInstrument::*get)() const;
};

// Each head ends with the comma before the text. The station ID has **** where a list entry has
// its four-digit index.
const OwnText OwnTexts[] = {
    {"user ID", "XZ,R,", "XZ,R,", 16, modMain::UserIdKind, &clsInstrument::UserID},
    {"station ID", "XS,R,****", "XS,R,****,", 16, modMain::StationIdKind, &clsInstrument::StationID},
    {"serial number", "IN,R,", "IN,R,", 20, modMain::SerialNoKind, &clsInstrument::SerialNo},
    {"manufacture number", "HN,R,", "HN,R,", 20, modMain::DummySerialKind, &clsInstrument::DummySerial},
};

// Bytes no answer carries inside a text: the two field separators and the
// two frame ends.
bool carried(int byte)
{
    // The other control bytes are not left out, so even STX and ETX have to come through inside a
    // text.
    return byte != ',' && byte != LinkFrame::CR && byte != LinkFrame::EOT && byte != LinkFrame::ETB;
}

} // namespace

// The instrument's own IDs and numbers hold whatever wrote them. Each byte an
// answer carries is read whole, as the logs' IDs are read from the memory
// image: the same bytes give the same text (a Latin-1 letter stays that
// letter), one byte more or less would file the instrument's power events
// apart from its logs. The list entries keep every byte too.
TEST_F(ReplyParserTest, TheInstrumentsOwnTextsAreReadByteForByteAsTheLogsIdsAre)
{
    for (const OwnText& own : OwnTexts) {
        SCOPED_TRACE(own.name);
        for (int byte = 0; byte < 256; ++byte) {
            if (!carried(byte))
                continue;
            SCOPED_TRACE(byte);
            // The letters on both sides keep the tested byte away from the ends. At an end a blank
            // would be dropped with the padding, and the test would say nothing about it.
            const QByteArray text = ("A" + QByteArray(1, char(byte)) + "Z").leftJustified(own.width, ' ');
            model = clsInstrument();
            ASSERT_TRUE(parse(own.head + text));
            // The expected text is made from the same bytes by the functions that read the memory
            // image, so the test holds the two paths together and not to a fixed spelling.
            const QString fromMemory = modMain::BlankToDashes(modBinaryDump::ImageText(text, 0, own.width), own.kind);
            ASSERT_EQ((model.*own.get)(), fromMemory);
        }
    }
    for (int byte = 0; byte < 256; ++byte) {
        if (!carried(byte))
            continue;
        SCOPED_TRACE(byte);
        // The blanks at both ends belong to the entry: list entries are kept untrimmed, unlike the
        // instrument's own texts.
        const QByteArray entry = " M" + QByteArray(1, char(byte)) + "HLE ";
        ASSERT_TRUE(parse("XS,R,0005," + entry));
        ASSERT_EQ(model.StationList(5), modBinaryDump::ImageText(entry, 0, entry.size()));
        ASSERT_TRUE(parse("XZ,R,0006," + entry));
        ASSERT_EQ(model.UserList(6), modBinaryDump::ImageText(entry, 0, entry.size()));
    }
}

// What a healthy instrument may send around its texts is taken as the
// fields' rules have it: blanks, a separator at the end, an empty text (the
// placeholder dashes), a list entry holding commas (its fields joined again
// by commas, as the list files are read).
TEST_F(ReplyParserTest, TextsAnAnswerCarriesAreNeverRefused)
{
    // A single comma or CR at the very end only adds an empty field and is dropped. An empty
    // station ID becomes 16 dashes, its full width. In the list entry the CR comes back as a
    // comma, so "A,B" CR "C " is stored as "A,B,C ".
    const ParseCase cases[] = {
        {"station ID with a separator after it", "XS,R,****,M\xDCHLE\r", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.StationID(), QString::fromLatin1("M\xDCHLE")); }},
        {"station ID empty", "XS,R,****,", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.StationID(), QString(16, QLatin1Char('-'))); }},
        {"serial number with a separator after it", "IN,R,SN-0001,", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.SerialNo(), QStringLiteral("SN-0001")); }},
        {"user ID of Latin-1 letters and a no-break space", "XZ,R,J\xFCrgen\xA0K ", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.UserID(), QString::fromLatin1("J\xFCrgen\xA0K")); }},
        {"station list entry holding commas", "XS,R,0007,A,B\rC ", true, nullptr,
         [](auto& m) { EXPECT_EQ(m.StationList(7), QStringLiteral("A,B,C ")); }},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        model = clsInstrument();
        EXPECT_EQ(parse(c.body), c.accepted);
        if (c.check)
            c.check(model);
        // An accepted reply must leave no refusal behind, or a caller would report a text that was
        // in fact read.
        EXPECT_EQ(link().LastRefusal().kind, ReplyRefusal::Kind::None);
    }
}

// A text its answers cannot carry is refused, whatever asking again brings,
// and the refusal names the text and why: a comma or a CR inside an ID
// splits its answer into fields; a byte that ends a frame inside an ID or a
// list entry cuts its answer short there (the rest comes as bytes without a
// frame). Nothing of such an answer is kept.
TEST_F(ReplyParserTest, ATextTheAnswersCannotCarryIsRefusedNamingTheText)
{
    using K = ReplyRefusal::Kind;
    using T = ReplyRefusal::Text;
    // Gives what the receiver would take for the whole frame: everything up to and including the
    // first frame end. With an ETB after TANK the result stops right there, without the rest of
    // the text, the checksum or the real end.
    const auto cut = [](const QByteArray& body) {
        const QByteArray whole = reply(body);
        const qsizetype end = whole.indexOf(body.contains('\x17') ? '\x17' : '\x04');
        return whole.left(end + 1);
    };
    // The serial number row splits its literal after \x04 because a hexadecimal escape swallows
    // all hexadecimal digits that follow it, here the 001.
    const struct {
        const char* name;
        QByteArray request;
        QByteArray frame;
        K kind;
        T text;
        // Counts from 0, so entry 6 of the list is 5; -1 marks a text that is not a list entry.
        int entry;
        // Compared only for a separator inside a text; the comma in the frame end rows is a
        // filler.
        char separator;
    } cases[] = {
        {"comma in the station ID", "XS,R,****", reply("XS,R,****,PLANT,NORTH     "), K::SeparatorInText, T::StationId,
         -1, ','},
        {"CR in the station ID", "XS,R,****", reply("XS,R,****,PLANT\rNORTH     "), K::SeparatorInText, T::StationId,
         -1, '\r'},
        {"comma in the user ID", "XZ,R,", reply("XZ,R,J.SMITH,JR      "), K::SeparatorInText, T::UserId, -1, ','},
        {"comma in the user ID after hexadecimal digits", "XZ,R,", reply("XZ,R,AB,CD           "), K::SeparatorInText,
         T::UserId, -1, ','},
        {"comma in the serial number", "IN,R,", reply("IN,R,SN,0001            "), K::SeparatorInText, T::SerialNo, -1,
         ','},
        {"comma in the manufacture number", "HN,R,", reply("HN,R,M4820,0001         "), K::SeparatorInText,
         T::ManufactureNo, -1, ','},
        {"EOT in the station ID", "XS,R,****", cut("XS,R,****,PLANT\x04NORTH     "), K::FrameEndInText, T::StationId,
         -1, ','},
        {"ETB in station list entry 6", "XS,R,0005", cut("XS,R,0005,TANK\x17-6     "), K::FrameEndInText,
         T::StationListEntry, 5, ','},
        {"EOT first in the user ID", "XZ,R,", cut("XZ,R,\x04USER          "), K::FrameEndInText, T::UserId, -1, ','},
        {"EOT first in station list entry 1", "XS,R,0000", cut("XS,R,0000,\x04TANK-1          "), K::FrameEndInText,
         T::StationListEntry, 0, ','},
        {"EOT in the serial number", "IN,R,",
         cut("IN,R,SN-0\x04"
             "001           "),
         K::FrameEndInText, T::SerialNo, -1, ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model = clsInstrument();
        // The frame is parsed while the read that asks for it is still waiting for its answer, so
        // the refusal can be checked against that request.
        sendUnanswered(c.request, uclHlif::StatusRead);
        QByteArray frame = c.frame;
        EXPECT_FALSE(link().ParseReply(frame));
        const ReplyRefusal& why = link().LastRefusal();
        EXPECT_EQ(why.kind, c.kind);
        EXPECT_EQ(why.text, c.text);
        EXPECT_EQ(why.entry, c.entry);
        EXPECT_TRUE(why.lasting());
        // The refusal carries the first four characters of the request: "XS,R,****" gives "XS,R".
        EXPECT_EQ(why.code, c.request.left(4));
        if (c.kind == K::SeparatorInText) {
            EXPECT_EQ(why.separator, c.separator);
        }
        EXPECT_TRUE(serialLog().contains(why.logText())) << why.logText().toStdString();
        const clsInstrument untouched;
        EXPECT_EQ(model.StationID(), untouched.StationID());
        EXPECT_EQ(model.UserID(), untouched.UserID());
        EXPECT_EQ(model.SerialNo(), untouched.SerialNo());
        EXPECT_EQ(model.DummySerial(), untouched.DummySerial());
        // The instrument's own texts have no entry, so -1 falls back to index 0. Comparing with
        // entry 0 of a fresh model counts on its list entries all starting alike.
        EXPECT_EQ(model.StationList(c.entry < 0 ? 0 : c.entry), untouched.StationList(0));
        // Ends the waiting read and resets the simulator, so the next row can send its own
        // request.
        link().setStatus(uclHlif::StatusReady);
        sim().clearFaults();
    }
}

TEST_F(ReplyParserTest, ProbeReplyConnectsOnce)
{
    // The spy has to exist before the first probe reply. Both matching replies are accepted, but
    // only the first raises the signal.
    QSignalSpy connected(&link(), &uclHlif::OnConnect);
    EXPECT_FALSE(parse("RC,R,SOMETHING ELSE"));
    EXPECT_TRUE(parse("RC,R,MV-4820 Ver1.00"));
    EXPECT_TRUE(parse("RC,R,MV-4820 Ver1.00"));
    EXPECT_EQ(connected.count(), 1);
    EXPECT_TRUE(link().Connected());
}

TEST_F(ReplyParserTest, CrSeparatesFieldsAndBecomesACommaInTheCallersCopy)
{
    QByteArray frame = reply("A1,R, 10.0\r 18.0\r  5.0\r   25\r*****");
    EXPECT_TRUE(link().ParseReply(frame));
    EXPECT_FLOAT_EQ(model.Warning(0), 10.0f);
    EXPECT_FALSE(frame.contains('\r'));
    // The link keeps the reply as it stands after the exchange, with commas where the CRs were.
    EXPECT_EQ(link().LastReply(), frame);
}

TEST_F(ReplyParserTest, LiveReadingRaisesDensty)
{
    QSignalSpy readings(&link(), &uclHlif::Densty);
    // Planted so that the field "x" has an earlier value to fall back on; the signal then carries
    // this 7 among the new readings.
    model.setLimitValue(2, 7.0f);
    EXPECT_TRUE(parse("DN,R,1.0,20.9,x,3,4"));
    ASSERT_EQ(readings.count(), 1);
    EXPECT_FLOAT_EQ(readings.at(0).at(2).toFloat(), 7.0f); // not numeric: left as it was
    EXPECT_FLOAT_EQ(model.LimitValue(4), 4.0f);
}

TEST_F(ReplyParserTest, MemoryListLinesAreCollectedInBlocksOfSixteen)
{
    QSignalSpy progress(&link(), &uclHlif::DumpMessage);
    // 128 bytes become 256 hexadecimal digits. At 16 bytes to a line one reply holds eight lines,
    // so two replies make up a block.
    const QByteArray data = QByteArray(128, 'A').toHex().toUpper();
    EXPECT_TRUE(parse("EF,R,00,1,128," + data, LinkFrame::ETB));
    EXPECT_EQ(progress.count(), 0); // eight lines so far
    EXPECT_TRUE(parse("EF,R,00,2,128," + data, LinkFrame::ETB));
    ASSERT_EQ(progress.count(), 1);
    // The two replies together hold 256 bytes, which are the addresses 000000 to 0000FF.
    EXPECT_EQ(progress.at(0).at(0).toString(), QStringLiteral("Get Dump 000000-0000FF"));
    EXPECT_TRUE(parse("EF,R,00,x,128," + data)); // no block number: nothing stored, still good
    EXPECT_EQ(progress.count(), 1);
}

} // namespace
