// Writing flagged settings to the instrument against the simulator.
#include "support/ConnectedLink.h"

#include <QRegularExpression>

#include <functional>

namespace {

using Kind = Mv4820Simulator::FaultKind;

// Checks that SetInstrument turns the change flags of a model into write frames. Setters, or the
// setChange functions directly, raise flags; the upload sends one frame for each flagged group in
// a fixed order and closes with DW,W. Tests compare the bodies the simulator received, the flags
// left afterwards and the serial log. The model, the simulator's history and the log are shared by
// the cases of a table, so each case clears or measures them first. A write that gets no usable
// answer goes out three times here before the upload fails.
class UploadTest : public SettingsReadLinkTest {};

TEST_F(UploadTest, EachFlaggedSettingSendsItsBodyThenTheClosingWrite)
{
    // One setting with the change that flags it, the exact body expected on the line and the flag
    // that has to be down afterwards.
    struct Case {
        const char* name;
        std::function<void(clsInstrument&)> change;
        QByteArray body;
        std::function<bool(const clsInstrument&)> flag;
    };
    // Texts are padded with blanks to 16 characters, so AB takes 14 of them. List indexes and the
    // interval go out as four hex digits.
    const Case cases[] = {
        {"user id", [](clsInstrument& m) { m.setUserID(QStringLiteral("AB")); }, "XZ,W,AB" + QByteArray(14, ' '),
         [](const clsInstrument& m) { return m.Change_UserID(); }},
        {"interval",
         [](clsInstrument& m) {
             // The model as read already holds 60, so the detour over 30 makes the later call a
             // real change. 60 is 3C in hex, sent as 003C.
             m.setIntervals(30);
             // Drops the flag raised by the detour, leaving the one raised by the step to 60.
             m.ClearChangeFlags();
             m.setIntervals(60);
         },
         "XP,W,003C", [](const clsInstrument& m) { return m.Change_Interval(); }},
        {"station entry", [](clsInstrument& m) { m.setStationList(5, QStringLiteral("ABCD")); },
         "XS,W,0005,ABCD" + QByteArray(12, ' '), [](const clsInstrument& m) { return m.Change_StationList(5); }},
        {"warning level",
         [](clsInstrument& m) {
             // One decimal place for gas 0 makes 25 come out as 25.0 with a leading blank, filling
             // the field of five characters.
             m.setGasPoint(0, 1);
             m.setWarning(0, 25.0f);
             // The frame carries all five gases, so the other four are emptied here; a level
             // without data is written as five asterisks.
             for (int g = 1; g < 5; ++g)
                 m.setWarning(g, clsInstrument::NoData);
         },
         "A1,W, 25.0,*****,*****,*****,*****", [](const clsInstrument& m) { return m.Change_Warn(0); }},
        {"gas list from any enable flag",
         [](clsInstrument& m) {
             m.setGasEnabled(4, false);
             // With the flag of gas 0 taken down, the flag of gas 4 alone has to bring out the
             // whole gas list.
             m.setChange_GasEnable(0, false);
         },
         "GJ,W,CH4        100.0  0.1%LEL", [](const clsInstrument& m) { return m.Change_GasEnable(4); }},
    };
    for (const Case& c : cases) {
        // Both have to start empty: an older frame would break the comparison of the whole list,
        // and an older flag would add a frame.
        sim().clearHistory();
        model.ClearChangeFlags();
        c.change(model);
        EXPECT_TRUE(link().SetInstrument(&model)) << c.name;
        EXPECT_EQ(sim().receivedBodies(), (QList<QByteArray>{c.body, "DW,W,"})) << c.name;
        EXPECT_FALSE(c.flag(model)) << c.name;
    }
    EXPECT_TRUE(serialLog().contains(QStringLiteral("---Instrument Upload Finished---.")));
}

// What each change flag sends, in the order the instrument takes them, and
// which flags an accepted write clears: the settings as read from the
// instrument, flagged without being changed.
TEST_F(UploadTest, ChangeFlagsSendTheirFramesInOrderAndClearWhatWasTaken)
{
    using M = clsInstrument;
    using Flag = void (M::*)(bool);
    using GasFlag = void (M::*)(int, bool);
    using FlagGet = bool (M::*)() const;
    using GasFlagGet = bool (M::*)(int) const;
    // Flags a successful upload leaves set: their writes are sent again next time.
    const std::pair<Flag, FlagGet> kept[] = {
        {&M::setChange_HCMode, &M::Change_HCMode},
        {&M::setChange_StelTwaOnOff, &M::Change_StelTwaOnOff},
        {&M::setChange_BumpTime, &M::Change_BumpTime},
        {&M::setChange_BumpThreshold, &M::Change_BumpThreshold},
        {&M::setChange_BumpFailAfter, &M::Change_BumpFailAfter},
        {&M::setChange_BumpFailCalTime, &M::Change_BumpFailCalTime},
        {&M::setChange_LcBhMode, &M::Change_LcBhMode},
        {&M::setChange_BhTime, &M::Change_BhTime},
        {&M::setChange_LcBuzzer, &M::Change_LcBuzzer},
        {&M::setChange_AlarmOnOff, &M::Change_AlarmOnOff},
    };
    // Flags an accepted write takes down, so that a second upload does not repeat their frames.
    const std::pair<Flag, FlagGet> cleared[] = {
        {&M::setChange_UserID, &M::Change_UserID},
        {&M::setChange_StationID, &M::Change_StationID},
        {&M::setChange_SerialNo, &M::Change_SerialNo},
        {&M::setChange_DummySerial, &M::Change_DummySerial},
        {&M::setChange_AlarmMode, &M::Change_AlarmMode},
        {&M::setChange_DispCalLimit, &M::Change_DispCalLimit},
        {&M::setChange_CalCheck, &M::Change_CalCheck},
        {&M::setChange_Confermation, &M::Change_Confermation},
        {&M::setChange_LogOverWrite, &M::Change_LogOverWrite},
        {&M::setChange_LcdBackLight, &M::Change_LcdBackLight},
        {&M::setChange_autoBackLight, &M::Change_autoBackLight},
        {&M::setChange_AlarmO2, &M::Change_AlarmO2},
        {&M::setChange_CalLimit, &M::Change_CalLimit},
        {&M::setChange_Interval, &M::Change_Interval},
        {&M::setChange_SpecType, &M::Change_SpecType},
        {&M::setChange_AutoZero, &M::Change_AutoZero},
        {&M::setChange_DemandZero, &M::Change_DemandZero},
    };
    // These flags exist per gas, while one frame carries all five gases.
    const std::pair<GasFlag, GasFlagGet> gasCleared[] = {
        {&M::setChange_GasEnable, &M::Change_GasEnable}, {&M::setChange_Warn, &M::Change_Warn},
        {&M::setChange_Alarm, &M::Change_Alarm},         {&M::setChange_AutoCal, &M::Change_AutoCal},
        {&M::setChange_Stel, &M::Change_Stel},           {&M::setChange_Twa, &M::Change_Twa},
    };
    struct Case {
        const char* name;
        std::function<void(M&)> flag;
        QList<QByteArray> bodies;
    };
    // Expected bodies in sending order. The first case raises 36 flags but gives 31 frames and the
    // closing one, because four bump flags share BU,W and three share WB,W.
    const Case cases[] = {
        {"every flag",
         [&](M& m) {
             // Each pair holds pointers to member functions: the setter is called through the
             // model here, the getter in the checks below.
             for (const auto& [set, get] : kept)
                 (m.*set)(true);
             for (const auto& [set, get] : cleared)
                 (m.*set)(true);
             // Only gas 4 is flagged, which is enough for a frame with the values of all five.
             for (const auto& [set, get] : gasCleared)
                 (m.*set)(4, true);
             // First and last entry of 128. The index on the line counts from 0, so entry 127 goes
             // out as 007F while its text reads ST128.
             m.setChange_StationList(0, true);
             m.setChange_StationList(127, true);
             m.setChange_UserList(1, true);
         },
         {"XZ,W,USER01          ",
          "XS,W,****,STATION01       ",
          "IN,W,4820A00001          ",
          "HN,W,M4820-0001          ",
          "GJ,W,CH4        100.0  0.1%LEL",
          "LP,W,0",
          "AP,W,0",
          "SD,W,1",
          "SM,W,0",
          "XB,W,5",
          "XW,W,1",
          "XT,W,001E",
          "UQ,W,1",
          "AM,W,1",
          "BU,W,1,2,0,1",
          "WB,W,0,0,0",
          "AF,W,1",
          "AT,W,1",
          "A1,W, 10.0, 18.0,  5.0,   25,*****",
          "A2,W, 50.0, 19.5, 10.0,   50,*****",
          "SA,W, 50.0, 20.9, 25.0,  250,*****",
          "AS,W,*****,*****,*****,*****,*****",
          "AW,W,*****,*****,*****,*****,*****",
          "SC,W,00B4",
          "XP,W,003C",
          "UJ,W,0",
          "SJ,W,1",
          "SG,W,0",
          "XS,W,0000,ST001           ",
          "XS,W,007F,ST128           ",
          "XZ,W,0001,----------------",
          "DW,W,"}},
        {"bump fail-after alone", [](M& m) { m.setChange_BumpFailAfter(true); }, {"BU,W,1,2,0,1", "DW,W,"}},
        {"leak-check buzzer alone", [](M& m) { m.setChange_LcBuzzer(true); }, {"WB,W,0,0,0", "DW,W,"}},
        {"twa of gas 2 and the last user entry",
         [](M& m) {
             // A level of one gas in the middle and the last user entry. STEL and TWA are not part
             // of the download, hence asterisks for all five gases.
             m.setChange_Twa(2, true);
             m.setChange_UserList(127, true);
         },
         {"AW,W,*****,*****,*****,*****,*****", "XZ,W,007F,----------------", "DW,W,"}},
    };
    for (const Case& c : cases) {
        sim().clearHistory();
        model.ClearChangeFlags();
        c.flag(model);
        // Taken after the case has set its flags, so the check works both ways: a kept flag that
        // was up stays up, and one that was down is not raised.
        std::vector<bool> keptBefore;
        for (const auto& [set, get] : kept)
            keptBefore.push_back((model.*get)());
        // The log grows over all cases; this length marks where the text of the present one
        // begins.
        const qsizetype logBefore = serialLog().size();
        EXPECT_TRUE(link().SetInstrument(&model)) << c.name;
        EXPECT_EQ(sim().receivedBodies(), c.bodies) << c.name;
        // The serial log: the start, each frame as written, the end.
        const QStringList lines =
            serialLog().mid(logBefore).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        QStringList written;
        for (const QString& line : lines) {
            // A line starts with the time and a blank, nine characters, followed by the four of
            // the W mark. The frame itself therefore begins at 13.
            if (line.mid(9).startsWith(QLatin1String("W : ")))
                written << line.mid(13);
        }
        QStringList expected;
        // The expected bodies are framed and made printable with the same helpers the other tests
        // use, so the check characters are compared too.
        for (const QByteArray& body : c.bodies)
            expected << LinkFrame::showControlChars(reply(body));
        // Compared as one text, so that a missing or swapped frame shows in its surroundings.
        EXPECT_EQ(written.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString())
            << c.name;
        ASSERT_FALSE(lines.isEmpty()) << c.name;
        EXPECT_TRUE(lines.front().contains(QLatin1String("---Instrument Upload Started---."))) << c.name;
        EXPECT_TRUE(lines.back().contains(QLatin1String("---Instrument Upload Finished---."))) << c.name;
        // A start line, an end line and two lines per frame: 66 for the 32 frames of the first
        // case, 6 for a case with two.
        EXPECT_EQ(lines.size(), 2 * c.bodies.size() + 2) << c.name << ": a read line after each written one";
        for (size_t i = 0; i < std::size(kept); ++i)
            EXPECT_EQ((model.*kept[i].second)(), keptBefore[i]) << c.name << ": a kept flag " << i;
        for (const auto& [set, get] : cleared)
            EXPECT_FALSE((model.*get)()) << c.name;
        for (const auto& [set, get] : gasCleared) {
            for (int g = 0; g < 5; ++g)
                EXPECT_FALSE((model.*get)(g)) << c.name;
        }
        // Walks all entries, so a flag left up at an index the case did not touch is found as
        // well.
        for (int i = 0; i < 128; ++i)
            EXPECT_FALSE(model.Change_StationList(i) || model.Change_UserList(i)) << c.name << ": entry " << i;
    }
}

TEST_F(UploadTest, NothingFlaggedOrNoModelSendsNothing)
{
    model.setBumpFunction(0); // never uploaded
    // False has two meanings, told apart by NothingToUpload: true when no flag was up, false for a
    // missing model. The second call also shows that the answer of the first is not carried over.
    EXPECT_FALSE(link().SetInstrument(&model));
    EXPECT_TRUE(link().NothingToUpload());
    EXPECT_FALSE(link().SetInstrument(nullptr));
    EXPECT_FALSE(link().NothingToUpload());
    EXPECT_TRUE(sim().receivedBodies().isEmpty());
}

TEST_F(UploadTest, FlagsOfSomeGroupsStaySetAfterASuccessfulWrite)
{
    // Set once and uploaded twice. The flag survives the first success, so LP,W,1 goes out again
    // although nothing was changed in between.
    model.setHcMode(1);
    EXPECT_TRUE(link().SetInstrument(&model));
    EXPECT_TRUE(link().SetInstrument(&model));
    EXPECT_EQ(sim().countReceived("LP,W,1"), 2);
    EXPECT_TRUE(model.Change_HCMode());
}

TEST_F(UploadTest, FirstFailedWriteEndsTheUpload)
{
    // In sending order these are XZ, XS, IN and XP. The fault hits the third, so two settings are
    // already taken when the upload stops.
    model.setUserID(QStringLiteral("U1"));
    model.setStationID(QStringLiteral("S1"));
    model.setSerialNo(QStringLiteral("N1"));
    model.setIntervals(30);
    sim().addFault({"IN,W", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().SetInstrument(&model));
    // Three sendings without an answer end it. The interval is not tried and the closing write is
    // not sent.
    EXPECT_EQ(sim().countReceived("IN,W"), 3);
    EXPECT_EQ(sim().countReceived("XP,W"), 0);
    EXPECT_EQ(sim().countReceived("DW,W"), 0);
    EXPECT_FALSE(model.Change_UserID());
    EXPECT_FALSE(model.Change_StationID());
    // The failed setting and the one behind it keep their flags, so another upload can pick up
    // from there.
    EXPECT_TRUE(model.Change_SerialNo());
    EXPECT_TRUE(model.Change_Interval());
    EXPECT_TRUE(serialLog().contains(QStringLiteral("---Instrument Upload Failed---.")));
    EXPECT_FALSE(link().NothingToUpload()) << "a refused write is no upload without changes";
}

TEST_F(UploadTest, WriteTheInstrumentAnswersWithNakFailsTheUpload)
{
    struct Case {
        const char* code;
        std::function<void(clsInstrument&)> change;
        std::function<bool(const clsInstrument&)> flag;
    };
    // One case for each way a write is built: identities, the gas list, the grouped bump and
    // leak-check frames and a plain value.
    const Case cases[] = {
        {"XZ,W", [](clsInstrument& m) { m.setUserID(QStringLiteral("U2")); },
         [](const clsInstrument& m) { return m.Change_UserID(); }},
        {"XS,W", [](clsInstrument& m) { m.setStationID(QStringLiteral("S2")); },
         [](const clsInstrument& m) { return m.Change_StationID(); }},
        {"GJ,W", [](clsInstrument& m) { m.setGasEnabled(0, true); },
         [](const clsInstrument& m) { return m.Change_GasEnable(0); }},
        {"BU,W", [](clsInstrument& m) { m.setBumpTime(3); },
         [](const clsInstrument& m) { return m.Change_BumpTime(); }},
        {"WB,W", [](clsInstrument& m) { m.setBhTime(2); }, [](const clsInstrument& m) { return m.Change_BhTime(); }},
        // Refused by its value compare already.
        {"AP,W", [](clsInstrument& m) { m.setAlarmMode(1); },
         [](const clsInstrument& m) { return m.Change_AlarmMode(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        sim().clearHistory();
        // The refusal has no end of its own and would otherwise stay in force for the following
        // codes.
        sim().clearFaults();
        model.ClearChangeFlags();
        c.change(model);
        sim().addFault({c.code, Kind::Refuse, -1, 0});
        const qsizetype logBefore = serialLog().size();
        EXPECT_FALSE(link().SetInstrument(&model));
        EXPECT_FALSE(link().NothingToUpload());
        EXPECT_EQ(sim().countReceived(c.code), 3) << "sent, then resent up to the retry limit";
        EXPECT_EQ(sim().countReceived("DW,W"), 0);
        // The BU and WB flags would be up after a success too; for those two the false result and
        // the absent DW,W carry the proof.
        EXPECT_TRUE(c.flag(model));
        const QString log = serialLog().mid(logBefore);
        EXPECT_TRUE(log.contains(QStringLiteral("answered NAK"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("---Instrument Upload Failed---.")));
        EXPECT_FALSE(log.contains(QStringLiteral("---Instrument Upload Finished---.")));
    }
}

TEST_F(UploadTest, LevelsOfTheOtherGasesAreWrittenBackAsRead)
{
    // A level command, the register text given to the simulator before the download and the setter
    // that changes one gas of it.
    struct Level {
        QByteArray code;
        QByteArray asRead; // gases 0-4, each different
        void (clsInstrument::*set)(int, float);
    };
    const Level levels[] = {
        {"A1", " 10.0, 18.5,  5.5,   25,  0.7", &clsInstrument::setWarning},
        {"A2", " 50.0, 19.0, 10.5,   50,  1.4", &clsInstrument::setAlarm},
        {"SA", " 50.0, 20.9, 25.0,  250,*****", &clsInstrument::setAutoCalib},
        {"AS", " 40.0,*****,  5.0,  200,  2.1", &clsInstrument::setStel},
        {"AW", " 30.0, 17.5,  1.0,   25,  2.8", &clsInstrument::setTwa},
    };
    // Has to precede GetInstrument, because the model takes the levels of the other gases from
    // these registers.
    for (const Level& level : levels)
        sim().setReg(level.code, level.asRead);
    ASSERT_TRUE(link().GetInstrument(&model));
    // STEL and TWA are no part of the download; read here as the others.
    ASSERT_TRUE(link().Exchange("AS,R,", uclHlif::StatusRead));
    ASSERT_TRUE(link().Exchange("AW,R,", uclHlif::StatusRead));
    // The upload has to start without flags, so that the five setters below are the only reason
    // for a frame.
    model.ClearChangeFlags();
    sim().clearHistory();

    // Only gas 0 is changed, in all five level groups.
    for (const Level& level : levels)
        (model.*level.set)(0, 12.0f);
    EXPECT_TRUE(link().SetInstrument(&model));
    for (const Level& level : levels) {
        SCOPED_TRACE(level.code.toStdString());
        // A field is five characters wide, so mid(5) drops gas 0 and keeps the rest with its
        // comma. For A1 the result is 12.0 in front of 18.5, 5.5, 25 and 0.7, each still in its
        // own format.
        const QByteArray written = " 12.0" + level.asRead.mid(5);
        EXPECT_EQ(sim().countReceived(level.code + ",W," + written), 1);
        EXPECT_EQ(sim().reg(level.code).toStdString(), written.toStdString());
    }

    // A gas changed goes from the model, and is what the instrument holds
    // from then on.
    model.setGasPoint(1, 1);
    // The first upload replaces 18.5 by 20.0. The second changes gas 0 alone and has to send 20.0
    // again, not the value of the download.
    model.setWarning(1, 20.0f);
    EXPECT_TRUE(link().SetInstrument(&model));
    model.setWarning(0, 13.0f);
    EXPECT_TRUE(link().SetInstrument(&model));
    EXPECT_EQ(sim().reg("A1").toStdString(), " 13.0, 20.0,  5.5,   25,  0.7");

    // Without a download the other gases have nothing to keep.
    clsInstrument unread;
    // A model that has read nothing knows no levels for gases 1 to 4, so they go out as asterisks
    // and replace what the register held.
    unread.setGasPoint(0, 1);
    unread.setWarning(0, 14.0f);
    EXPECT_TRUE(link().SetInstrument(&unread));
    EXPECT_EQ(sim().reg("A1").toStdString(), " 14.0,*****,*****,*****,*****");
}

TEST_F(UploadTest, UnsafeValuesAreRefusedBeforeAnyFrame)
{
    struct Case {
        const char* name;
        std::function<void(clsInstrument&)> change;
    };
    // 1000.5 takes six characters where the field has five. A comma would shift the fields behind
    // it, and 0x04 is EOT, which would end the frame early.
    const Case cases[] = {
        {"value too wide for five characters",
         [](clsInstrument& m) {
             m.setGasPoint(0, 1);
             m.setWarning(0, 1000.5f);
         }},
        {"comma in an identity", [](clsInstrument& m) { m.setUserID(QStringLiteral("A,B")); }},
        {"control character in a list entry", [](clsInstrument& m) { m.setStationList(3, QStringLiteral("X\x04Y")); }},
    };
    for (const Case& c : cases) {
        sim().clearHistory();
        model.ClearChangeFlags();
        c.change(model);
        EXPECT_FALSE(link().SetInstrument(&model)) << c.name;
        // The values are checked before anything is sent, so a refused upload leaves the
        // instrument as it was.
        EXPECT_TRUE(sim().receivedBodies().isEmpty()) << c.name;
    }
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Upload refused")));
}

TEST_F(UploadTest, LevelsWhoseEchoNeverMatchesFailTheUpload)
{
    model.setWarning(0, 12.0f);
    // The echo differs on each attempt, so repeating the write cannot help, and the flag must stay
    // up.
    sim().addFault({"A1,W", Kind::EchoMismatch, -1, 0});
    EXPECT_FALSE(link().SetInstrument(&model));
    EXPECT_TRUE(model.Change_Warn(0));
}

TEST_F(UploadTest, LevelsAcceptedWithoutAnExactEchoAreTriedThreeTimes)
{
    model.setWarning(0, 12.0f);
    EXPECT_TRUE(link().SetInstrument(&model));
    // With an exact echo one write is enough; this is the measure for the three below.
    EXPECT_EQ(sim().countReceived("A1,W"), 1);

    // Without this the frames of the first upload would be counted in, making four A1,W and two
    // DW,W.
    sim().clearHistory();
    model.setWarning(0, 13.0f);
    // The parser takes a level reply whatever value it echoes, but the echo
    // is then not the frame that was sent.
    sim().addFault({"A1,W", Kind::EchoMismatch, -1, 0});
    EXPECT_FALSE(link().SetInstrument(&model));
    EXPECT_EQ(sim().countReceived("A1,W"), 3);
    // Unlike a write without an answer, a wrong echo does not stop the upload: the closing write
    // still goes out, and only the result and the flag report the failure.
    EXPECT_EQ(sim().countReceived("DW,W"), 1);
    EXPECT_TRUE(model.Change_Warn(0));
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Warning never echoed exactly")));
}

TEST_F(UploadTest, GroupsFollowTheirOrder)
{
    // The setters are called in the order SG, XZ, AP, BU, and the frames come out as AP, BU, SG,
    // XZ. The order belongs to the upload, not to the caller.
    model.setDemandZero(1);
    model.setUserList(2, QStringLiteral("OP"));
    model.setAlarmMode(1);
    model.setBumpTime(5);
    EXPECT_TRUE(link().SetInstrument(&model));
    // In BU only the leading 5 comes from this test; the 2, 0 and 1 are the values the model
    // already held, as the group is written whole.
    const QList<QByteArray> expected = {"AP,W,1", "BU,W,5,2,0,1", "SG,W,1", "XZ,W,0002,OP" + QByteArray(14, ' '),
                                        "DW,W,"};
    EXPECT_EQ(sim().receivedBodies(), expected);
}

} // namespace
