#include "download/CalibrationCommands.h"

#include "support/FakePageView.h"

#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "model/clsInstrument.h"

#include <gtest/gtest.h>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

class Told : public Notifier {
public:
    QStringList texts;
    void inform(const QString& text, const QString&, NoticeIcon) override { texts << text; }
    bool askYesNo(const QString&, const QString&) override { return false; }
};

class StatusLink : public FakeLink {
public:
    std::array<bool, 5> zero{true, false, true, true, true};
    bool ZeroStatus(int i) const override { return zero.at(size_t(i)); }
};

class CalFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Notifier::install(&told);
        for (int n = 0; n < 4; ++n)
            instrument.setGasEnabled(n, n != 2);
        instrument.setGasName(0, QStringLiteral("CH4"));
        instrument.setGasName(1, QStringLiteral("O2"));
        instrument.setGasName(3, QStringLiteral("CO"));
        // The gases are the connected instrument's, read since it connected.
        instrument.setCommFlags(true);
        instrument.setReadConnection(link.connection);
        instrument.setReadIdentity(InstrumentIdentity::of(instrument));
        commands.setButtonsEnabled = [this](bool on) { buttons.push_back(on); };
    }
    void TearDown() override { Notifier::install(nullptr); }

    Told told;
    StatusLink link;
    FakePageView view;
    clsInstrument instrument;
    std::array<float, 4> readings{0, 20.9f, 0, 3};
    CalibrationCommands commands{link, view, instrument, readings};
    std::vector<bool> buttons;
};

} // namespace

TEST_F(CalFixture, ZeroReportsEveryGasInUse)
{
    const QString result = commands.Zero();
    const QStringList lines = result.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("CH4  ") + res(5354));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("O2(")) && lines[1].endsWith(QStringLiteral(") Failed")));
    EXPECT_EQ(told.texts, QStringList{result});
    EXPECT_EQ(buttons, (std::vector<bool>{false, true}));
    // The instrument's identity is read after the readings stopped, just
    // before the adjustment.
    EXPECT_EQ(link.calls, (QStringList{"RunDensty=0", "GetRomNo", "ZeroCal", "RunDensty=1"}));
    EXPECT_EQ(Globals::OpState, Globals::OpIdle);
}

TEST_F(CalFixture, FailedZeroLogsAndResumesReadings)
{
    link.answers[QStringLiteral("ZeroCal")] = false;
    EXPECT_TRUE(commands.Zero().isEmpty());
    EXPECT_TRUE(view.log.has(res(5413), LogBoxColor::Failure));
    EXPECT_TRUE(told.texts.isEmpty());
    EXPECT_EQ(link.calls.last(), QStringLiteral("RunDensty=1"));
}

TEST_F(CalFixture, SpanNeedsASelectedGasAndReadsTheLatestCalibration)
{
    EXPECT_TRUE(commands.Span(false).isEmpty());
    EXPECT_EQ(told.texts, QStringList{res(5345)});
    EXPECT_TRUE(link.calls.isEmpty());

    told.texts.clear();
    link.answers[QStringLiteral("SpanCal")] = false;
    EXPECT_TRUE(commands.Span(true).isEmpty());
    EXPECT_TRUE(link.calls.contains(QStringLiteral("GetLatestHistory")));
    EXPECT_TRUE(told.texts.isEmpty());

    link.answers[QStringLiteral("SpanCal")] = true;
    EXPECT_EQ(commands.Span(true), QStringLiteral("CH4  ") + res(5354) + QStringLiteral("\r\n"));
}

// After a lost line the gases shown may be another instrument's, and the
// span would file the connected one's latest calibration under their
// identity: neither adjustment starts until the information is read in this
// connection.
TEST_F(CalFixture, NoAdjustmentOnAModelReadBeforeTheLineWasLost)
{
    ++link.connection;
    EXPECT_TRUE(commands.Zero().isEmpty());
    EXPECT_TRUE(commands.Span(true).isEmpty());
    EXPECT_TRUE(link.calls.isEmpty()) << "no adjustment, no latest calibration read";
    EXPECT_EQ(told.texts, (QStringList{res(21682), res(21682)}));
    EXPECT_TRUE(buttons.empty());
    EXPECT_EQ(Globals::OpState, Globals::OpIdle);
}

// Another instrument at the cable, the connection unchanged (no line moved):
// neither adjustment is sent, the latest calibration is not read under the
// gases shown, the operator is told which instrument is there and its
// information is read anew; the live readings go on.
TEST_F(CalFixture, NoAdjustmentOfAnotherInstrumentBehindTheSameConnection)
{
    const InstrumentIdentity a = *instrument.ReadIdentity();
    InstrumentIdentity b = a;
    b.serialNo = QStringLiteral("4820B00077");
    const QString why = modMain::LoadResText(21745, {b.serialNo, a.serialNo});
    for (const bool zero : {true, false}) {
        SCOPED_TRACE(zero ? "zero" : "span");
        instrument.setReadIdentity(a);
        link.identity = b;
        link.calls.clear();
        told.texts.clear();
        EXPECT_TRUE((zero ? commands.Zero() : commands.Span(true)).isEmpty());
        EXPECT_FALSE(link.calls.contains(QStringLiteral("ZeroCal")));
        EXPECT_FALSE(link.calls.contains(QStringLiteral("SpanCal")));
        EXPECT_EQ(link.calls.count(QStringLiteral("GetLatestHistory")), 1) << "only that of the information read anew";
        EXPECT_TRUE(link.calls.contains(QStringLiteral("GetInstrument")));
        EXPECT_EQ(link.calls.last(), QStringLiteral("RunDensty=1"));
        EXPECT_EQ(told.texts, QStringList{modMain::LoadResText(21749, {res(21742), why})});
        EXPECT_TRUE(view.log.has(why, LogBoxColor::Failure));
        EXPECT_EQ(Globals::OpState, Globals::OpIdle);
    }
}
