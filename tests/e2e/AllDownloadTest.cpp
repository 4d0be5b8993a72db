// The operator's main road: the instrument connects, "All Download" is
// pressed, and everything the instrument recorded ends up on the PC.
#include "EndToEndFixture.h"

#include "app/LampShape.h"
#include "app/frmMain.h"
#include "download/DownloadReport.h"
#include "model/clsInstrument.h"

#include <QPushButton>

using namespace e2e;

namespace {

// Log box lines of an all download that stores every kind, in order.
const std::vector<std::pair<int, std::uint32_t>> AllDownloadBox{
    {5432, LogBoxColor::Connected}, {5414, LogBoxColor::Step}, {5415, LogBoxColor::Step}, // instrument information
    {5465, LogBoxColor::Step},                                                            // log data
    {5418, LogBoxColor::Step},      {5419, LogBoxColor::Step}, {5420, LogBoxColor::Step}, // interval trends
    {5467, LogBoxColor::Step},      {5468, LogBoxColor::Step}, {5469, LogBoxColor::Step}, // snapshots
    {5423, LogBoxColor::Step},      {5424, LogBoxColor::Step}, {5425, LogBoxColor::Step}, // alarm trends
    {5447, LogBoxColor::Step},      {5448, LogBoxColor::Step}, {5449, LogBoxColor::Step}, // alarm events
    {5452, LogBoxColor::Step},      {5453, LogBoxColor::Step}, {5454, LogBoxColor::Step}, // trouble events
    {5457, LogBoxColor::Step},      {5458, LogBoxColor::Step}, {5459, LogBoxColor::Step}, // power events
};

QStringList allDownloadSerialLines()
{
    return {QStringLiteral("W : [STX]0001RC,R,[ETX]FB[EOT]"), // the connect probe
            QStringLiteral("---StartUp Connect Sequence Finished---"),
            lead(5554),
            lead(5517),
            lead(5519), // instrument information
            lead(5523),
            lead(5569),
            lead(5570), // the memory copy
            lead(5523),
            lead(5525), // interval trends
            QStringLiteral("Snap Shot start "),
            QStringLiteral("Snap Shot finished[Time ="),
            lead(5530),
            lead(5531),
            lead(5571),
            lead(5573),
            lead(5577),
            lead(5579),
            lead(5583),
            lead(5585),
            lead(5555)};
}

} // namespace

TEST_F(EndToEndTest, AllDownloadStoresEverythingTheInstrumentRecorded)
{
    const ComposedImage composed = MemoryImages::everyLogKind(SerialNo);
    serve(composed.image.bytes());
    ASSERT_FALSE(HasFatalFailure());
    LiveProgram& p = startConnected();
    frmMain& w = p.window();
    ASSERT_TRUE(w.cmdDown[0]->isEnabled());
    EXPECT_EQ(w.shpStatus[1]->BackColor(), w.LampOk.Back);

    LiveProgram::click(w.cmdDown[0]);

    // The instrument information in the live model.
    const clsInstrument& model = w.Instrument();
    EXPECT_EQ(model.SerialNo().trimmed(), QString::fromLatin1(SerialNo));
    EXPECT_EQ(model.UserID().trimmed(), QStringLiteral("USER01"));
    EXPECT_EQ(model.StationID().trimmed(), QStringLiteral("STATION01"));
    EXPECT_EQ(model.RomNumber(), 482010);
    EXPECT_EQ(model.GasName(0).trimmed(), QStringLiteral("CH4"));
    EXPECT_TRUE(model.CommFlags());

    // Its latest calibration and bump test as the instrument's latest rows.
    const QVariantList serial{QString::fromLatin1(SerialNo)};
    const auto calibrated = p.scalar(QStringLiteral("SELECT Gas1Before FROM cLatestHist WHERE SerialNo=?"), serial);
    const auto calibratedAfter = p.scalar(QStringLiteral("SELECT Gas1After FROM cLatestHist WHERE SerialNo=?"), serial);
    ASSERT_TRUE(calibrated && calibratedAfter);
    EXPECT_FLOAT_EQ(calibrated->toFloat(), 25.0f);
    EXPECT_FLOAT_EQ(calibratedAfter->toFloat(), 24.9f);
    const auto bumped = p.scalar(QStringLiteral("SELECT Gas1Result FROM cLatestBumpHist WHERE SerialNo=?"), serial);
    ASSERT_TRUE(bumped);
    EXPECT_FLOAT_EQ(bumped->toFloat(), 48.0f);

    // The memory, byte for byte, and every log kind from it.
    EXPECT_TRUE(p.memoryImageFile() == composed.image.bytes()) << "MV4820.DAT differs from the instrument's memory";
    expectStored(composed);

    EXPECT_TRUE(inOrder(p.logBox(), AllDownloadBox));
    for (const LogBoxLine& line : p.logBox())
        EXPECT_NE(line.colour, LogBoxColor::Failure) << line.text.toStdString();
    EXPECT_TRUE(inOrder(p.serialLog(), allDownloadSerialLines()));
    EXPECT_EQ(keptSerialLogs(), 0);
    EXPECT_TRUE(w.cmdDown[3]->isEnabled()) << "a complete download lets the data be cleared";

    // A second download of the same memory stores nothing twice.
    LiveProgram::click(w.cmdDown[0]);
    expectStored(composed);
    EXPECT_EQ(p.rows(QStringLiteral("cLatestHist")), 1);
    EXPECT_EQ(sim.count("XC,W,"), 0) << "nothing cleared the instrument";
}
