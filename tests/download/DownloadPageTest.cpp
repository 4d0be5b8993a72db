#include "download/DownloadPage.h"

#include "support/AlarmTrendImage.h"
#include "support/DataRoot.h"
#include "support/FakePageView.h"
#include "support/ImageBuilder.h"
#include "support/TempFolder.h"

#include "common/AppSettings.h"
#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/DownloadTexts.h"
#include "model/clsInstrument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.emplace(folder.path());
        ASSERT_TRUE(root_->ready()) << root_->error().toStdString();
        dumpPath = folder.file(QStringLiteral("MV4820.DAT"));
        ASSERT_TRUE(ImageBuilder().write(dumpPath));
        AppSettings().CompletelyRead = false;
        Globals::OpState = Globals::OpIdle;
    }
    void TearDown() override { root_.reset(); }
    int finishedLines() const
    {
        int n = 0;
        for (const QString& line : link.serial)
            n += line.startsWith(QStringLiteral("--- All download sequence Finished. Date =")) ? 1 : 0;
        return n;
    }

    TempFolder folder;
    FakeLink link{folder.path()};
    FakePageView view;
    clsInstrument instrument;
    QString dumpPath;
    DownloadPage page{link, view, instrument, folder.path()};

private:
    std::optional<DataRoot> root_;
};

const std::array<bool, 6> Before{true, true, true, false, true, false};
const std::array<bool, 6> AllOn{true, true, true, true, true, true};

} // namespace

TEST_F(PageFixture, AllDownloadWithoutLogsReleasesThePage)
{
    page.cmdDown_Click(DownloadPage::AllDownload);
    EXPECT_EQ(view.down, AllOn);
    EXPECT_TRUE(view.option);
    EXPECT_EQ(finishedLines(), 1);
    EXPECT_TRUE(page.TreeDirty());
    EXPECT_EQ(Globals::OpState, Globals::OpIdle);
    EXPECT_TRUE(view.log.has(res(5443), LogBoxColor::NoData));
}

TEST_F(PageFixture, AllDownloadCancelledEndsOnceAndRestoresTheButtons)
{
    for (const char* step : {"GetInstrument", "GetFastBinDump"}) {
        SCOPED_TRACE(step);
        link.calls.clear();
        link.serial.clear();
        view.down = Before;
        link.answers[QString::fromLatin1(step)] = false;
        link.during[QString::fromLatin1(step)] = [this] {
            link.cancel = true;
            view.canceled = true;
        };
        page.cmdDown_Click(DownloadPage::AllDownload);
        EXPECT_EQ(finishedLines(), 1);
        EXPECT_EQ(view.down, Before);
        EXPECT_EQ(Globals::OpState, Globals::OpIdle);
        EXPECT_FALSE(link.calls.contains(QStringLiteral("ReadBinDump")));
        if (QString::fromLatin1(step) == QStringLiteral("GetInstrument")) {
            EXPECT_FALSE(link.calls.contains(QStringLiteral("GetFastBinDump")));
        }
        link.answers.clear();
        link.during.clear();
    }
}

TEST_F(PageFixture, OnlyAGoodInstrumentReadEnablesClearingTheData)
{
    struct Case {
        const char* name;
        int button;
        bool instrumentOk;
        std::array<bool, 6> after;
        int records;
    } const cases[] = {
        {"instrument information", DownloadPage::InstrumentInfo, true, AllOn, 0},
        {"instrument information failed", DownloadPage::InstrumentInfo, false, Before, 0},
        {"logger data", DownloadPage::LoggerData, true, Before, 0},
        {"get and save", DownloadPage::GetAndSave, true, AllOn, 1},
        {"get and save failed", DownloadPage::GetAndSave, false, Before, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.down = Before;
        view.settingsRecords = 0;
        link.answers[QStringLiteral("GetInstrument")] = c.instrumentOk;
        page.cmdDown_Click(c.button);
        EXPECT_EQ(view.down, c.after);
        EXPECT_EQ(view.settingsRecords, c.records);
        EXPECT_EQ(Globals::OpState, Globals::OpIdle);
        EXPECT_TRUE(view.autoEnabled[0]);
    }
}

TEST_F(PageFixture, ClockLineOnlyBeyondOneDay)
{
    for (const double offset : {25.0 / 24.0, -25.0 / 24.0, 1.0}) {
        view.log.lines.clear();
        instrument.setSysDateOffset(offset);
        page.cmdDown_Click(DownloadPage::LoggerData);
        EXPECT_EQ(view.log.has(res(5591), LogBoxColor::Failure), offset != 1.0) << offset;
    }
}

TEST_F(PageFixture, LocalImportStoresWithoutTouchingTheButtons)
{
    page.cmdInportDat_Click();
    EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 7);
    EXPECT_EQ(view.down, Before);
    EXPECT_TRUE(page.TreeDirty());
}

// An image the import cannot read (a FIFO at its name, never waited on; no
// image at all) imports nothing, and the log box says why, once.
TEST_F(PageFixture, LocalImportOfAnUnreadableImageSaysWhyItImportedNothing)
{
    const QString image = page.Sequences().imagePath();
    const QString nativePath = QDir::toNativeSeparators(image);
    const struct {
        const char* name;
        std::function<bool()> plant;
        QString says;
    } cases[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(image).constData(), 0600) == 0; },
         modMain::LoadResText(21467, {nativePath})},
        {"no image", [] { return true; }, modMain::LoadResText(21468, {nativePath, QString()}).section('(', 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(image);
        ASSERT_TRUE(c.plant());
        link.calls.clear();
        view.log.lines.clear();
        page.cmdInportDat_Click();
        EXPECT_EQ(link.calls.count(QStringLiteral("ReadBinDump")), 0);
        ASSERT_EQ(view.log.lines.size(), 1u);
        EXPECT_TRUE(view.log.lines[0].first.startsWith(c.says)) << view.log.lines[0].first.toStdString();
        EXPECT_EQ(view.log.lines[0].second, LogBoxColor::Failure);
    }
    QFile::remove(image);
}

namespace {

qint64 storedHeads()
{
    auto rows = DataRoot::open()->query(QStringLiteral("SELECT count(*) FROM Log_Head"));
    return rows && rows->next() ? rows->value(0).toLongLong() : -1;
}

bool anyTrendFile()
{
    return QDirIterator(modMain::DataFolder(), QDir::Files, QDirIterator::Subdirectories).hasNext();
}

} // namespace

// The copy is proven right after it, before anything of it is stored, on
// both buttons that copy: a copy the proof does not prove stores nothing
// (no head row, no trend file, no power event), and the box says why and to
// download again, never that its logs are stored.
TEST_F(PageFixture, ACopyNotProvenStoresNothingOnEitherButton)
{
    using Kind = CopyProofEnd::Kind;
    const struct {
        const char* name;
        CopyProofEnd end;
        std::function<QString()> says;
    } ends[] = {
        {"a block differs",
         {Kind::Differs, 0x170},
         [] { return modMain::LoadResText(22100, {QStringLiteral("0170")}); }},
        {"a block unanswered",
         {Kind::Unread, 0x1FF},
         [] { return modMain::LoadResText(22102, {QStringLiteral("01FF")}); }},
        {"the instrument gone", {Kind::InstrumentGone, 0x10}, [] { return res(22104); }},
        {"the check canceled", {Kind::Canceled, 0x10}, [] { return res(22106); }},
        {"answers out of step", {Kind::OutOfStep, 0x200}, [] { return res(22108); }},
        // Named by its marker, and never told as answers out of step.
        {"a marker's answer that names no entry",
         {Kind::MarkerUnreadable, 0x200, 0x7F},
         [] { return modMain::LoadResText(22170, {QStringLiteral("XS,R,007F")}); }},
    };
    for (const DownloadPage::Button button : {DownloadPage::LoggerData, DownloadPage::AllDownload}) {
        for (const auto& end : ends) {
            SCOPED_TRACE(std::string(end.name) + (button == DownloadPage::LoggerData ? ", logger data" : ", all"));
            link.calls.clear();
            link.serial.clear();
            link.copyInDoubt = false;
            view.log.lines.clear();
            ASSERT_TRUE(writeAlarmTrendImage(dumpPath));
            link.proofEnd = end.end;
            page.cmdDown_Click(button);
            EXPECT_TRUE(link.calls.contains(QStringLiteral("ProveCopy")));
            EXPECT_FALSE(link.calls.contains(QStringLiteral("ReadBinDump")));
            EXPECT_EQ(storedHeads(), 0);
            EXPECT_FALSE(anyTrendFile());
            EXPECT_TRUE(view.log.has(end.says(), LogBoxColor::Failure));
            if (end.end.kind != Kind::OutOfStep) {
                EXPECT_FALSE(view.log.has(res(22108), LogBoxColor::Failure));
            }
            EXPECT_TRUE(view.log.has(res(5466), LogBoxColor::Failure));
            EXPECT_EQ(finishedLines(), 0);
            bool toldInSerialLog = false;
            for (const QString& line : std::as_const(link.serial))
                toldInSerialLog = toldInSerialLog || line.startsWith(QStringLiteral("---Memory copy not proven"));
            EXPECT_TRUE(toldInSerialLog);
        }
    }
    // Proven, the same copy is stored, after its proof.
    link.calls.clear();
    link.copyInDoubt = false;
    link.proofEnd = {Kind::Proven};
    page.cmdDown_Click(DownloadPage::LoggerData);
    EXPECT_LT(link.calls.indexOf(QStringLiteral("ProveCopy")), link.calls.indexOf(QStringLiteral("ReadBinDump")));
    EXPECT_EQ(storedHeads(), 2);
    EXPECT_TRUE(anyTrendFile());
}

// Bytes nobody asked for in the answers after the proof (the identity read
// before the store among them): one of the copy's blocks may stand for
// another after all, and nothing is stored. Told as what happened: bytes
// after the proof, never as the proof's own "while the copy was checked".
TEST_F(PageFixture, BytesUnaskedAfterTheProofStoreNothing)
{
    ASSERT_TRUE(writeAlarmTrendImage(dumpPath));
    link.during[QStringLiteral("GetRomNo")] = [this] {
        if (link.calls.contains(QStringLiteral("ProveCopy")))
            link.copyInDoubt = true;
    };
    page.cmdDown_Click(DownloadPage::LoggerData);
    EXPECT_TRUE(link.calls.contains(QStringLiteral("ProveCopy")));
    EXPECT_FALSE(link.calls.contains(QStringLiteral("ReadBinDump")));
    EXPECT_EQ(storedHeads(), 0);
    EXPECT_TRUE(view.log.has(res(22172), LogBoxColor::Failure));
    EXPECT_FALSE(view.log.has(res(22108), LogBoxColor::Failure));
    bool toldInSerialLog = false;
    for (const QString& line : std::as_const(link.serial))
        toldInSerialLog = toldInSerialLog
            || line.startsWith(QStringLiteral("---Memory copy in doubt: bytes came unasked after its check"));
    EXPECT_TRUE(toldInSerialLog);
}

// A Cancel while the memory is copied stores nothing, and the box says so as
// its last line, as a Cancel of the copy's check does: the box never goes on
// saying that the copy runs. The serial log says it too; nothing is told as a
// failure, and the copy is not checked. Both buttons that copy, the fast and
// the whole copy, in both languages.
TEST_F(PageFixture, ACancelDuringTheCopyIsTheBoxsLastWord)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (const bool whole : {false, true})
            for (const DownloadPage::Button button : {DownloadPage::LoggerData, DownloadPage::AllDownload}) {
                SCOPED_TRACE(testing::Message() << (language == MessageCatalog::Language::Japanese ? "ja" : "en")
                                                << (whole ? ", whole copy" : ", fast copy")
                                                << (button == DownloadPage::LoggerData ? ", logger data" : ", all"));
                MessageCatalog::setLanguage(language);
                AppSettings().CompletelyRead = whole;
                const QString copy = whole ? QStringLiteral("GetBinDump") : QStringLiteral("GetFastBinDump");
                link.calls.clear();
                link.serial.clear();
                view.log.lines.clear();
                view.down = Before;
                ASSERT_TRUE(writeAlarmTrendImage(dumpPath));
                link.answers[copy] = false;
                link.during[copy] = [this] {
                    link.cancel = true;
                    view.canceled = true;
                };
                page.cmdDown_Click(button);
                ASSERT_TRUE(link.calls.contains(copy));
                ASSERT_FALSE(view.log.lines.empty());
                EXPECT_EQ(view.log.lines.back().first, res(DownloadTexts::BoxCopyCanceled));
                EXPECT_EQ(view.log.lines.back().second, LogBoxColor::Failure);
                EXPECT_EQ(view.log.count(res(DownloadTexts::BoxCopyCanceled)), 1);
                EXPECT_FALSE(view.log.has(res(5466), LogBoxColor::Failure)) << "a cancel is no failure";
                EXPECT_FALSE(link.calls.contains(QStringLiteral("ProveCopy")));
                EXPECT_FALSE(link.calls.contains(QStringLiteral("ReadBinDump")));
                EXPECT_EQ(storedHeads(), 0);
                const QString serial = modMain::LoadResText(DownloadTexts::SerialCopyCanceled, {QStringLiteral("@")});
                EXPECT_EQ(link.serial.filter(serial.section(QLatin1Char('@'), 0, 0)).size(), 1)
                    << link.serial.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(view.down, Before);
                EXPECT_EQ(Globals::OpState, Globals::OpIdle);
                link.answers.clear();
                link.during.clear();
            }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    AppSettings().CompletelyRead = false;
}

namespace {

// Yes to every question, running what the test put there while it is open
// (the link runs meanwhile: a cable may be moved).
class YesNotifier : public Notifier {
public:
    std::function<void()> whileAsked;
    void inform(const QString&, const QString&, NoticeIcon) override {}
    bool askYesNo(const QString&, const QString&) override
    {
        if (whileAsked)
            whileAsked();
        return true;
    }
    // The clear's question of logs not on file: "Clear".
    int askChoice(const QString&, const QString&, const QStringList&, int) override
    {
        if (whileAsked)
            whileAsked();
        return 1;
    }
};

InstrumentIdentity instrumentA()
{
    return {482010, QStringLiteral("USER-A"), QStringLiteral("STATION-A"), QStringLiteral("4820A00011"),
            QStringLiteral("M4820-0011")};
}

class PowerOffFixture : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // A log the clear has to erase and show erased.
        ASSERT_TRUE(FourGasLog::oneSnapShot().write(dumpPath));
        Notifier::install(&notifier);
        reset();
    }
    // Instrument A at the cable, its information read in this connection,
    // nothing sent yet.
    void reset()
    {
        notifier.whileAsked = nullptr;
        link.calls.clear();
        link.serial.clear();
        link.answers.clear();
        link.during.clear();
        link.clearEnd = ClearEnd::Confirmed;
        link.identity = instrumentA();
        instrumentA().applyTo(instrument);
        instrument.setCommFlags(true);
        instrument.setReadConnection(link.connection);
        instrument.setReadIdentity(instrumentA());
        view.log.lines.clear();
        view.finished = 0;
        view.down = Before;
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        PageFixture::TearDown();
    }
    YesNotifier notifier;
};

} // namespace

// The Power Off button switches off the instrument its pages were read from,
// its identity read after the question, just before "RO,W"; connected anew
// since the read, the pages still show which one is meant. Another
// instrument at the cable (moved while the question was open or before the
// button) or a silent one is named and left on, and the box says why.
TEST_F(PowerOffFixture, ThePowerOffButtonSwitchesOffOnlyTheInstrumentItsPagesWereReadFrom)
{
    InstrumentIdentity b = instrumentA();
    b.serialNo = QStringLiteral("4820B00077");
    InstrumentIdentity otherStation = instrumentA();
    otherStation.stationId = QStringLiteral("STATION-B");
    const struct Case {
        const char* name;
        std::function<void()> arrange;
        QString why; // empty: switched off
        bool readAnew = false;
    } cases[] = {
        {"the instrument read", [] {}, {}},
        {"the cable moved while the question was open",
         [this, b] { notifier.whileAsked = [this, b] { link.identity = b; }; },
         modMain::LoadResText(21745, {b.serialNo, instrumentA().serialNo}), true},
        {"the cable moved before the button", [this, b] { link.identity = b; },
         modMain::LoadResText(21745, {b.serialNo, instrumentA().serialNo}), true},
        {"another station under the same serial number", [this, otherStation] { link.identity = otherStation; },
         modMain::LoadResText(21746, {instrumentA().serialNo}), true},
        {"no answer", [this] { link.answers[QStringLiteral("GetRomNo")] = false; }, modMain::LoadResText(21748), true},
        {"connected anew since the read", [this] { ++link.connection; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.arrange();

        page.cmdDown_Click(DownloadPage::PowerOff);
        const bool off = c.why.isEmpty();
        EXPECT_EQ(link.calls.contains(QStringLiteral("BodyPowerOff")), off);
        EXPECT_EQ(view.finished, off ? 1 : 0);
        EXPECT_TRUE(link.calls.contains(QStringLiteral("GetRomNo")));
        EXPECT_EQ(link.calls.contains(QStringLiteral("GetInstrument")), c.readAnew);
        if (off) {
            // The emptied box says it was switched off, and which one.
            EXPECT_TRUE(view.log.has(modMain::LoadResText(22782, {instrumentA().serialNo}), LogBoxColor::Step));
            continue;
        }
        EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
        EXPECT_TRUE(view.log.has(c.why, LogBoxColor::Failure));
        EXPECT_TRUE(link.serial.contains(c.why));
        EXPECT_EQ(view.down, Before) << "the buttons as they were";
    }
}

// Every power off asks the instrument first, in this connection and the
// next, and one answering "busy" is left on: switched off in the middle of
// its clear, it could be left half erased. A clear this program could not
// see end is named so; after one seen to finish, or refused, the box says
// only that the instrument answers it is clearing.
TEST_F(PowerOffFixture, ThePowerOffButtonWaitsForAClearThatMayStillRun)
{
    const struct Case {
        const char* name;
        ClearEnd end;
        bool connectedAnew;
        bool held;
    } cases[] = {
        {"still clearing", ClearEnd::Busy, false, true},
        {"silent while clearing", ClearEnd::FellSilent, false, true},
        {"the line lost while clearing", ClearEnd::LineLost, false, true},
        {"its answer lost, no check answered", ClearEnd::Unanswered, false, true},
        {"still clearing, answering anew since", ClearEnd::Busy, true, true},
        {"clear finished", ClearEnd::Confirmed, false, false},
        {"clear refused", ClearEnd::Refused, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        link.clearEnd = c.end;
        link.clearCheck = LinkOperations::ClearCheck::Busy;
        page.cmdDown_Click(DownloadPage::ClearData);
        ASSERT_TRUE(link.calls.contains(QStringLiteral("BodyDataClear")));
        if (c.connectedAnew) {
            ++link.connection;
            instrument.setReadConnection(link.connection);
        }
        link.calls.clear();
        view.log.lines.clear();

        page.cmdDown_Click(DownloadPage::PowerOff);
        EXPECT_TRUE(link.calls.contains(QStringLiteral("AskClearFinished")));
        EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyPowerOff")));
        EXPECT_EQ(view.log.has(modMain::LoadResText(22958, {instrumentA().serialNo}), LogBoxColor::Failure), c.held);
        EXPECT_EQ(view.log.has(modMain::LoadResText(23100, {instrumentA().serialNo}), LogBoxColor::Failure), !c.held);
        EXPECT_TRUE(view.log.has(res(22203), LogBoxColor::Failure));
        // The next case's instrument starts with no clear in doubt.
        link.clearCheck = LinkOperations::ClearCheck::Finished;
        page.cmdDown_Click(DownloadPage::PowerOff);
    }
}

// After a stop request nothing is sent, whatever was answered.
TEST_F(PowerOffFixture, ThePowerOffButtonSendsNothingOnceTheProgramIsEnding)
{
    notifier.whileAsked = [this] { link.stop = true; };
    page.cmdDown_Click(DownloadPage::PowerOff);
    EXPECT_FALSE(link.calls.contains(QStringLiteral("BodyPowerOff")));
    EXPECT_FALSE(link.calls.contains(QStringLiteral("GetRomNo")));
    EXPECT_EQ(view.finished, 0);
}
