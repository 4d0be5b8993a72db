// Writing flagged settings to the instrument against the simulator.
#include "support/ConnectedLink.h"

#include <functional>

namespace {

using Kind = Mv4820Simulator::FaultKind;

class UploadTest : public SettingsReadLinkTest {};

TEST_F(UploadTest, EachFlaggedSettingSendsItsBodyThenTheClosingWrite)
{
    struct Case {
        const char* name;
        std::function<void(clsInstrument&)> change;
        QByteArray body;
        std::function<bool(const clsInstrument&)> flag;
    };
    const Case cases[] = {
        {"user id", [](clsInstrument& m) { m.setUserID(QStringLiteral("AB")); }, "XZ,W,AB" + QByteArray(14, ' '),
         [](const clsInstrument& m) { return m.Change_UserID(); }},
        {"interval",
         [](clsInstrument& m) {
             m.setIntervals(30);
             m.ClearChangeFlags();
             m.setIntervals(60);
         },
         "XP,W,003C", [](const clsInstrument& m) { return m.Change_Interval(); }},
        {"station entry", [](clsInstrument& m) { m.setStationList(5, QStringLiteral("ABCD")); },
         "XS,W,0005,ABCD" + QByteArray(12, ' '), [](const clsInstrument& m) { return m.Change_StationList(5); }},
        {"warning level",
         [](clsInstrument& m) {
             m.setGasPoint(0, 1);
             m.setWarning(0, 25.0f);
             for (int g = 1; g < 5; ++g)
                 m.setWarning(g, clsInstrument::NoData);
         },
         "A1,W, 25.0,*****,*****,*****,*****", [](const clsInstrument& m) { return m.Change_Warn(0); }},
        {"gas list from any enable flag",
         [](clsInstrument& m) {
             m.setGasEnabled(4, false);
             m.setChange_GasEnable(0, false);
         },
         "GJ,W,CH4        100.0  0.1%LEL", [](const clsInstrument& m) { return m.Change_GasEnable(4); }},
    };
    for (const Case& c : cases) {
        sim().clearHistory();
        model.ClearChangeFlags();
        c.change(model);
        EXPECT_TRUE(link().SetInstrument(&model)) << c.name;
        EXPECT_EQ(sim().receivedBodies(), (QList<QByteArray>{c.body, "DW,W,"})) << c.name;
        EXPECT_FALSE(c.flag(model)) << c.name;
    }
    EXPECT_TRUE(serialLog().contains(QStringLiteral("---Instrument Upload Finished---.")));
}

TEST_F(UploadTest, NothingFlaggedOrNoModelSendsNothing)
{
    model.setBumpFunction(0); // never uploaded
    EXPECT_FALSE(link().SetInstrument(&model));
    EXPECT_TRUE(link().NothingToUpload());
    EXPECT_FALSE(link().SetInstrument(nullptr));
    EXPECT_FALSE(link().NothingToUpload());
    EXPECT_TRUE(sim().receivedBodies().isEmpty());
}

TEST_F(UploadTest, FlagsOfSomeGroupsStaySetAfterASuccessfulWrite)
{
    model.setHcMode(1);
    EXPECT_TRUE(link().SetInstrument(&model));
    EXPECT_TRUE(link().SetInstrument(&model));
    EXPECT_EQ(sim().countReceived("LP,W,1"), 2);
    EXPECT_TRUE(model.Change_HCMode());
}

TEST_F(UploadTest, FirstFailedWriteEndsTheUpload)
{
    model.setUserID(QStringLiteral("U1"));
    model.setStationID(QStringLiteral("S1"));
    model.setSerialNo(QStringLiteral("N1"));
    model.setIntervals(30);
    sim().addFault({"IN,W", Kind::NoAnswer, -1, 0});
    EXPECT_FALSE(link().SetInstrument(&model));
    EXPECT_EQ(sim().countReceived("IN,W"), 3);
    EXPECT_EQ(sim().countReceived("XP,W"), 0);
    EXPECT_EQ(sim().countReceived("DW,W"), 0);
    EXPECT_FALSE(model.Change_UserID());
    EXPECT_FALSE(model.Change_StationID());
    EXPECT_TRUE(model.Change_SerialNo());
    EXPECT_TRUE(model.Change_Interval());
    EXPECT_TRUE(serialLog().contains(QStringLiteral("---Instrument Upload Failed---.")));
    EXPECT_FALSE(link().NothingToUpload()) << "a refused write is no upload without changes";
}

TEST_F(UploadTest, UnsafeValuesAreRefusedBeforeAnyFrame)
{
    struct Case {
        const char* name;
        std::function<void(clsInstrument&)> change;
    };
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
        EXPECT_TRUE(sim().receivedBodies().isEmpty()) << c.name;
    }
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Upload refused")));
}

TEST_F(UploadTest, LevelsWhoseEchoNeverMatchesFailTheUpload)
{
    model.setWarning(0, 12.0f);
    sim().addFault({"A1,W", Kind::EchoMismatch, -1, 0});
    EXPECT_FALSE(link().SetInstrument(&model));
    EXPECT_TRUE(model.Change_Warn(0));
}

TEST_F(UploadTest, LevelsAcceptedWithoutAnExactEchoAreTriedThreeTimes)
{
    model.setWarning(0, 12.0f);
    EXPECT_TRUE(link().SetInstrument(&model));
    EXPECT_EQ(sim().countReceived("A1,W"), 1);

    sim().clearHistory();
    model.setWarning(0, 13.0f);
    // The parser takes a level reply whatever value it echoes, but the echo
    // is then not the frame that was sent.
    sim().addFault({"A1,W", Kind::EchoMismatch, -1, 0});
    EXPECT_FALSE(link().SetInstrument(&model));
    EXPECT_EQ(sim().countReceived("A1,W"), 3);
    EXPECT_EQ(sim().countReceived("DW,W"), 1);
    EXPECT_TRUE(model.Change_Warn(0));
    EXPECT_TRUE(serialLog().contains(QStringLiteral("Warning never echoed exactly")));
}

TEST_F(UploadTest, GroupsFollowTheirOrder)
{
    model.setDemandZero(1);
    model.setUserList(2, QStringLiteral("OP"));
    model.setAlarmMode(1);
    model.setBumpTime(5);
    EXPECT_TRUE(link().SetInstrument(&model));
    const QList<QByteArray> expected = {"AP,W,1", "BU,W,5,2,0,1", "SG,W,1", "XZ,W,0002,OP" + QByteArray(14, ' '),
                                        "DW,W,"};
    EXPECT_EQ(sim().receivedBodies(), expected);
}

} // namespace
