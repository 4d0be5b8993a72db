/*
 * Drives the main window's option page by clicking its buttons against a fake instrument link,
 * then checks the widgets, the link calls, the notices and the settings record that result. Each
 * test begins with startFactory(), which turns factory mode on, starts the window, attaches the
 * download binding and prepares the model. From there a click runs through the binding to the
 * link, whose recorded calls show what would have reached the instrument. The calibration tests
 * work on gas slot 0 and its grid row, the upload test on the station ID's change flag. Factory
 * mode is a global, so TearDown switches it off again.
 */
#include "app/OptionPageBinding.h"

#include "app/frmMainTestSupport.h"
#include "support/FakeLink.h"

#include "app/DownloadBinding.h"
#include "app/FlexGrid.h"
#include "app/LogBox.h"
#include "common/GasCommon.h"
#include "download/FactoryRecords.h"
#include "model/clsInstrument.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString res(int id)
{
    return modMain::LoadResText(id);
}

// Accepts an upload as the instrument does: only what was changed, and with
// nothing changed there is nothing to accept.
class UploadLink : public FakeLink {
public:
    using FakeLink::FakeLink;
    bool SetInstrument(clsInstrument& model) override
    {
        calls << QStringLiteral("SetInstrument");
        // The change flag alone decides: a station ID set since the last upload is sent, otherwise
        // the call returns false and the model and identity stay as they are.
        nothingToUpload = !model.Change_StationID();
        if (nothingToUpload)
            return false;
        // Clearing the flag makes a second upload without a new edit find nothing to send; the
        // upload test's second case depends on this.
        model.setChange_StationID(false);
        // The instrument gives the station it took from now on.
        identity = InstrumentIdentity::of(model);
        return true;
    }
};

class OptionPageTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        Globals::FactoryMode = false;
    }
    // The window with its option buttons usable and gas slot 0 in use, the
    // model read from the instrument connected now.
    frmMain& startFactory()
    {
        // Set before start() so that the mode is already in force while the window comes up.
        Globals::FactoryMode = true;
        frmMain& w = start();
        binding = DownloadBinding::attach(w, link);
        for (QPushButton* button : w.cmdOption)
            button->setEnabled(true);
        w.Instrument().setGasEnabled(0, true);
        // Clears the flags after the gas is enabled, so that this preparation cannot count as an
        // edit of the test's own.
        w.Instrument().ClearChangeFlags();
        w.Instrument().setCommFlags(true);
        w.Instrument().setReadConnection(link.connection);
        // Taken last, from the finished model, so that the identity noted as read agrees with what
        // the model holds.
        w.Instrument().setReadIdentity(InstrumentIdentity::of(w.Instrument()));
        return w;
    }
    // The grid's "Use" box of gas 0: its state, and the operator's click.
    int selection(frmMain& w) const { return w.vfgCal->model().CellCheckedAt(1, 1); }
    // Gas slot 0 sits in grid row 1. The state goes in through setData with the check role, the
    // way a Qt view passes on a click, so code listening to the model sees it.
    void tick(frmMain& w, bool on) const
    {
        FlexGridModel& grid = w.vfgCal->model();
        grid.setData(grid.index(1, 1), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Looks for the whole resource text among all notices gathered so far, so a test that repeats
    // a step must clear the list first.
    bool told(int id) const
    {
        for (const auto& notice : notifier.notices)
            if (notice.text == res(id))
                return true;
        return false;
    }

    UploadLink link{folder.path()};
    // Null until startFactory() attaches it; a test that fires link events needs that call first.
    DownloadBinding* binding = nullptr;
};

} // namespace

TEST_F(OptionPageTest, CalibrationFrameLocksThePageUntilExit)
{
    frmMain& w = startFactory();
    w.cmdOption[2]->click();

    for (QPushButton* button : w.cmdOption)
        EXPECT_TRUE(button->isHidden());
    for (QPushButton* button : w.cmdInst)
        EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(w.fraOption[1]->isHidden());
    EXPECT_FALSE(w.fraOption[2]->isHidden());
    EXPECT_TRUE(w.CalibrationOpen);
    // Compares the whole list, so opening the frame must make this one call and no other.
    EXPECT_EQ(link.calls, QStringList{QStringLiteral("RunDensty=1")});
    EXPECT_EQ(selection(w), FlexGridModel::Checked);
    EXPECT_FALSE(w.vfgCal->TextMatrix(1, 0).isEmpty());

    // Every live reading now lands in the grid's reading column.
    std::array<float, 5> readings{12, -101, -101, -101, -101};
    // Raises the event directly, as if a reading had arrived from the link; slot 0 carries 12 and
    // belongs to row 1.
    binding->Events().Densty(readings);
    EXPECT_EQ(w.vfgCal->TextMatrix(1, 3), modGasCommon::ValueText(12, w.Instrument().GasPoint(0)));

    w.cmdCal[2]->click();
    EXPECT_EQ(link.calls.last(), QStringLiteral("RunDensty=0"));
    EXPECT_FALSE(w.cmdOption[0]->isHidden());
    EXPECT_FALSE(w.cmdOption[1]->isHidden());
    EXPECT_FALSE(w.cmdOption[2]->isHidden());
    EXPECT_TRUE(w.cmdOption[3]->isHidden());
    for (QPushButton* button : w.cmdInst)
        EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(w.fraOption[1]->isHidden());
    EXPECT_TRUE(w.fraOption[2]->isHidden());
    // The flag outlives the frame: leaving calibration does not reset it.
    EXPECT_TRUE(w.CalibrationOpen);
}

TEST_F(OptionPageTest, SpanFollowsTheGridSelection)
{
    frmMain& w = startFactory();
    w.cmdOption[2]->click();
    // Opening the frame ticks the used gas by itself, so the untick below is a real change.
    ASSERT_EQ(selection(w), FlexGridModel::Checked);

    tick(w, false);
    w.cmdCal[1]->click();
    EXPECT_TRUE(told(5345));
    EXPECT_FALSE(link.calls.contains(QStringLiteral("SpanCal")));
    EXPECT_FALSE(w.SpanSelected[0]);

    tick(w, true);
    w.cmdCal[1]->click();
    EXPECT_TRUE(link.calls.contains(QStringLiteral("SpanCal")));
    // The selection is taken over when the button is clicked: false after the click without a
    // tick, true after this one.
    EXPECT_TRUE(w.SpanSelected[0]);
    for (QPushButton* button : w.cmdCal)
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(Globals::OpState, Globals::OpIdle);
}

TEST_F(OptionPageTest, UpdateRecordsSettingsOnlyForAFactoryUploadThatSentSomething)
{
    frmMain& w = startFactory();
    QTest::keyClicks(w.txtSuffix, QStringLiteral("A"));
    const QString record = folder.file(QStringLiteral("MV4820_SettingA.csv"));

    struct Case {
        const char* name;
        bool factory, edited;
        bool recorded, completed;
    } const cases[] = {
        {"factory upload", true, true, true, true},
        {"factory, nothing changed", true, false, false, false},
        {"upload outside factory mode", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the old file gone, a record found later comes from this case, and the count of
        // lines below holds.
        QFile::remove(record);
        notifier.notices.clear();
        notifier.answers = {true};
        w.rtbLog->clear();
        Globals::FactoryMode = c.factory;
        // The order of the cases matters: the second makes no edit and finds the flag already
        // cleared by the first upload.
        if (c.edited)
            w.Instrument().setStationID(QStringLiteral("ST9"));

        w.cmdOption[0]->click();

        EXPECT_EQ(told(5311), c.completed);
        // The log box closes the step alike whether or not anything was sent.
        const QString log = w.rtbLog->Text();
        EXPECT_TRUE(log.contains(res(5428).trimmed()));
        EXPECT_TRUE(log.contains(res(5429).trimmed()));
        EXPECT_FALSE(log.contains(res(5430).trimmed()));
        ASSERT_EQ(QFileInfo::exists(record), c.recorded);
        if (c.recorded) {
            QFile file(record);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().split('\n');
            ASSERT_EQ(lines.size(), 3); // titles, one record, the empty rest
            // The commas on both sides make sure that the station ID is a whole field of the
            // record, not part of another.
            EXPECT_TRUE(lines[1].contains(",ST9,"));
        }
    }
}
