// Captions of the main window in both languages.
#include "frmMainTestSupport.h"
#include "support/ShortcutMarkers.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "app/frmPassword.h"
#include "app/frmUpload.h"
#include "model/clsInstrument.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

class CaptionsTest : public MainWindowTest, public ::testing::WithParamInterface<MessageCatalog::Language> {};

TEST_P(CaptionsTest, EveryCaptionComesFromTheTableOfTheLanguage)
{
    MessageCatalog::setLanguage(GetParam());
    frmMain& w = start();
    const bool japanese = GetParam() == MessageCatalog::Language::Japanese;

    EXPECT_EQ(w.windowTitle(), modMain::LoadResText(5001) + (japanese ? " [P.No.31742]" : " [P.No.31743]"));

    struct Row {
        std::function<QWidget*(frmMain&)> control;
        int id;
    };
    const std::vector<Row> rows = {
        {[](frmMain& m) { return m.cmdInst[0]; }, 5002},       {[](frmMain& m) { return m.cmdInst[3]; }, 5009},
        {[](frmMain& m) { return m.cmdInst[5]; }, 5007},       {[](frmMain& m) { return m.fraMenu[0]; }, 5002},
        {[](frmMain& m) { return m.lblStatus[11]; }, 5048},    {[](frmMain& m) { return m.cmdDown[5]; }, 5047},
        {[](frmMain& m) { return m.lblInst[8]; }, 5060},       {[](frmMain& m) { return m.chkLog[1]; }, 5104},
        {[](frmMain& m) { return m.chkLog[2]; }, 5103},        {[](frmMain& m) { return m.cmdLogInst; }, 5025},
        {[](frmMain& m) { return m.cmdBrowse[0]; }, 5161},     {[](frmMain& m) { return m.cmdBrowse[4]; }, 9101},
        {[](frmMain& m) { return m.cmdLastCal; }, 5161},       {[](frmMain& m) { return m.cmdLastBump; }, 5161},
        {[](frmMain& m) { return m.fraMenu[4]; }, 5254},       {[](frmMain& m) { return m.fraMenu41; }, 5254},
        {[](frmMain& m) { return m.fraMenu42; }, 5258},        {[](frmMain& m) { return m.cmdOption[2]; }, 5216},
        {[](frmMain& m) { return m.fraOption[2]; }, 5216},     {[](frmMain& m) { return m.cmdOptionDisp[1]; }, 5204},
        {[](frmMain& m) { return m.cmdOptionDisp[4]; }, 5204}, {[](frmMain& m) { return m.cmdCal[2]; }, 5220},
    };
    for (const Row& row : rows) {
        const QString expected = modMain::LoadResText(row.id);
        ASSERT_FALSE(expected.isEmpty()) << row.id;
        EXPECT_EQ(UiShared::caption(row.control(w)), expected) << row.id;
    }
    // Texts the table does not give keep the window's own in every language,
    // and so does the one entry of the Data page's and the calibration
    // history's pop-up menus.
    EXPECT_EQ(UiShared::caption(w.mnuDelete), QStringLiteral("Delete"));
    EXPECT_EQ(UiShared::caption(w.mnuHistDel), QStringLiteral("Delete"));
    EXPECT_EQ(w.lblStatus[8]->text(), "Cal.Unit");
    EXPECT_EQ(w.cmdInportDat->text(), "LOCAL BIN.DAT IMPORT");
    EXPECT_EQ(w.chkRawData->text(), "Export Raw Data");

    // The calibration grid's headings come from one text split at "|".
    const QStringList headings = modMain::LoadResText(5217).split('|');
    ASSERT_EQ(w.vfgCal->Cols(), headings.size());
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(w.vfgCal->TextMatrix(0, c), headings[c]);
}

// Every caption the table gives the main window shows the table's text as it
// stands: "Instrument Information Get & Save", never "Get  Save" with a letter
// underlined, as a button, check box, group box, menu entry or a label that
// names a field would show an "&" taken as the marker of a shortcut key.
TEST_P(CaptionsTest, EveryCaptionShowsTheTablesTextAsItStands)
{
    MessageCatalog::setLanguage(GetParam());
    Globals::FactoryMode = true;
    frmMain& w = start();
    Globals::FactoryMode = false;
    const std::vector<frmMain::CaptionRow> rows = w.CaptionRows();
    ASSERT_GT(rows.size(), 80u);
    for (const frmMain::CaptionRow& row : rows) {
        const QString table = modMain::LoadResText(row.id);
        SCOPED_TRACE(testing::Message() << row.control->objectName().toStdString() << " " << row.id << " \""
                                        << shortcutmarkers::Held(row.control).toStdString() << "\"");
        EXPECT_FALSE(shortcutmarkers::TakesAShortcut(row.control));
        EXPECT_EQ(shortcutmarkers::Shown(row.control), table);
    }
    // The caption of the factory's "get and save" holds an "&" in English.
    EXPECT_EQ(shortcutmarkers::Shown(w.cmdDown[5]), modMain::LoadResText(5047));
    // Its name for assistive technology reads the "&" too.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.cmdDown[5]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), modMain::LoadResText(5047));
}

// With an "&" before every text of both tables, no control of the main window,
// the password dialog or the progress window takes one as the marker of a
// shortcut key: every way a text of the tables reaches such a control shows it
// as it stands.
TEST_P(CaptionsTest, NoTextOfTheTablesGivesAControlAShortcut)
{
    const shortcutmarkers::MarkedTables marked;
    MessageCatalog::setLanguage(GetParam());
    ASSERT_TRUE(modMain::LoadResText(5047).startsWith(QLatin1Char('&')));
    // A gas named with an "&" shows it too.
    writeSettings("Gas Inst\t1\t'C&H4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50\t50\t65280\n");
    frmMain& w = start();
    EXPECT_EQ(shortcutmarkers::Taken(&w).join(QLatin1Char('\n')), QString());
    EXPECT_EQ(shortcutmarkers::Shown(w.cmdDown[5]), modMain::LoadResText(5047));
    EXPECT_EQ(shortcutmarkers::Shown(w.chkBrowse[0]), QStringLiteral("C&H4"));
    // The fields named after a caption are named as it shows.
    EXPECT_EQ(w.txtSuffix->accessibleName(), modMain::LoadResText(5048).trimmed());
    EXPECT_EQ(w.vfgOption->accessibleName(),
              shortcutmarkers::Shown(w.fraOption[1]).trimmed() + QStringLiteral(" gases"));

    frmPassword password(&w);
    EXPECT_EQ(shortcutmarkers::Taken(&password).join(QLatin1Char('\n')), QString());

    for (const int opState : {Globals::OpIdle, Globals::OpAllDownload}) {
        Globals::OpState = opState;
        frmUpload progress;
        progress.Open();
        EXPECT_EQ(shortcutmarkers::Taken(&progress).join(QLatin1Char('\n')), QString()) << opState;
        progress.Close();
    }
    Globals::OpState = Globals::OpIdle;
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsTest,
                         ::testing::Values(MessageCatalog::Language::English, MessageCatalog::Language::Japanese));

TEST_F(MainWindowTest, EnglishCaptionsReadAsTheOperatorKnowsThem)
{
    frmMain& w = start();
    EXPECT_EQ(w.windowTitle(), "MV-4820  - Data Logger Management Program [P.No.31743]");
    EXPECT_EQ(w.cmdInst[3]->text(), "Last Calibration");
    EXPECT_EQ(w.cmdBrowse[4]->text(), "Return");
    EXPECT_EQ(w.vfgCal->TextMatrix(0, 2), "Current Reading");
    // Before the settings give the default model a gas, the trace box is empty.
    EXPECT_TRUE(w.chkBrowse[0]->text().isEmpty());
}

TEST_F(MainWindowTest, TheGasTraceBoxTakesTheDefaultGasName)
{
    writeSettings("Gas Inst\t1\t'CH4'\tTRUE\tFalse\t0\t'%LEL'\t10\t50\t-1\t-1\t1\t100\t50\t50\t65280\n");
    frmMain& w = start();
    EXPECT_EQ(w.chkBrowse[0]->text(), "CH4");
}
