// The Calibration History page's commands over a real database file.
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "instrument/HistoryCommands.h"
#include "platform/LogDatabase.h"
#include "support/LogCapture.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

// Runs the history page's delete command, its view rules and its row tracking against a started
// main window and a database file. SetUp() replaces the password question and stores known rows in
// cLatestHist and cLatestBumpHist. A delete test puts a serial number and user into the grid with
// showRow(), queues the operator's reply in notifier.answers, calls mnuHistDel_Click() and then
// counts the rows left. The reply has to be queued before the click, because the command asks
// while it runs.
class HistoryCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up and start() come first, since the lines below look for the commands
        // object inside the window.
        MainWindowTest::SetUp();
        start();
        commands = window->findChild<HistoryCommands*>();
        ASSERT_NE(commands, nullptr);
        // Counting the calls lets a test tell a password that was refused from one that was never
        // asked for.
        commands->AskPassword = [this] {
            ++passwordAsked;
            return passwordAnswer;
        };
        auto database = LogDatabase::open(modMain::DatabasePath());
        ASSERT_TRUE(database);
        int seq = 1;
        // Serial AB'12 appears with two users and, for USER-1, at two stations. That shows whether
        // a delete goes by serial and user together and whether it ignores the station.
        for (const auto& [serial, user, station] : std::initializer_list<std::tuple<QString, QString, QString>>{
                 {"AB'12", "USER-1", "ST-A"},
                 {"AB'12", "USER-1", "ST-B"},
                 {"AB'12", "USER-2", "ST-A"},
                 {"X' OR '1'='1", "USER-1", "ST-A"},
                 {"DASHUSER", "----------------", "ST-A"},
             }) {
            ASSERT_TRUE(
                database->exec("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, StationID) VALUES (?, ?, ?, ?)",
                               {seq++, serial, user, station}));
        }
        // Same serial and user as a row the delete test removes, so this row shows that the other
        // table is left alone.
        ASSERT_TRUE(
            database->exec("INSERT INTO cLatestBumpHist (SeqNo, SerialNo, UserID, StationID) VALUES (1, ?, ?, ?)",
                           {"AB'12", "USER-1", "ST-A"}));
    }

    // The grid as the page shows it: a header row, then one row per
    // instrument with the serial number in column 1 and the user in 2.
    void showRow(const QString& serial, const QString& user)
    {
        FlexGridModel& grid = window->vfgHistory->model();
        grid.setRows(2);
        grid.setCols(6);
        grid.setTextMatrix(1, 1, serial);
        grid.setTextMatrix(1, 2, user);
        grid.setRow(1);
    }

    // Opens the database for each call and gives -1 when the query fails, so a failure can't pass
    // for a count of zero. The table and condition become part of the SQL text; only the values
    // are bound.
    qint64 count(const QString& table, const QString& where = "1=1", const QVariantList& values = {})
    {
        auto database = LogDatabase::open(modMain::DatabasePath());
        auto rows = database->query("SELECT COUNT(*) AS N FROM " + table + " WHERE " + where, values);
        return rows && rows->next() ? rows->value("N").toLongLong() : -1;
    }

    HistoryCommands* commands = nullptr;
    int passwordAsked = 0;
    bool passwordAnswer = true;
};

} // namespace

TEST_F(HistoryCommandsTest, DeleteBindsSerialWithQuoteAndRemovesEveryStation)
{
    showRow("AB'12", "USER-1");
    notifier.answers = {true};
    commands->mnuHistDel_Click();
    EXPECT_EQ(passwordAsked, 1);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, "Delete History : SerialNo=AB'12");
    EXPECT_EQ(notifier.notices[0].title, "Delete History");
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Information);
    EXPECT_EQ(notifier.defaultNo, QStringList{"Delete History : SerialNo=AB'12"}) << "No must be the default";
    // Of the five rows, USER-1's two for this serial go, at ST-A and ST-B, which leaves three in
    // the table.
    EXPECT_EQ(count("cLatestHist", "SerialNo = ?", {"AB'12"}), 1); // USER-2's row stays
    EXPECT_EQ(count("cLatestHist"), 3);
    EXPECT_EQ(count("cLatestBumpHist"), 1);
}

TEST_F(HistoryCommandsTest, AnInjectionLikeSerialDeletesOnlyItsOwnRow)
{
    showRow("X' OR '1'='1", "USER-1");
    notifier.answers = {true};
    commands->mnuHistDel_Click();
    // Had the serial been pasted into the statement, its OR part would have been read as a
    // condition and could match other rows. Four of five left means it was compared as plain text.
    EXPECT_EQ(count("cLatestHist"), 4);
    EXPECT_EQ(count("cLatestHist", "SerialNo = ?", {"X' OR '1'='1"}), 0);
}

TEST_F(HistoryCommandsTest, EmptyUserCellMatchesTheDashes)
{
    // The cell has blanks around the serial and the stored value has none, so the match also
    // depends on trimming.
    showRow(" DASHUSER ", "");
    notifier.answers = {true};
    commands->mnuHistDel_Click();
    EXPECT_EQ(count("cLatestHist", "SerialNo = ?", {"DASHUSER"}), 0);
    EXPECT_EQ(count("cLatestHist"), 4);
}

TEST_F(HistoryCommandsTest, NothingIsDeletedWithoutRowPasswordOrYes)
{
    // Header row current: no password is asked.
    showRow("AB'12", "USER-1");
    window->vfgHistory->model().setRow(0);
    commands->mnuHistDel_Click();
    EXPECT_EQ(passwordAsked, 0);

    // With a real row the password comes next. A refusal ends the command before the confirmation,
    // hence no notice.
    window->vfgHistory->model().setRow(1);
    passwordAnswer = false;
    commands->mnuHistDel_Click();
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_TRUE(notifier.notices.empty());

    passwordAnswer = true;
    // The password is now accepted and the answer is No: the question is shown once and all five
    // rows stay.
    notifier.answers = {false};
    commands->mnuHistDel_Click();
    EXPECT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(count("cLatestHist"), 5);
}

// The engine's reason is English and for a support engineer: it goes to the
// log, while the operator reads the table's text in their own language.
TEST_F(HistoryCommandsTest, ADatabaseErrorShowsOnlyTheTablesTextAndChangesNothing)
{
    {
        // Renaming the table makes the delete fail inside the engine while the file itself still
        // opens. The block ends this handle's life before the command runs.
        auto database = LogDatabase::open(modMain::DatabasePath());
        ASSERT_TRUE(database->exec("ALTER TABLE cLatestHist RENAME TO cLatestHistAway"));
    }
    showRow("AB'12", "USER-1");
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        // Cleared on each pass, so the two notices expected below are this pass's question and its
        // error.
        notifier.notices.clear();
        notifier.answers = {true};
        LogCapture log("mv4820.history");
        commands->mnuHistDel_Click();
        ASSERT_EQ(notifier.notices.size(), 2u);
        EXPECT_EQ(notifier.notices[1].icon, NoticeIcon::Error);
        // The expected text is loaded after the language was set, so each pass compares in its own
        // language.
        EXPECT_EQ(notifier.notices[1].text, modMain::LoadResText(24211));
        ASSERT_EQ(log.messages().size(), 1);
        EXPECT_TRUE(log.messages()[0].contains("cLatestHist")) << log.messages()[0].toStdString();
    }
    // The language is set on the catalog class, not on the window, so it is put back for whatever
    // runs next.
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    EXPECT_EQ(window->vfgHistory->TextMatrix(1, 1), "AB'12");
    EXPECT_EQ(count("cLatestHistAway"), 5);

    // A path with no database behind it must come back as a failed result with a reason.
    const HistoryCommands::DeleteResult missing =
        HistoryCommands::DeleteLatestCalibration(folder.file("none.mdb"), "A", "B");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
}

TEST_F(HistoryCommandsTest, ViewsDecideMenuAndPrintButton)
{
    window->Starting = false;
    struct Case {
        int view;
        bool menu;
        bool print;
    };
    // View 0 comes round again at the end to show that the menu and the print buttons return after
    // view 2 took them away.
    for (const Case& c : {Case{0, true, true}, Case{1, true, true}, Case{2, false, false}, Case{0, true, true}}) {
        window->optHistory[size_t(c.view)]->setChecked(true);
        // With 2 the answer depends on the view; with 1 it is false in all of them.
        EXPECT_EQ(commands->vfgHistory_MouseDown(2), c.menu) << c.view;
        EXPECT_FALSE(commands->vfgHistory_MouseDown(1)) << c.view;
        EXPECT_EQ(window->cmdLastCal->isEnabled(), c.print) << c.view;
        window->optBumpHistory[size_t(c.view)]->setChecked(true);
        EXPECT_EQ(window->cmdLastBump->isEnabled(), c.print) << c.view;
    }
}

TEST_F(HistoryCommandsTest, CurrentRowFollowsTheGridUnlessBusy)
{
    FlexGrid* grid = window->vfgHistory;
    grid->setRows(4);
    grid->setCols(6);
    grid->setCurrentIndex(grid->model().index(2, 1));
    EXPECT_EQ(grid->model().Row(), 2);
    // While the flag is set, moving the view's current cell to row 3 must leave the model's row at
    // 2.
    window->HistoryRowBusy = true;
    grid->setCurrentIndex(grid->model().index(3, 1));
    EXPECT_EQ(grid->model().Row(), 2);
    window->HistoryRowBusy = false;
    // The delete acts on the row the keyboard moved to.
    grid->setCurrentIndex(grid->model().index(1, 1));
    // Filled in after the move, without showRow(), which would set the row itself and hide whether
    // the grid's move did.
    grid->model().setTextMatrix(1, 1, "AB'12");
    grid->model().setTextMatrix(1, 2, "USER-2");
    notifier.answers = {true};
    commands->mnuHistDel_Click();
    EXPECT_EQ(count("cLatestHist", "UserID = ?", {"USER-2"}), 0);
}
