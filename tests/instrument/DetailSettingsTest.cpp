// The detail-settings dialog over a shared model: what OK copies back, what
// Cancel leaves, the settings grid's fill, read-back and value checks, and
// the ID lists' export and import through the dialog.
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "common/FileFailureText.h"
#include "common/MessageCatalog.h"
#include "instrument/frmFsDialog.h"
#include "model/clsInstrument.h"
#include "platform/SystemReason.h"
#include "support/NotPlainTargets.h"
#include "support/OperatorSight.h"
#include "support/SaveDialogDriver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace DetailSettings;

namespace {

// Every flag the dialog may set, as one comparable list.
QList<bool> allFlags(const clsInstrument& m)
{
    // The flags are appended in a fixed order, enumerator by enumerator and index by index, so two
    // lists compare position by position and one differing flag anywhere makes them unequal.
    QList<bool> flags;
    for (int f = 0; f < int(InstrumentFlag::Count_); ++f) {
        const auto flag = InstrumentFlag(f);
        // The last index is inclusive: 127 gives the 128 entries of each ID list, 1 gives two
        // flags for Change_LSData, and 4 gives five flags for the rest. An index beyond these
        // bounds is not compared.
        const int last = (flag == InstrumentFlag::Change_StationList || flag == InstrumentFlag::Change_UserList) ? 127
            : flag == InstrumentFlag::Change_LSData                                                              ? 1
                                                                                                                 : 4;
        for (int i = 0; i <= last; ++i)
            flags.append(m.changeFlag(flag, i));
    }
    return flags;
}

// Every value up to and including LogMinDate, flattened in enumerator order as allFlags does for
// the flags. A member declared after LogMinDate would be left out of the comparison without any
// test failing, so the bound has to move with the enumeration.
QList<QVariant> allValues(const clsInstrument& m)
{
    QList<QVariant> values;
    for (int v = 0; v < int(InstrumentMember::LogMinDate) + 1; ++v) {
        const auto member = InstrumentMember(v);
        // Both ID lists are read over all 128 entries, each other member at indices 0 to 4.
        const int last = (member == InstrumentMember::StationList || member == InstrumentMember::UserList) ? 127 : 4;
        for (int i = 0; i <= last; ++i)
            values.append(m.value(member, i));
    }
    return values;
}

// Gives each test a freshly seeded model and a way to open the dialog on it. The tests then edit
// through the dialog and compare this model with what it held before.
class DetailSettingsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the model is seeded, so the seeding below works in the
        // environment that the base has prepared.
        MainWindowTest::SetUp();
        // These seeds are what later tests look for: alarm mode 1 is shown as "Latch",
        // specification "2" as "Germany", and 30 is the calibration limit that a refused edit must
        // leave standing.
        shared.setAlarmMode(1);
        shared.setCalLimit(30);
        shared.setSpecType("2");
        shared.setFlowLevel(150);
        shared.setStationList(0, "TANK-01");
        shared.setUserPassword2("SECRET12");
        // The flags are cleared after the seeding, so that a flag found raised later comes from
        // the test and not from these setters.
        shared.ClearChangeFlags();
        // Lowered by a call of its own, so that the first test, which expects OK to raise this
        // flag, is sure to start with it down.
        shared.setChange_FlowLevel(false);
    }
    // The instrument is handed over before Activate, which fills the grids from it. Activate is
    // called directly, so a test works on a filled dialog without showing a window. The caller
    // owns the dialog.
    std::unique_ptr<frmFsDialog> open()
    {
        auto dialog = std::make_unique<frmFsDialog>();
        dialog->setInstrument(&shared);
        dialog->Activate();
        return dialog;
    }
    // The dialog is given a pointer to this object, so it has to outlive the dialog. It does: the
    // dialogs are locals of the test bodies, while this is a member of the fixture.
    clsInstrument shared;
};

} // namespace

TEST_F(DetailSettingsTest, OpenAndOkChangesNothingButTheForcedFlowLevelFlag)
{
    // Taken before the dialog opens, so that a change made by opening or filling it would show as
    // well as one made by OK.
    const QList<QVariant> before = allValues(shared);
    auto dialog = open();
    dialog->cmdOK_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(allValues(shared), before);
    // The expected flags are built from a copy of the model after OK: all are cleared and
    // FlowLevel's alone is raised. Comparing the whole lists then catches any further flag that OK
    // might have set.
    clsInstrument expected = shared;
    expected.ClearChangeFlags();
    expected.setChange_FlowLevel(true);
    EXPECT_EQ(allFlags(shared), allFlags(expected));
    EXPECT_TRUE(shared.Change_FlowLevel());
    EXPECT_EQ(shared.FlowLevel(), 150);
}

// A code that the grid cannot show must not be lost. For example, AlarmMode 5 gives an empty cell;
// OK has to read that cell as no edit, leaving 5 in the model and its flag down, rather than write
// some listed code in its place.
TEST_F(DetailSettingsTest, OutOfListCodesSurviveOkUnchangedAndUnflagged)
{
    struct Case {
        InstrumentMember member;
        int row;
        qint16 code;
    };
    // Codes no list holds: the value cell is empty.
    const Case cases[] = {
        {InstrumentMember::AlarmMode, RowAlarmMode, 5},
        {InstrumentMember::CalCheck, RowCalCheck, 7},
        {InstrumentMember::AlarmO2, RowAlarmO2, 2},
        {InstrumentMember::BumpTime, RowBumpTime, 9},
        {InstrumentMember::BumpThreshold, RowBumpThreshold, -1},
        {InstrumentMember::BhTime, RowBhTime, 3},
        {InstrumentMember::LcBuzzer, RowLcBuzzer, 4},
    };
    for (const Case& c : cases)
        shared.setValue(c.member, 0, c.code);
    // The specification is a text and not a number, so it stands outside the table and is checked
    // by itself at the end.
    shared.setSpecType("X");
    // The setters above are not the subject here; with the flags cleared, one that is up after OK
    // was raised by the dialog.
    shared.ClearChangeFlags();
    auto dialog = open();
    for (const Case& c : cases)
        EXPECT_EQ(dialog->SettingsModel().TextMatrix(c.row, ValueColumn), "") << c.row;
    dialog->cmdOK_Click();
    for (const Case& c : cases) {
        EXPECT_EQ(shared.value(c.member).toInt(), c.code) << c.row;
        // The result of flagOf is dereferenced unchecked, so a member added to the table must be
        // one that has a change flag.
        EXPECT_FALSE(shared.changeFlag(*clsInstrument::flagOf(c.member))) << c.row;
    }
    EXPECT_EQ(shared.SpecType(), "X");
    EXPECT_FALSE(shared.Change_SpecType());
}

// Each way of editing is used once before Cancel: a checked grid edit, a cell written straight
// into the model, a typed station entry and an imported user list. All of them must stay in the
// dialog's working copy.
TEST_F(DetailSettingsTest, CancelAfterEditsAndImportLeavesTheSharedModel)
{
    const QList<QVariant> values = allValues(shared);
    const QList<bool> flags = allFlags(shared);
    auto dialog = open();
    ASSERT_TRUE(dialog->EditSetting(RowCalLimit, "90"));
    dialog->SettingsModel().setTextMatrix(RowAlarmMode, ValueColumn, "Reset");
    dialog->StationModel().EndEdit(1, "NEW");
    const QString file = folder.file("in.csv");
    {
        // The inner block closes the file at its end, so its bytes are on disk before the import
        // opens it by name.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1,A\r\n2,B\r\n");
    }
    ASSERT_TRUE(dialog->ImportList(false, file));
    dialog->cmdCancel_Click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(allValues(shared), values);
    EXPECT_EQ(allFlags(shared), flags);
}

// Edits three settings rows and one station entry, then checks that the edited members arrive and
// that neighbours keep their values and lowered flags. Cell texts are turned back into codes on
// the way: "reset " becomes 0 for the alarm mode.
TEST_F(DetailSettingsTest, OkCopiesExactlyTheEditedRowsAndEntries)
{
    auto dialog = open();
    FlexGridModel& grid = dialog->SettingsModel();
    EXPECT_EQ(grid.TextMatrix(RowAlarmMode, ValueColumn), "Latch");
    EXPECT_EQ(grid.TextMatrix(RowSpecType, ValueColumn), "Germany");
    grid.setTextMatrix(RowAlarmMode, ValueColumn, "reset "); // any case, blanks around
    grid.setTextMatrix(RowCalCheck, ValueColumn, " CONFIRM TO USE");
    ASSERT_TRUE(dialog->EditSetting(RowLcdBackLight, "45"));
    dialog->StationModel().EndEdit(2, "GATE-3");
    dialog->cmdOK_Click();
    EXPECT_EQ(shared.AlarmMode(), 0);
    EXPECT_TRUE(shared.Change_AlarmMode());
    EXPECT_EQ(shared.CalCheck(), 0);
    EXPECT_EQ(shared.LcdBackLight(), 45);
    EXPECT_TRUE(shared.Change_LcdBackLight());
    EXPECT_EQ(shared.StationList(2), "GATE-3");
    EXPECT_TRUE(shared.Change_StationList(2));
    // Flags are kept per entry: editing entry 2 must not send entry 0 of the same list again.
    EXPECT_FALSE(shared.Change_StationList(0));
    EXPECT_EQ(shared.SpecType(), "2");
    EXPECT_FALSE(shared.Change_SpecType());
    EXPECT_FALSE(shared.Change_CalLimit());
    // The instrument password passes through the working copy untouched.
    EXPECT_EQ(shared.UserPassword2(), "SECRET12");
    EXPECT_FALSE(shared.Change_UserPassword2());
}

TEST_F(DetailSettingsTest, ValueChecksOfTheSettingsGrid)
{
    struct Case {
        int row;
        const char* text;
        bool accepted;
    };
    // Both limits are tried on each side: 1 to 365 for CalLimit and 0 to 60 for LcdBackLight.
    // "99999999999" does not fit a 32-bit integer and must be refused, not wrapped into range. A
    // list row takes any text that is not blank.
    const Case cases[] = {
        {RowCalLimit, "0", false},    {RowCalLimit, "1", true},         {RowCalLimit, "365", true},
        {RowCalLimit, "366", false},  {RowCalLimit, "", false},         {RowCalLimit, "  ", false},
        {RowCalLimit, "3a", false},   {RowCalLimit, "-5", false},       {RowCalLimit, "99999999999", false},
        {RowLcdBackLight, "0", true}, {RowLcdBackLight, "60", true},    {RowLcdBackLight, "61", false},
        {RowLcdBackLight, "7", true}, {RowAlarmMode, "anything", true}, {RowAlarmMode, " ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingValueAccepted(c.row, c.text), c.accepted) << c.row << " " << c.text;
    // CheckSettingText is the looser of the two checks: it lets an empty number cell pass, which
    // SettingValueAccepted refuses for CalLimit, and it still stops a letter in a number row. A
    // list row is not held to digits.
    EXPECT_TRUE(CheckSettingText(RowLcdBackLight, ""));
    EXPECT_FALSE(CheckSettingText(RowLcdBackLight, "7a"));
    EXPECT_TRUE(CheckSettingText(RowAlarmMode, "7a"));

    auto dialog = open();
    EXPECT_FALSE(dialog->EditSetting(RowDummySerial, "X")); // rows below 2 never edit
    EXPECT_FALSE(dialog->EditSetting(RowFlowLevel, "1"));   // painted read-only
    // A refused edit must leave the cell as it was, which the next line shows: 0 is below the
    // limit of 1, so the seeded 30 stays.
    EXPECT_FALSE(dialog->EditSetting(RowCalLimit, "0"));
    EXPECT_EQ(dialog->SettingsModel().TextMatrix(RowCalLimit, ValueColumn), "30");
    // An accepted CalLimit is sent even when it is the same number.
    EXPECT_TRUE(dialog->EditSetting(RowCalLimit, "30"));
    // The refused edits above must not disturb this OK; the one accepted edit, 30 over 30, is what
    // raises the CalLimit flag.
    dialog->cmdOK_Click();
    EXPECT_TRUE(shared.Change_CalLimit());
    EXPECT_EQ(shared.CalLimit(), 30);
}

// Reads codes from cell texts without a dialog: the grid is filled from the model, then each cell
// is overwritten and read back by SettingCode.
TEST_F(DetailSettingsTest, SettingCodesReadCellTexts)
{
    FlexGridModel grid;
    FillSettingsGrid(grid, shared);
    struct Case {
        int row;
        const char* text;
        int code;
    };
    // The code is not always the order one might expect, so the pairs are spelled out: "None" is 2
    // for CalCheck, while "auto" is 0 for HcMode. Letter case does not matter ("vol", "off"). A
    // specification text that is not known reads as 0, and CalLimit, which holds a number and no
    // list text, gives -1.
    const Case cases[] = {
        {RowCalCheck, "None", 2}, {RowCalCheck, "can't use", 1}, {RowSpecType, "Foreign", 1},
        {RowSpecType, "zzz", 0},  {RowHcMode, "vol", 2},         {RowHcMode, "LEL", 1},
        {RowHcMode, "auto", 0},   {RowAlarmO2, "L-LL", 1},       {RowBumpTime, "90", 3},
        {RowBumpTime, "30", 0},   {RowBumpThreshold, "50", 4},   {RowBumpFailCalTime, "120", 1},
        {RowBhTime, "60", 2},     {RowLogOverWrite, "off", 0},   {RowLogOverWrite, "On", 1},
        {RowCalLimit, "30", -1},
    };
    for (const Case& c : cases) {
        // The text goes straight into the grid model, past the checks of EditSetting, so that even
        // "zzz" reaches SettingCode.
        grid.setTextMatrix(c.row, ValueColumn, c.text);
        EXPECT_EQ(SettingCode(grid, c.row), c.code) << c.row << " " << c.text;
    }
}

TEST_F(DetailSettingsTest, JapaneseListTextsReadBack)
{
    // The language has to be chosen before open, since the cells are filled with texts of the
    // language in force at that moment.
    MessageCatalog::setLanguage(MessageCatalog::Language::Japanese);
    shared.setCalCheck(1);
    shared.ClearChangeFlags();
    auto dialog = open();
    FlexGridModel& grid = dialog->SettingsModel();
    // Code 1 is shown as text 8013. Writing text 8012 into the cell must then read back as code 0,
    // so the reading has to use the same language as the filling.
    EXPECT_EQ(grid.TextMatrix(RowCalCheck, ValueColumn), modMain::LoadResText(8013));
    grid.setTextMatrix(RowCalCheck, ValueColumn, modMain::LoadResText(8012));
    dialog->cmdOK_Click();
    EXPECT_EQ(shared.CalCheck(), 0);
}

TEST_F(DetailSettingsTest, ImproperListsKeepOkFromClosing)
{
    for (bool station : {true, false}) {
        // The comparison copy is taken anew for each list, before the dialog is opened on the
        // model.
        clsInstrument before = shared;
        auto dialog = open();
        notifier.notices.clear();
        IdListModel& list = station ? dialog->StationModel() : dialog->UserModel();
        // The comma makes the second entry improper. It sits at index 1 but is told to the
        // operator as No. 2, because the messages count from one.
        list.Import({"GOOD", "AB,CD"});
        // A proper edit is made beside the improper one, always in the station list. OK must hold
        // it back too: one bad entry in either list stops the whole copy, not just its own list.
        dialog->StationModel().EndEdit(5, "CHANGED");
        dialog->cmdOK_Click();
        // A dialog that has not been closed with success does not report Accepted, so this shows
        // that OK did not go through.
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // An ASSERT and not an EXPECT, since the lines below index the first notice and would read
        // past the end if there were none.
        ASSERT_EQ(notifier.notices.size(), 1u);
        // The system's words, then the entry and why, then the rule.
        EXPECT_EQ(notifier.notices[0].text.toStdString(),
                  std::string(station ? "Improper data found  ( Station List )" : "Improper data found  ( User List )")
                      + "\n\nNo. 2: These characters may not be used: ,\n\n"
                        "At most 16 characters: letters, digits, blanks, - _ and /.");
        EXPECT_EQ(notifier.notices[0].title, "MV-4820  - Data Logger Management Program");
        EXPECT_EQ(shared.StationList(5), before.StationList(5));
        EXPECT_EQ(shared.UserList(1), before.UserList(1));
        EXPECT_FALSE(shared.Change_UserList(1));
    }
}

TEST_F(DetailSettingsTest, ImportThroughTheDialogIsAllOrNothing)
{
    auto dialog = open();
    const QString good = folder.file("good.csv");
    const QString bad = folder.file("bad.csv");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The third line has an empty cell between the number and the ID. The import has to pass
        // over it and still put "TANK-03" into entry 2.
        f.write("1,TANK-01\r\n2,TANK 2\r\n3,,TANK-03\r\n");
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("1,X\r\n2," + QByteArray(300, 'X') + "\r\n3,X\r\n");
    }
    notifier.notices.clear();
    // The first argument chooses the list: true is the station list, false the user list.
    EXPECT_FALSE(dialog->ImportList(true, bad));
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text.toStdString(), "The file was not imported:\nLine 2 is too long.");
    EXPECT_EQ(dialog->StationModel().Id(0), "TANK-01"); // the shared model's entry, untouched
    EXPECT_FALSE(dialog->WorkInstrument()->Change_StationList(0));

    EXPECT_TRUE(dialog->ImportList(true, good));
    EXPECT_EQ(dialog->StationModel().Id(0), "TANK-01");
    EXPECT_EQ(dialog->StationModel().Id(1), "TANK 2");
    EXPECT_EQ(dialog->StationModel().Id(2), "TANK-03");
    // The import marks its entries in the working copy straight away, before OK. Three lines reach
    // entries 0 to 2; entry 3 must stay unmarked.
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(dialog->WorkInstrument()->Change_StationList(r)) << r;
    EXPECT_FALSE(dialog->WorkInstrument()->Change_StationList(3));
    EXPECT_EQ(dialog->StationModel().MarkAt(3), IdListModel::Mark::Valid);

    // Entry 0 did not change but was imported: OK sends it again.
    dialog->cmdOK_Click();
    EXPECT_TRUE(shared.Change_StationList(0));
    EXPECT_TRUE(shared.Change_StationList(2));
    EXPECT_FALSE(shared.Change_StationList(3));
    EXPECT_EQ(shared.StationList(1), "TANK 2");
}

// The operator's bad file: a name of 33 characters, one with "*" and "!",
// and a line numbered "x". The line is refused with its reason and fills no
// entry by its place; once it is mended the names are marked red, each says
// why, and OK's box lists them after the system's words.
TEST_F(DetailSettingsTest, ABadStationFileSaysWhichLineAndFieldBreakWhichRule)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        // Set before open, so that the dialog, the expected texts and the boxes all use the same
        // language in each round. OK is refused in both rounds, so the second one starts from the
        // same shared entries as the first.
        MessageCatalog::setLanguage(language);
        auto dialog = open();
        const QString path = folder.file("bad-names.csv");
        // Truncate makes each call replace the whole file, and the file is closed on return,
        // before the import reads it. An ASSERT that fails in here leaves just the lambda, not the
        // test.
        const auto write = [&](const QByteArray& bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
        const QByteArray names = "1,OK-1\r\n2," + QByteArray(33, 'N') + "\r\n3,bad*chars!\r\n4,OK-4\r\n";
        write(names + "x,PLACED\r\n");
        // Entry 4 is where the line numbered "x" would land if it were placed by its position, so
        // its ID is kept for comparison.
        const QString before = dialog->StationModel().Id(4);
        const QString tooLong = modMain::LoadResText(22401, {33, 16});
        const QString badCharacters = modMain::LoadResText(22402, {"* !"});
        // The refusal and the later warning must both carry exactly these two lines, so the text
        // is built once.
        const QString idLines =
            modMain::LoadResText(22409, {2, tooLong}) + "\n" + modMain::LoadResText(22409, {3, badCharacters});
        notifier.notices.clear();
        EXPECT_FALSE(dialog->ImportList(true, path));
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
        // Every reason of the file at once: the refused line first, then
        // the names to mend, what a line holds and what an ID may hold.
        EXPECT_EQ(notifier.notices[0].text.toStdString(),
                  (modMain::LoadResText(22405) + "\n" + modMain::LoadResText(22400, {5, "x", 128}) + "\n" + idLines
                   + "\n\n" + modMain::LoadResText(22420) + "\n\n" + ListCsvFile::LimitText())
                      .toStdString());
        EXPECT_EQ(dialog->StationModel().Id(4), before);
        EXPECT_NE(dialog->StationModel().Id(1), QString(33, QLatin1Char('N')));
        EXPECT_FALSE(dialog->WorkInstrument()->Change_StationList(4));

        // Mended, the file is taken; the red names are told at once, not
        // first at OK.
        write(names + "5,PLACED\r\n");
        notifier.notices.clear();
        EXPECT_TRUE(dialog->ImportList(true, path));
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Warning);
        EXPECT_EQ(notifier.notices[0].text.toStdString(),
                  (modMain::LoadResText(22421) + "\n" + idLines + "\n\n" + ListCsvFile::LimitText() + "\n\n"
                   + modMain::LoadResText(22431, {5, 6, 128}))
                      .toStdString());
        const QAbstractItemModel* grid = dialog->vfgStation->model();
        EXPECT_EQ(grid->index(1, 1).data(Qt::ToolTipRole).toString(), tooLong + "\n" + ListCsvFile::LimitText());
        // The reason is offered as accessible description too, so it does not depend on seeing the
        // colour or hovering. The proper entry in row 3 must carry no tool tip at all.
        EXPECT_EQ(grid->index(2, 1).data(Qt::AccessibleDescriptionRole).toString(),
                  badCharacters + "\n" + ListCsvFile::LimitText());
        EXPECT_TRUE(grid->index(3, 1).data(Qt::ToolTipRole).isNull());

        notifier.notices.clear();
        // The import was taken, yet its red entries still keep OK from closing; the box then names
        // the list and numbers the entries from one.
        dialog->cmdOK_Click();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(notifier.notices.size(), 1u);
        const QString improper = modMain::LoadResText(8056, {modMain::LoadResText(8038)});
        EXPECT_EQ(notifier.notices[0].text.toStdString(),
                  (improper + "\n\n" + modMain::LoadResText(22403, {2, tooLong}) + "\n"
                   + modMain::LoadResText(22403, {3, badCharacters}) + "\n\n" + ListCsvFile::LimitText())
                      .toStdString());
    }
    // The language is set through a static call and not through the dialog, so it is put back to
    // English here after the Japanese round.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

// A file of 128 bad names gives a box the operator can read: the first
// entries and how many more.
TEST_F(DetailSettingsTest, TheImproperListBoxStaysShort)
{
    auto dialog = open();
    // All 128 entries are made improper in two ways: 40 characters each, and none of them allowed.
    // The repeated "*" must be named once per entry, not 40 times.
    dialog->StationModel().Import(QStringList(ListCsvFile::Entries, QString(40, QLatin1Char('*'))));
    notifier.notices.clear();
    // Export checks the list before it asks for a file, so the box appears without a save dialog
    // having to be answered.
    dialog->ExportClicked(true);
    ASSERT_EQ(notifier.notices.size(), 1u);
    const QStringList lines = notifier.notices[0].text.split('\n');
    // The parts of the box are the heading and a blank line, the listed entries, the line with the
    // rest, then a blank line and the rule. With 120 of 128 entries left over, MaxListed is 8, so
    // the box has 13 lines.
    ASSERT_EQ(lines.size(), 2 + ListCsvFile::MaxListed + 1 + 2);
    EXPECT_EQ(lines[2].toStdString(), "No. 1: 40 characters, more than 16. These characters may not be used: *");
    EXPECT_EQ(lines[2 + ListCsvFile::MaxListed].toStdString(), "and 120 more.");
}

TEST_F(DetailSettingsTest, ControlsOutOfSightTakeNoFocus)
{
    auto dialog = open();
    // The dialog has to be shown first, because visibility has no meaning for the controls of a
    // window that was never shown.
    dialog->show();
    // The names of the offending controls are compared with an empty text, so a failure prints
    // which controls take the focus unseen.
    EXPECT_EQ(operatorsight::Names(operatorsight::UnseenTabStops(dialog.get())), "");
    // The lists out of sight are filled all the same.
    EXPECT_EQ(dialog->UserModel().Id(0), shared.UserList(0));
}

TEST_F(DetailSettingsTest, ImportReadsTheFirst128LinesAndSaysSoInTheLogBox)
{
    // A full list of 128 lines, "1,U1" to "128,U128", to which each case adds its own tail.
    QByteArray list;
    for (int k = 1; k <= 128; ++k)
        list += QByteArray::number(k) + ",U" + QByteArray::number(k) + "\r\n";
    // 40000 empty lines make 80000 bytes. The reader must go through all of them to decide whether
    // text follows, and must not stop at the first empty line or after a short look ahead.
    QByteArray longRest;
    for (int k = 0; k < 40000; ++k)
        longRest += "\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool told;
    } const cases[] = {
        {"130 lines", list + "129,X\r\n130,Y\r\n", true},
        {"128 lines and an empty one", list + "\r\n", false},
        {"128 lines and a long run of empty ones", list + longRest, false},
        {"text far behind a long run of empty lines", list + longRest + "9,X", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open();
        QStringList lines;
        // The hook collects the lines meant for the log box, so the test can compare them without
        // a main window's log.
        dialog->AppendLogLine = [&lines](const QString& text, std::uint32_t) { lines << text; };
        const QString path = folder.file("users.csv");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        notifier.notices.clear();
        EXPECT_TRUE(dialog->ImportList(false, path));
        EXPECT_EQ(dialog->UserModel().Id(0), "U1");
        EXPECT_EQ(dialog->UserModel().Id(127), "U128");
        EXPECT_TRUE(dialog->WorkInstrument()->Change_UserList(127));
        EXPECT_TRUE(dialog->UserGridValid());
        const QStringList expected{
            QStringLiteral("User List: only the first 128 lines of the file were imported; the lines after them "
                           "were ignored.")};
        // The whole list is compared, so a line told twice fails as much as a missing one.
        EXPECT_EQ(lines, c.told ? expected : QStringList());
        // The box of the import says it too: the log box lies behind the
        // dialog.
        if (c.told) {
            ASSERT_EQ(notifier.notices.size(), 1u);
            EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Warning);
            EXPECT_EQ(notifier.notices[0].text, expected[0]);
        } else {
            EXPECT_TRUE(notifier.notices.empty());
        }
    }
}

// Files through the dialog's import: whether each is taken, the station list
// after it, and the one box that tells every reason. A line left out, moved
// or blank refuses the file and changes no entry, so OK cannot write a
// shifted list to the instrument; a file the program exported comes back as
// it was, silently.
TEST_F(DetailSettingsTest, ImportTakesOrRefusesEachFileWholeAndTellsWhyAtOnce)
{
    QStringList exported;
    for (int k = 1; k <= ListCsvFile::Entries; ++k)
        exported << QStringLiteral("ST-%1").arg(k);
    // Two entries that a careless round trip would alter: an empty one, which has to come back
    // empty, and one with a leading blank, which has to keep it.
    exported[9] = "";
    exported[10] = " SPACED /ID_";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool taken;
        NoticeIcon icon;    // when a box is shown
        const char* text;   // the box, "" for none
        QStringList first3; // entries 0 to 2 after the import
    };
    // What the first three entries hold before the import: the seeded "TANK-01" and two entries of
    // a fresh list, 16 dashes each.
    const QStringList before{"TANK-01", "----------------", "----------------"};
    // The byte order mark stands in a literal of its own because a hex escape takes every hex
    // digit that follows: joined to the text, the "1" of the first line would become part of the
    // escape. The huge line holds 4194304 letters, far beyond the length limit.
    const Case cases[] = {
        {"the issue's file: a line left out", "1,ST-ALPHA\r\n3,ST-GAMMA\r\n", false, NoticeIcon::Error,
         "The file was not imported:\nLine 2 is numbered 3.\n\nEach line holds its own entry number (line 1 holds "
         "1, line 2 holds 2, and so on), a comma and the ID, as the export writes them.",
         before},
        {"a blank line", "1,ST-ALPHA\r\n\r\n3,ST-GAMMA\r\n", false, NoticeIcon::Error,
         "The file was not imported:\nLine 2 is blank: a blank line is refused. To empty entry 2, write \"2,\".\n\n"
         "Each line holds its own entry number (line 1 holds 1, line 2 holds 2, and so on), a comma and the ID, as "
         "the export writes them.",
         before},
        {"bytes that are no text in a file marked as UTF-8",
         "\xEF\xBB\xBF"
         "1,ST-ALPHA\r\n2,ST-\x82\xa0\r\n",
         false, NoticeIcon::Error,
         "The file was not imported:\nLine 2 is not UTF-8 text: its byte 0x82 is \"\u201a\" in Latin-1 "
         "(Windows-1252).\n\nThe file must be saved as UTF-8: in the editor's Save As, choose the encoding UTF-8, "
         "then import it again.",
         before},
        {"a huge line", "1," + QByteArray(4 << 20, 'A'), false, NoticeIcon::Error,
         "The file was not imported:\nLine 1 is too long.", before},
        {"numbered, CR LF, a byte order mark",
         "\xEF\xBB\xBF"
         "1,ST-ALPHA\r\n2,\r\n3,ST-GAMMA\r\n",
         true,
         NoticeIcon::Information,
         "The file ends after line 3: entries 4 to 128 were not in it and keep the IDs they had.",
         {"ST-ALPHA", "", "ST-GAMMA"}},
        {"the program's own export", ListCsvFile::ExportText(exported), true, NoticeIcon::Information, "",
         exported.mid(0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own dialog, because the OK at the end of the case closes it.
        auto dialog = open();
        const QString path = folder.file("stations.csv");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        notifier.notices.clear();
        EXPECT_EQ(dialog->ImportList(true, path), c.taken);
        if (*c.text) {
            // An EXPECT with a guard instead of an ASSERT: the rest of the case has to run even
            // when the box is missing, above all the last line, which restores the model for the
            // next case.
            EXPECT_EQ(notifier.notices.size(), 1u);
            if (!notifier.notices.empty()) {
                EXPECT_EQ(notifier.notices[0].icon, c.icon);
                EXPECT_EQ(notifier.notices[0].text.toStdString(), c.text);
            }
        } else {
            EXPECT_TRUE(notifier.notices.empty());
        }
        EXPECT_EQ(dialog->StationModel().Ids().mid(0, 3), c.first3);
        // The program's own export is recognised by its bytes, and for it all 128 entries are
        // compared, not just the first three.
        if (c.bytes == ListCsvFile::ExportText(exported)) {
            EXPECT_EQ(dialog->StationModel().Ids(), exported);
        }
        // OK after a refusal writes nothing of the file.
        notifier.notices.clear();
        // Copied before OK, since OK writes into the shared model. It serves twice: as the
        // expected entries after a refusal and as the state put back at the end.
        const clsInstrument kept = shared;
        dialog->cmdOK_Click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // After an accepted file the first three entries hold its IDs and are flagged, the empty
        // one included. After a refusal they are as before with no flag up, so nothing would be
        // sent.
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(shared.StationList(r), c.taken ? c.first3[r] : kept.StationList(r)) << r;
            EXPECT_EQ(shared.Change_StationList(r), c.taken) << r;
        }
        // Without this the IDs of an accepted file would stay in the model, and the next case
        // would not find the entries that its expectations start from.
        shared = kept;
    }
}

// A FIFO or a socket chosen to import from is refused without being opened:
// the dialog would wait on a FIFO for a writer that never comes.
TEST_F(DetailSettingsTest, ImportRefusesAFileThatIsNoPlainFileUnopened)
{
    auto dialog = open();
    using NotPlainTargets::Kind;
    // One dialog serves both kinds, since a refusal must leave it as it was; "TANK-01" is checked
    // after each.
    for (const Kind kind : {Kind::Fifo, Kind::Socket}) {
        const QString path = folder.file(kind == Kind::Fifo ? "fifo.csv" : "socket.csv");
        ASSERT_TRUE(NotPlainTargets::make(path, kind));
        notifier.notices.clear();
        EXPECT_FALSE(dialog->ImportList(true, path));
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
        // The box consists of a heading and the reason, which is built from the failure's kind and
        // the path, so the operator reads which file was meant.
        EXPECT_EQ(notifier.notices[0].text,
                  modMain::LoadResText(24204) + "\n"
                      + modMain::FileFailureText({FileFailure::Kind::NotPlainFile, path}));
        EXPECT_EQ(dialog->StationModel().Id(0), "TANK-01");
    }
}

// Files as an operator makes them in an editor or a spreadsheet, through the
// dialog's import: whether each is taken, the entries after it, and the one
// box that tells what to do, each cause once.
TEST_F(DetailSettingsTest, ImportTellsHowToMendFilesAsEditorsAndSpreadsheetsMakeThem)
{
    // Two full-length lists built together. In the first both cells of every line are in quotes;
    // "TANK FARM 128" has 13 characters, so each ID is within the limit of 16.
    QByteArray quoted;
    QByteArray removed;
    for (int k = 1; k <= ListCsvFile::Entries; ++k) {
        quoted += "\"" + QByteArray::number(k) + "\",\"TANK FARM " + QByteArray::number(k) + "\"\r\n";
        if (k != 5)
            removed += QByteArray::number(k) + ",ST-" + QByteArray::number(k) + "\r\n";
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        bool taken;
        NoticeIcon icon;    // when a box is shown
        const char* text;   // the box, "" for none
        QStringList first5; // entries 0 to 4 after the import
    };
    // A fresh entry of 16 dashes. In the expected lists below it also marks the entries that the
    // file does not reach.
    const QString dashes(16, QLatin1Char('-'));
    const QStringList before{"TANK-01", dashes, dashes, dashes, dashes};
    // The workbook's first bytes are given with their length, 8, because they contain zeros: taken
    // as a plain literal they would end at the first one, and the zero bytes are the very thing
    // this case is about.
    const Case cases[] = {
        // Read a byte per character, as the export writes; the letters the
        // typing rule refuses are red in the entries that change.
        {"saved in Latin-1",
         "1,M\xdcLLER\r\n2,B\xc4R\r\n3,OK\r\n",
         true,
         NoticeIcon::Warning,
         "The file was imported, but the entries marked red must be mended before OK:\nLine 1: These characters may "
         "not be used: \u00dc\nLine 2: These characters may not be used: \u00c4\n\nAt most 16 characters: letters, "
         "digits, blanks, - _ and /.\n\nThe file ends after line 3: entries 4 to 128 were not in it and keep the IDs "
         "they had.",
         {QString::fromLatin1("M\xdcLLER"), QString::fromLatin1("B\xc4R"), "OK", dashes, dashes}},
        {"a spreadsheet's quoted cells",
         quoted,
         true,
         NoticeIcon::Information,
         "",
         {"TANK FARM 1", "TANK FARM 2", "TANK FARM 3", "TANK FARM 4", "TANK FARM 5"}},
        {"a station's line removed", removed, false, NoticeIcon::Error,
         "The file was not imported:\nFrom line 5 on, each line is numbered one more than its place (line 5 is "
         "numbered 6): perhaps a line was removed. To empty an entry, keep its line and write its number and a comma "
         "alone, such as \"5,\".",
         before},
        {"a workbook", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(40000, 'x'), false, NoticeIcon::Error,
         "The file was not imported:\nThe file is not a text file: it holds zero bytes, as a workbook or a picture "
         "does. Choose the list saved as comma-separated text (CSV).",
         before},
        {"four lines",
         "1,A\r\n2,B\r\n3,C\r\n4,D\r\n",
         true,
         NoticeIcon::Information,
         "The file ends after line 4: entries 5 to 128 were not in it and keep the IDs they had.",
         {"A", "B", "C", "D", dashes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case starts from the shared model again. OK is not pressed here,
        // so no case changes that model for the next.
        auto dialog = open();
        const QString path = folder.file("stations.csv");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        notifier.notices.clear();
        EXPECT_EQ(dialog->ImportList(true, path), c.taken);
        if (*c.text) {
            // The test may stop here, unlike the one with OK above, because there is no shared
            // state to restore after a case.
            ASSERT_EQ(notifier.notices.size(), 1u);
            EXPECT_EQ(notifier.notices[0].icon, c.icon);
            EXPECT_EQ(notifier.notices[0].text.toStdString(), c.text);
        } else {
            EXPECT_TRUE(notifier.notices.empty());
        }
        EXPECT_EQ(dialog->StationModel().Ids().mid(0, 5), c.first5);
        // Only the entries the file reached are sent at OK.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(dialog->WorkInstrument()->Change_StationList(r), c.taken && c.first5[r] != dashes) << r;
    }
}

namespace {

// A file whose reads give `good` bytes and then fail as a failing disk or a
// dropped network share does.
class FailingDevice : public QIODevice {
public:
    // Takes the bytes over and keeps them, so the device does not depend on the caller's array
    // staying alive.
    explicit FailingDevice(QByteArray good) : good_(std::move(good)) {}
    // A sequential device has no known length and no seeking, so a reader can find out that the
    // data breaks off just by reading on until the failure.
    bool isSequential() const override { return true; }

protected:
    // Hands out the good bytes in pieces of at most the requested size and then fails at each
    // further call. With 10 bytes and requests of 4, the calls give 4, 4 and 2 bytes, then -1.
    qint64 readData(char* data, qint64 most) override
    {
        if (at_ >= good_.size()) {
            // Set before returning, so that the reader can take the system's reason from errno;
            // the test expects that reason in the box.
            errno = EIO;
            return -1;
        }
        // The smaller of the two sizes keeps the copy inside both the caller's buffer and the
        // remaining bytes.
        const qint64 n = std::min<qint64>(most, good_.size() - at_);
        std::memcpy(data, good_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    // QIODevice declares this as pure virtual, so it must exist; the device is for reading and
    // refuses every write.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray good_;
    // The count of bytes already handed out, from 0 up to the size of good_. It does not go back,
    // so each device serves one pass.
    qint64 at_ = 0;
};

} // namespace

// A file that cannot be opened, or whose read fails part-way, is refused
// with the system's reason; what was read before the failure changes no
// entry (it would be taken as a shorter file).
TEST_F(DetailSettingsTest, ImportRefusesAFileItCannotReadWholeWithTheSystemsReason)
{
    auto dialog = open();
    // The path lies in the test's folder but the file is not created, so opening it fails with
    // ENOENT.
    const QString gone = folder.file("gone.csv");
    notifier.notices.clear();
    EXPECT_FALSE(dialog->ImportList(true, gone));
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
    EXPECT_EQ(notifier.notices[0].text.toStdString(),
              "The file cannot be read.\n" + QDir::toNativeSeparators(gone).toStdString()
                  + " cannot be opened: " + SystemReason(ENOENT).toStdString());

    QByteArray list;
    for (int k = 1; k <= ListCsvFile::Entries; ++k)
        list += QByteArray::number(k) + ",NEW-" + QByteArray::number(k) + "\r\n";
    // The first case is cut before "4,", which leaves three whole lines: without the failure they
    // would pass as a proper short file. In the second all 128 entries arrive, and the failure
    // strikes while the import looks for text behind them; that must refuse the file as well.
    struct Case {
        const char* name;
        QByteArray good; // what the reads give before the failure
    } const cases[] = {
        {"three lines, then the failure", list.left(list.indexOf("4,"))},
        {"the list, then the failure while looking past it", list + QByteArray(40000, '\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, since the offset of a used one stands at the end of its
        // bytes.
        FailingDevice file(c.good);
        // Unbuffered keeps QIODevice's own read buffer out of the way, so the requests reach
        // readData as the importer makes them.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        notifier.notices.clear();
        // The device is passed in already open, and the path is there for the message: no file
        // needs to exist under that name.
        EXPECT_FALSE(dialog->ImportList(true, file, "/media/share/Station.csv"));
        EXPECT_EQ(notifier.notices.size(), 1u);
        if (!notifier.notices.empty()) {
            EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
            EXPECT_EQ(notifier.notices[0].text.toStdString(),
                      "The file cannot be read.\n/media/share/Station.csv cannot be read: "
                          + SystemReason(EIO).toStdString());
        }
        // Entry 0 would read "NEW-1" if anything from before the failure had been stored; neither
        // the ID nor its flag may have moved.
        EXPECT_EQ(dialog->StationModel().Id(0), "TANK-01");
        EXPECT_FALSE(dialog->WorkInstrument()->Change_StationList(0));
    }
}

TEST_F(DetailSettingsTest, ExportWritesTheGridAndRefusesAnImproperList)
{
    auto dialog = open();
    const QString path = folder.file("Station.csv");
    // The hook stands in for the save dialog. It also checks what it is asked with: that the file
    // is for saving and that the proposed name is the station list's.
    dialog->ChooseFile = [&](bool save, const QString& name) {
        EXPECT_TRUE(save);
        EXPECT_EQ(name, "Station.csv");
        return path;
    };
    notifier.notices.clear();
    dialog->ExportClicked(true);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "Export Complete");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Closed because the same QFile is opened again below, to show that the refused export left
    // the file alone.
    f.close();
    // The start and the end together show that all 128 entries are written, numbered from one and
    // ended by CR LF, those with dashes included.
    EXPECT_TRUE(bytes.startsWith("1,TANK-01\r\n2,----------------\r\n"));
    EXPECT_TRUE(bytes.endsWith("128,----------------\r\n"));

    // 17 letters, one more than an ID may have.
    dialog->StationModel().Import({"ABCDEFGHIJKLMNOPQ"});
    notifier.notices.clear();
    bool asked = false;
    dialog->ChooseFile = [&](bool, const QString&) {
        asked = true;
        return path;
    };
    dialog->ExportClicked(true);
    // The list is checked before the operator is asked for a file, so nobody chooses a name for a
    // list that cannot be exported.
    EXPECT_FALSE(asked);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
    // The file keeps the list exported before.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // Cancelling the save dialog writes nothing and says nothing.
    notifier.notices.clear();
    // An empty path is how the hook reports that the operator cancelled.
    dialog->ChooseFile = [](bool, const QString&) { return QString(); };
    // The user list is taken here because the station list is still improper: exporting that one
    // would bring its own box and hide what cancelling does.
    dialog->ExportClicked(false);
    EXPECT_TRUE(notifier.notices.empty());
}

// The list is never written over a FIFO or a socket standing under the
// chosen name: it is refused, and the operator reads which file and why.
TEST_F(DetailSettingsTest, ExportRefusesATargetThatIsNoPlainFile)
{
    auto dialog = open();
    using NotPlainTargets::Kind;
    for (const Kind kind : {Kind::Fifo, Kind::Socket}) {
        const QString path = folder.file(kind == Kind::Fifo ? "fifo.csv" : "socket.csv");
        ASSERT_TRUE(NotPlainTargets::make(path, kind));
        // The type is noted before the export and compared after it, so the test also fails if the
        // export puts a plain file in the place of the FIFO or socket.
        const mode_t type = NotPlainTargets::typeOf(path);
        dialog->ChooseFile = [&](bool, const QString&) { return path; };
        notifier.notices.clear();
        dialog->ExportClicked(true);
        ASSERT_EQ(notifier.notices.size(), 1u);
        EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
        EXPECT_EQ(notifier.notices[0].text,
                  modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotPlainFile, path})}));
        EXPECT_EQ(NotPlainTargets::typeOf(path), type);
    }
}

// A list file already there is replaced only when the operator says Yes to
// the program's question.
TEST_F(DetailSettingsTest, ExportAsksBeforeReplacingAFile)
{
    auto dialog = open();
    const QString path = folder.file("Station.csv");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old list");
    }
    dialog->ChooseFile = [&](bool, const QString&) { return path; };
    // No comes first, so the old list is still in place when Yes is tried; the other way round
    // there would be no old file left to protect.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        notifier.notices.clear();
        // The answer waits in the notifier before the click, since the question is asked and
        // answered within ExportClicked.
        notifier.answers = {yes};
        dialog->ExportClicked(true);
        // After No the question is the one notice; after Yes the message of completion follows it.
        ASSERT_EQ(notifier.notices.size(), yes ? 2u : 1u);
        EXPECT_EQ(notifier.notices[0].text, "File Found. Over Write OK?");
        EXPECT_EQ(notifier.notices[0].title, "Override");
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // One comparison for both rounds: the file begins with the exported list exactly when the
        // operator said Yes.
        EXPECT_EQ(written.readAll().startsWith("1,TANK-01\r\n"), yes);
        if (yes) {
            EXPECT_EQ(notifier.notices[1].text, "Export Complete");
        }
    }
}

// A FIFO typed into the program's own save dialog is asked about neither by
// the dialog nor by the export: the export refuses it at once.
TEST_F(DetailSettingsTest, ExportAsksNothingAboutAFifo)
{
    const QString fifo = folder.file("fifo.csv");
    ASSERT_TRUE(NotPlainTargets::make(fifo, NotPlainTargets::Kind::Fifo));
    // ChooseFile is left unset in this test, so the export goes through the program's own save
    // dialog and not through a hook.
    auto fresh = open();
    notifier.notices.clear();
    // A Yes is held ready, so that a question asked by mistake would be answered and show up as an
    // extra notice below.
    notifier.answers = {true};
    // The driver has to exist before the click: ExportClicked returns after the save dialog is
    // done, so nothing in this test could fill that dialog afterwards.
    SaveDialogDriver driver(fifo);
    fresh->ExportClicked(true);
    EXPECT_TRUE(driver.dialogSeen);
    // A box of the save dialog itself would be caught here, with its text printed; a question of
    // the export would be caught by the count of notices.
    EXPECT_TRUE(driver.boxes.isEmpty()) << driver.boxes.join(" | ").toStdString();
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text,
              modMain::LoadResText(5165, {modMain::FileFailureText({FileFailure::Kind::NotPlainFile, fifo})}));
    EXPECT_EQ(NotPlainTargets::typeOf(fifo), mode_t(S_IFIFO));
}

// Activate fills the grids from the shared model on the first call. A further call must not fill
// them again, or it would overwrite what has been typed since.
TEST_F(DetailSettingsTest, SecondActivationKeepsEdits)
{
    auto dialog = open();
    dialog->StationModel().EndEdit(0, "EDITED");
    dialog->Activate();
    EXPECT_EQ(dialog->StationModel().Id(0), "EDITED");
}

// Three members are given values first, so that a copy which wrongly took them along would differ
// from the defaults. The station entry and the password show that the rest was copied.
TEST_F(DetailSettingsTest, WholeCopyLeavesUncopiedMembersAtDefaults)
{
    shared.setIntervals(600);
    shared.setBumpFunction(1);
    shared.setCalibBefore(0, 12.5f);
    // The defaults are read from an untouched instrument instead of being written out, so the test
    // holds when a default changes.
    clsInstrument fresh;
    clsInstrument copy;
    CopyInstrument(copy, shared, false);
    EXPECT_EQ(copy.Intervals(), fresh.Intervals());
    EXPECT_EQ(copy.BumpFunction(), fresh.BumpFunction());
    EXPECT_EQ(copy.CalibBefore(0), fresh.CalibBefore(0));
    EXPECT_EQ(copy.StationList(0), "TANK-01");
    EXPECT_EQ(copy.UserPassword2(), "SECRET12");
}

// An entry opened by F2 or a double click has its text selected; typing
// replaces it, as in every text box, also when the entry is a full 16
// characters (a fresh list's "----------------"). Without a selection a
// full entry still takes no 17th character.
TEST_F(DetailSettingsTest, TypingOverAnOpenedEntryReplacesItsText)
{
    enum class Opening { F2, DoubleClick };
    auto dialog = open();
    // Focus, key presses and cell positions need a visible window, so this test shows the dialog.
    dialog->show();
    const QString full(ListCsvFile::IdWidth, QLatin1Char('-'));
    for (const bool station : {true, false}) {
        for (const Opening opening : {Opening::F2, Opening::DoubleClick}) {
            QTableView* grid = station ? dialog->vfgStation : dialog->vfgUser;
            IdListModel& list = station ? dialog->StationModel() : dialog->UserModel();
            // Each way of opening has its own row. The first one leaves its row filled with
            // letters, and the second needs an entry that still holds the full 16 dashes.
            const int row = opening == Opening::F2 ? 3 : 4;
            ASSERT_EQ(list.Id(row), full);
            const QModelIndex index = list.index(row, 1);
            grid->setFocus();
            // A row outside the visible part would put the centre of its rectangle outside the
            // viewport, and the mouse events below would miss it.
            grid->scrollTo(index);
            // F2 opens the current entry, so the row has to be made current first. With the mouse,
            // the click does this.
            if (opening == Opening::F2)
                grid->setCurrentIndex(index);
            const auto openEditor = [&] {
                if (opening == Opening::F2)
                    QTest::keyClick(grid, Qt::Key_F2);
                else {
                    // As a mouse sends it: a click, then the double click.
                    const QPoint at = grid->visualRect(index).center();
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
                }
                // While an entry is being edited, indexWidget gives its editor. The result is null
                // when none has opened or when it is no line edit, which the callers check before
                // using it.
                return qobject_cast<QLineEdit*>(grid->indexWidget(index));
            };
            const QString where = QStringLiteral("%1 list, row %2").arg(station ? "station" : "user").arg(row);

            QLineEdit* editor = openEditor();
            ASSERT_NE(editor, nullptr) << where.toStdString();
            // The selection is the reason why typing works on a full entry: without it the 16
            // dashes would leave no room for the first letter.
            EXPECT_EQ(editor->selectedText(), full) << where.toStdString();
            QTest::keyClicks(editor, "GATE-7");
            EXPECT_EQ(editor->text(), "GATE-7") << where.toStdString();
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the delegate commits in a queued call
            EXPECT_EQ(list.Id(row).toStdString(), "GATE-7") << where.toStdString();

            // Opened again: the first key replaces the text, the 17th is refused.
            editor = openEditor();
            ASSERT_NE(editor, nullptr) << where.toStdString();
            // 17 letters over "GATE-7": "A" replaces the selected text, the letters up to "P" fill
            // the 16 places, and "Q" finds none. The entry is cut by the editor while typing, so
            // it ends up valid and not marked red.
            QTest::keyClicks(editor, "ABCDEFGHIJKLMNOPQ");
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the delegate commits in a queued call
            EXPECT_EQ(list.Id(row).toStdString(), "ABCDEFGHIJKLMNOP") << where.toStdString();
            EXPECT_EQ(list.MarkAt(row), IdListModel::Mark::Valid) << where.toStdString();
        }
    }
}
