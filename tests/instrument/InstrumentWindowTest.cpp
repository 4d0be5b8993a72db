// The instrument pages in the main window: what the fills leave in the
// widgets and, above all, what they leave untouched in the live model.
#include "InstrumentTestSupport.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/frmMainTestSupport.h"
#include "common/FontSizes.h"
#include "common/GasCommon.h"
#include "common/GasTable.h"
#include "graph/uclZetGraph.h"
#include "instrument/DueDates.h"
#include "instrument/HistoryLists.h"
#include "instrument/OptionDisplayButtons.h"
#include "instrument/OptionSensorSwitch.h"
#include "model/DefaultInstrument.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "support/CellTyping.h"
#include "support/OperatorSight.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

class InstrumentWindowTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        Globals::FactoryMode = false;
        MainWindowTest::TearDown();
    }
    // The window after an instrument download: link busy-free but not idle,
    // settings read, the station list filled.
    frmMain& connected()
    {
        frmMain& w = start();
        clsInstrument& m = w.Instrument();
        for (int i = 0; i < clsInstrument::ListEntries; ++i)
            m.setStationList(i, QStringLiteral("ST%1").arg(i, 3, 10, QLatin1Char('0')));
        m.setStationID(QStringLiteral("ST007"));
        m.setIntervals(60);
        m.setGasEnabled(0, true);
        m.setCommFlags(true);
        m.ClearChangeFlags();
        w.uclHL6130().setStatus(uclHlif::StatusSuccess);
        return w;
    }
    // Gas 0 with step 1, no decimals, full scale 100, warning 10, alarm and
    // auto calibration 50, as read from the instrument.
    static void setGas0(clsInstrument& m)
    {
        m.setGasDesit(0, 1);
        m.setGasPoint(0, 0);
        m.setGasFullScale(0, 100);
        m.setWarning(0, 10);
        m.setAlarm(0, 50);
        m.setAutoCalib(0, 50);
        m.ClearChangeFlags();
    }
    std::unique_ptr<LogDatabase> database() const { return LogDatabase::open(modMain::DatabasePath()); }
};

TEST_F(InstrumentWindowTest, ShowingTheOptionPageNeverRewritesTheModel)
{
    frmMain& w = connected();
    clsInstrument& m = w.Instrument();
    m.setStationID(QStringLiteral("NOT IN LIST"));
    m.setIntervals(120);
    m.ClearChangeFlags();

    w.ShowOptionPage();
    EXPECT_EQ(m.StationID(), QStringLiteral("NOT IN LIST"));
    EXPECT_FALSE(m.Change_StationID());
    EXPECT_EQ(m.Intervals(), 120);
    EXPECT_FALSE(m.Change_Interval());
    EXPECT_EQ(w.cmbStation->currentIndex(), -1);
    EXPECT_EQ(w.cmbStation->placeholderText(), QStringLiteral("NOT IN LIST"));
    EXPECT_EQ(w.txtOption[1]->text(), QStringLiteral("NOT IN LIST"));
    // A screen reader reads no placeholder: the ID it shows in grey is told too.
    QAccessibleInterface* station = QAccessible::queryAccessibleInterface(w.cmbStation);
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->text(QAccessible::Description).contains(QStringLiteral("NOT IN LIST")));
    w.cmbStation->setCurrentIndex(2); // an entry chosen: the list's value says it
    EXPECT_TRUE(station->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(m.StationID(), QStringLiteral("NOT IN LIST"));
    EXPECT_EQ(w.cmbInterval->currentText(), QStringLiteral("120"));

    // The no-data page selects "300" without touching the model either.
    w.uclHL6130().setStatus(uclHlif::StatusIdle);
    w.ShowOptionPage();
    EXPECT_EQ(w.cmbInterval->currentText(), QStringLiteral("300"));
    EXPECT_EQ(m.Intervals(), 120);
    EXPECT_FALSE(m.Change_Interval());
    EXPECT_TRUE(w.txtOption[0]->text().isEmpty());
    EXPECT_EQ(w.vfgOption->TextMatrix(2, 1), QStringLiteral("-----"));
}

TEST_F(InstrumentWindowTest, OperatorChoicesAssignAndFlag)
{
    frmMain& w = connected();
    clsInstrument& m = w.Instrument();
    w.ShowOptionPage();
    EXPECT_EQ(w.cmbStation->currentIndex(), 7);
    EXPECT_EQ(w.cmbInterval->currentText(), QStringLiteral("60"));

    emit w.cmbStation->activated(9);
    EXPECT_EQ(m.StationID(), QStringLiteral("ST009"));
    EXPECT_TRUE(m.Change_StationID());
    EXPECT_EQ(w.txtOption[1]->text(), QStringLiteral("ST009"));

    emit w.cmbInterval->activated(3); // "60" again: no change
    EXPECT_FALSE(m.Change_Interval());
    emit w.cmbInterval->activated(6);
    EXPECT_EQ(m.Intervals(), 600);
    EXPECT_TRUE(m.Change_Interval());
}

TEST_F(InstrumentWindowTest, GridEditsReachTheModelAndRecolour)
{
    frmMain& w = connected();
    clsInstrument& m = w.Instrument();
    setGas0(m);
    w.ShowOptionPage();
    FlexGridModel& grid = w.vfgOption->model();
    EXPECT_TRUE(grid.flags(grid.index(2, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(2, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(1, 1)) & Qt::ItemIsEditable);

    EXPECT_TRUE(grid.setData(grid.index(2, 1), QStringLiteral("55.4"), Qt::EditRole));
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("55"));
    EXPECT_EQ(m.Warning(0), 55.0f);
    EXPECT_TRUE(m.Change_Warn(0));
    // Warning above alarm: both cells turn red; the span gas is now below
    // the warning point too.
    EXPECT_EQ(grid.CellBackColorAt(2, 1), DueDates::Red);
    EXPECT_EQ(grid.CellBackColorAt(2, 2), DueDates::Red);
    EXPECT_EQ(grid.CellBackColorAt(2, 5), DueDates::Red);

    EXPECT_FALSE(grid.setData(grid.index(2, 2), QStringLiteral("61"), Qt::EditRole));
    EXPECT_EQ(grid.TextMatrix(2, 2), QStringLiteral("50"));
    EXPECT_EQ(m.Alarm(0), 50.0f);
    // The refusal is told by the grid with what the cell takes; an
    // accepted entry takes the word back.
    EXPECT_EQ(w.vfgOption->toolTip(), QStringLiteral("Accepted: up to 60"));
    EXPECT_FALSE(grid.setData(grid.index(2, 1), QStringLiteral("abc"), Qt::EditRole));
    EXPECT_EQ(w.vfgOption->toolTip(), QStringLiteral("Accepted: 0 or more"));
    EXPECT_TRUE(grid.setData(grid.index(2, 2), QStringLiteral("60"), Qt::EditRole));
    EXPECT_EQ(w.vfgOption->toolTip(), QString());

    // The program's own rebuild never runs the checks.
    w.OptionGridBusy = true;
    EXPECT_FALSE(grid.flags(grid.index(2, 1)) & Qt::ItemIsEditable);
    w.OptionGridBusy = false;
}

// The operator types a warning of 150 over an alarm of 50: the grid takes
// it (the order is Update's to refuse), and the typed cell is red where the
// operator looks, also while it is the current cell, and says which rule
// it breaks; so do the alarm and span gas cells it put out of order.
TEST_F(InstrumentWindowTest, AWarningAboveTheAlarmIsMarkedWhereTypedAndSaysItsRule)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        MessageCatalog::setLanguage(language);
        frmMain& w = connected();
        clsInstrument& m = w.Instrument();
        setGas0(m);
        w.show();
        w.ShowPageAsIs(frmMain::PageOption);
        w.ShowOptionPage();
        QApplication::processEvents();
        FlexGrid& view = *w.vfgOption;
        const QModelIndex warning = view.model().index(2, 1);
        ASSERT_TRUE(celltyping::TypeIntoCell(view, warning, QStringLiteral("150")));
        ASSERT_EQ(view.TextMatrix(2, 1), QStringLiteral("150"));
        ASSERT_EQ(view.currentIndex(), warning);

        const QString warningRule = modMain::LoadResText(22410, {QStringLiteral("50")});
        const QString alarmRule = modMain::LoadResText(22411, {QStringLiteral("150")});
        const QString spanRule = modMain::LoadResText(22414, {QStringLiteral("150")});
        const struct {
            int col;
            QString rule;
        } marked[] = {{1, warningRule}, {2, alarmRule}, {5, spanRule}};
        const QImage shown = view.viewport()->grab().toImage();
        for (const auto& cell : marked) {
            SCOPED_TRACE(cell.col);
            const QModelIndex index = view.model().index(2, cell.col);
            EXPECT_EQ(view.model().CellBackColorAt(2, cell.col), DueDates::Red);
            EXPECT_EQ(index.data(Qt::ToolTipRole).toString().toStdString(), cell.rule.toStdString());
            EXPECT_EQ(index.data(Qt::AccessibleDescriptionRole).toString(), cell.rule);
            // Red where the operator looks: the middle of the cell's first
            // text-free strip, the typed (current) cell too.
            const QRect rect = view.visualRect(index);
            const QColor pixel = shown.pixelColor(rect.left() + 4, rect.center().y());
            EXPECT_EQ(pixel, QColor(255, 0, 0)) << pixel.name().toStdString();
        }
        // The accessible cell of the typed value says the rule as well.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(table, nullptr);
        QAccessibleTableInterface* cells = table->tableInterface();
        ASSERT_NE(cells, nullptr);
        QAccessibleInterface* typed = cells->cellAt(2, 1);
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->text(QAccessible::Description), warningRule);

        // Back in order: the marks and their words go.
        EXPECT_TRUE(view.model().setData(view.model().index(2, 1), QStringLiteral("10"), Qt::EditRole));
        EXPECT_TRUE(view.model().index(2, 1).data(Qt::ToolTipRole).isNull());
        EXPECT_TRUE(view.model().index(2, 2).data(Qt::ToolTipRole).isNull());
        EXPECT_FALSE(view.model().CellBackColorAt(2, 1).has_value());
        window.reset();
        modMain::CloseLogDatabase();
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
}

TEST_F(InstrumentWindowTest, IdentityBoxesFilterKeysAndStoreOnLeaving)
{
    frmMain& w = connected();
    w.ShowOptionPage();
    QLineEdit* serial = w.txtOption[0];
    serial->clear();
    QTest::keyClicks(serial, QStringLiteral("ab_c/1."));
    EXPECT_EQ(serial->text(), QStringLiteral("ABC1"));
    QTest::keyClicks(serial, QString(30, QLatin1Char('9')));
    EXPECT_EQ(serial->text().size(), 20);
    emit serial->editingFinished();
    EXPECT_EQ(w.Instrument().SerialNo(), serial->text());
    EXPECT_TRUE(w.Instrument().Change_SerialNo());

    QLineEdit* station = w.txtOption[1];
    station->clear();
    station->setModified(true);
    emit station->editingFinished();
    EXPECT_EQ(w.Instrument().StationID(), QString(16, QLatin1Char('-')));
    EXPECT_TRUE(w.Instrument().Change_StationID());
}

// A 200-character paste into an identity box is cut to the box's width, and
// the box says what it takes, in the operator's language; the accessible
// name stays.
TEST_F(InstrumentWindowTest, AnIdentityEntryCutToItsWidthSaysTheLimit)
{
    frmMain& w = connected();
    w.show();
    w.ShowOptionPage();
    const int widths[] = {20, 16, 16};
    EXPECT_EQ(w.txtOption[1]->toolTip(), modMain::LoadResText(21764, {16}));
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        w.ApplyCaptions();
        for (int i = 1; i < 3; ++i) {
            SCOPED_TRACE(i);
            QLineEdit* box = w.txtOption[i];
            const QString accessible = box->accessibleName();
            const QString limit = modMain::LoadResText(21764, {widths[i]});
            QToolTip::hideText();
            box->clear();
            box->insert(QString(200, QLatin1Char('S'))); // a paste
            EXPECT_EQ(box->text(), QString(widths[i], QLatin1Char('S')));
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), limit);
            EXPECT_EQ(box->toolTip(), limit);
            EXPECT_EQ(box->accessibleName(), accessible);
            // A key refused at the limit: the tip outlives the key's release.
            QToolTip::hideText();
            QTest::keyClick(box, Qt::Key_X);
            EXPECT_EQ(box->text(), QString(widths[i], QLatin1Char('S')));
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), limit);
            QToolTip::hideText();
        }
    }
    MessageCatalog::setLanguage(MessageCatalog::Language::English);
    w.ApplyCaptions();
}

TEST_F(InstrumentWindowTest, RefusedGridEntryKeepsItsEditorWithTheRulesText)
{
    struct Case {
        const char* name;
        bool factory;
        int col;
        const char* typed;
        const char* shown;
    } const cases[] = {
        {"empty warning", false, 1, "", "-----"},
        {"empty alarm, factory layout", true, 3, " ", "-----"},
        {"alarm above its limit", false, 2, "61", "61"},
        {"auto cal below the warning point", false, 5, "5", "5"},
        {"auto cal below the warning point, factory layout", true, 6, "5", "50"},
    };
    frmMain& w = connected();
    clsInstrument& m = w.Instrument();
    setGas0(m);
    w.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::FactoryMode = c.factory;
        w.ShowOptionPage();
        const QModelIndex cell = w.vfgOption->model().index(2, c.col);
        const QString before = w.vfgOption->TextMatrix(2, c.col);
        w.vfgOption->setCurrentIndex(cell);
        w.vfgOption->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(w.vfgOption->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the entry is committed after the key
        EXPECT_EQ(w.vfgOption->indexWidget(cell), editor) << "the editor stays open";
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w.vfgOption->TextMatrix(2, c.col), before);
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }
    EXPECT_FALSE(m.Change_Warn(0) || m.Change_Alarm(0));
    EXPECT_EQ(m.AutoCalib(0), 50.0f);
}

TEST_F(InstrumentWindowTest, IdentityBoxesTakeEditingKeysAsEditing)
{
    frmMain& w = connected();
    w.ShowOptionPage();
    // Delete carries DEL as its text on X11, nothing elsewhere.
    struct Case {
        const char* name;
        Qt::Key key;
        QString text;
        const char* left;
    } const cases[] = {
        {"Delete with DEL", Qt::Key_Delete, QStringLiteral("\x7f"), "AC"},
        {"Delete without text", Qt::Key_Delete, QString(), "AC"},
        {"Backspace", Qt::Key_Backspace, QStringLiteral("\b"), "BC"},
    };
    for (QLineEdit* box : w.txtOption) {
        for (const Case& c : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + c.name);
            box->setText(QStringLiteral("ABC"));
            box->setCursorPosition(1);
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
            QApplication::sendEvent(box, &press);
            EXPECT_EQ(box->text(), QString::fromLatin1(c.left));
        }
    }
}

TEST_F(InstrumentWindowTest, ControlsOutOfSightTakeNoFocus)
{
    frmMain& w = connected();
    w.show();
    for (int page = frmMain::PageDownload; page <= frmMain::PageOption; ++page) {
        SCOPED_TRACE(page);
        w.ShowPageAsIs(page);
        EXPECT_EQ(operatorsight::Names(operatorsight::UnseenTabStops(&w)), "");
    }

    // Tab from the serial number goes to the station list the operator
    // sees, and typing there never reaches the station box under it.
    w.ShowOptionPage();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtOption[0]->setFocus();
    QTest::keyClick(w.txtOption[0], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.cmbStation);
    QTest::keyClick(w.cmbStation, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.txtOption[2]);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ZZ-9"));
    EXPECT_FALSE(w.txtOption[1]->text().contains(QStringLiteral("ZZ")));
    EXPECT_EQ(w.Instrument().StationID(), QStringLiteral("ST007"));
}

TEST_F(InstrumentWindowTest, ScreenReadersReadTheValuesOfValueBoxes)
{
    frmMain& w = connected();
    w.Instrument().setSerialNo(QStringLiteral("SER-1"));
    w.RefreshInstrumentViews();
    w.ShowInstrumentInfo(w.Instrument());
    w.ShowPageAsIs(frmMain::PageOption);
    w.UpdateOptionClocks();
    // The clocks, and the serial number on the Instruments and Download
    // pages: each named after its caption.
    for (QLabel* box : {w.lblOption[5], w.lblOption[6], w.lblInst[3], w.lblStatus[5]}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(face, nullptr);
        const QString shown = box->text();
        ASSERT_FALSE(shown.isEmpty());
        const QString name = face->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(name, box->accessibleName());
        EXPECT_NE(name, shown);
        EXPECT_EQ(face->text(QAccessible::Value), shown);
        EXPECT_EQ(face->text(QAccessible::Description), shown);
    }
}

TEST_F(InstrumentWindowTest, InstrumentPageCaptionAndFactoryLines)
{
    frmMain& w = start();
    w.ShowInstrumentInfo(w.Instrument());
    EXPECT_EQ(w.fraMenu[1]->title(), QStringLiteral("Instrument Information [No connected]"));
    EXPECT_TRUE(w.lblInst[3]->text().isEmpty());
    // The settings' default gas, whatever start-up gave it.
    const clsInstrument defaults = DefaultInstrument(AppSettings().DefaultModel);
    EXPECT_EQ(w.vfgInst->TextMatrix(2, 0),
              modGasCommon::GasCaptionOf(defaults.GasName(0), defaults.GasUnit(0), defaults.GasFullScale(0),
                                         defaults.GasPoint(0)));
    EXPECT_TRUE(w.lblInst[7]->isHidden());

    // A new window stands in for the old one, now connected.
    frmMain& c = connected();
    Globals::FactoryMode = true;
    c.Instrument().setSerialNo(QStringLiteral("SER"));
    c.Instrument().setRomNumber(123);
    c.ShowInstrumentInfo(c.Instrument());
    EXPECT_EQ(c.fraMenu[1]->title(), QStringLiteral("Instrument Information [Connected]"));
    EXPECT_EQ(c.lblInst[3]->text(), QStringLiteral("SER"));
    EXPECT_EQ(c.lblInst[7]->text(), QStringLiteral("00123"));
    EXPECT_FALSE(c.lblInst[7]->isHidden());
}

TEST_F(InstrumentWindowTest, RefreshTurnsALockedGasBackOn)
{
    frmMain& w = connected();
    w.Instrument().setGasEnabled(0, false);
    w.Instrument().ClearChangeFlags();
    AppSettings().GasLocked[0] = true;
    w.RefreshInstrumentViews();
    EXPECT_TRUE(w.Instrument().GasEnabled(0));
    EXPECT_TRUE(w.Instrument().Change_GasEnable(0));
    EXPECT_EQ(w.lblStatus[5]->text(), w.Instrument().SerialNo());
}

TEST_F(InstrumentWindowTest, HistoryPageFromTheDatabase)
{
    frmMain& w = start();
    w.optHistory[1]->setChecked(true);
    w.optBumpHistory[1]->setChecked(true);
    notifier.notices.clear();

    // Nothing stored: the calibration list says so, the bump list hides.
    w.ShowCalHistory();
    w.ShowBumpHistory();
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, QStringLiteral("Calibration data not found."));
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Error);
    EXPECT_TRUE(w.BumpHistoryEmpty);

    auto db = database();
    ASSERT_TRUE(db);
    const QString written = OleDate::toSqlText(OleDate::now());
    for (const char* serial : {"A1", "O'NEIL"}) {
        ASSERT_TRUE(db->exec(
            QStringLiteral("INSERT INTO cLatestHist (SeqNo, SerialNo, UserID, StationID, WriteDates, CalLimit, "
                           "Gas1Name, Gas1Enable) VALUES (?, ?, 'U', 'S', ?, 30, 'CH4', 1)"),
            {serial[0] == 'A' ? 1 : 2, QString::fromLatin1(serial), written}));
    }
    ASSERT_TRUE(db->exec(
        QStringLiteral("INSERT INTO cLatestBumpHist (SeqNo, SerialNo, UserID, StationID, WriteDates, BumpLimit, "
                       "Gas1Name, Gas1Enable) VALUES (1, 'A1', 'U', 'S', ?, 30, 'CH4', 1)"),
        {written}));
    notifier.notices.clear();
    w.ShowCalHistory();
    w.ShowBumpHistory();
    EXPECT_TRUE(notifier.notices.empty());
    EXPECT_EQ(w.vfgHistory->Rows(), 3);
    EXPECT_FALSE(w.BumpHistoryEmpty);
    EXPECT_EQ(w.vfgBumpHistory->Rows(), 2);

    // The row delete binds its values: a quote in the serial number is data.
    ASSERT_TRUE(HistoryLists::DeleteLatestCalibration(*db, QStringLiteral("O'NEIL"), QStringLiteral("U")));
    EXPECT_EQ(db->changes(), 1);
    w.ShowCalHistory();
    EXPECT_EQ(w.vfgHistory->Rows(), 2);
    EXPECT_EQ(w.vfgHistory->TextMatrix(1, 1), QStringLiteral("A1"));
}

} // namespace

namespace {

// On a screen too small for the operator's size the page is drawn smaller,
// and the Font button after the font dialog with it: at the page's size,
// naming the operator's choice.
TEST_F(InstrumentWindowTest, TheFontButtonAfterTheDialogIsDrawnAtThePagesSize)
{
    writeSettings("Font\t'Arial'\t14\tFalse\tFalse\tFalse\n");
    frmMain& w = start();
    QScreen* laptop = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().height() < 871)
            laptop = screen;
    }
    ASSERT_NE(laptop, nullptr);
    w.setScreen(laptop);
    w.ApplyDisplaySettings();
    const double page = w.cmdOptionDisp[1]->font().pointSizeF();
    ASSERT_LT(page, 14);
    OptionDisplayButtons& buttons = *new OptionDisplayButtons(w);
    for (const float chosenSize : {14.0f, 13.0f}) {
        FontSetting chosen = AppSettings().Font;
        chosen.Size = chosenSize;
        buttons.chooseFont = [&](const FontSetting&) { return std::optional<FontSetting>(chosen); };
        buttons.Click(OptionDisplayButtons::FontButton);
        EXPECT_DOUBLE_EQ(w.cmdOptionDisp[0]->font().pointSizeF(), page) << chosenSize;
        EXPECT_EQ(AppSettings().Font.Size, chosenSize);
    }
}

// The main window keeps the font it was laid out with until the next start:
// a font chosen in the dialog is told to show there from then on, under the
// Font button, in the operator's language; the same font chosen again takes
// the note away.
TEST_F(InstrumentWindowTest, AFontChosenIsToldToShowFromTheNextStart)
{
    for (const auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        MessageCatalog::setLanguage(language);
        frmMain& w = start();
        OptionDisplayButtons& buttons = *new OptionDisplayButtons(w);
        const FontSetting started = AppSettings().Font;
        EXPECT_FALSE(UiShared::isShownFlag(w.lblFontNote));
        FontSetting chosen = started;
        chosen.Size = 12;
        buttons.chooseFont = [&](const FontSetting&) { return std::optional<FontSetting>(chosen); };
        buttons.Click(OptionDisplayButtons::FontButton);
        EXPECT_TRUE(UiShared::isShownFlag(w.lblFontNote));
        EXPECT_EQ(w.lblFontNote->text(), modMain::LoadResText(UiTexts::TextFontAtNextStart));
        EXPECT_FALSE(w.lblFontNote->text().isEmpty());
        // Cancel leaves the note: the chosen font still waits.
        buttons.chooseFont = [](const FontSetting&) { return std::optional<FontSetting>(); };
        buttons.Click(OptionDisplayButtons::FontButton);
        EXPECT_TRUE(UiShared::isShownFlag(w.lblFontNote));
        chosen = started;
        buttons.chooseFont = [&](const FontSetting&) { return std::optional<FontSetting>(chosen); };
        buttons.Click(OptionDisplayButtons::FontButton);
        EXPECT_FALSE(UiShared::isShownFlag(w.lblFontNote));
        window.reset();
        modMain::CloseLogDatabase();
        AppSettings() = AppSettingsData{};
    }
}

// Tooltips (the range a refused cell takes, the font dialog's sizes) read
// at the size the windows' controls show, not the toolkit's own.
TEST_F(InstrumentWindowTest, TooltipsTakeTheOperatorsFont)
{
    const QFont before = QToolTip::font();
    writeSettings("Font\t'Arial'\t14\tFalse\tFalse\tFalse\n");
    frmMain& w = start();
    w.show();
    QApplication::processEvents();
    const double shown = w.cmdOptionDisp[1]->font().pointSizeF();
    EXPECT_DOUBLE_EQ(QToolTip::font().pointSizeF(), shown);
    QToolTip::showText(w.mapToGlobal(QPoint(10, 10)), QStringLiteral("Accepted: 0 to 100"), &w);
    const QWidget* tip = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible())
            tip = top;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_DOUBLE_EQ(tip->font().pointSizeF(), shown);
    QToolTip::hideText();
    QToolTip::setFont(before);
}

// A size chosen while the program runs shows in the main window from the next start,
// but in the font dialog at once: the dialog's tooltip (the sizes the windows
// take) reads at the dialog's size, and the main window's tooltips keep
// theirs once the dialog closes.
TEST_F(InstrumentWindowTest, TheFontDialogsTooltipTakesTheDialogsSize)
{
    const QFont before = QToolTip::font();
    writeSettings("Font\t'Arial'\t11\tFalse\tFalse\tFalse\n");
    frmMain& w = start();
    w.show();
    QApplication::processEvents();
    const double windows = QToolTip::font().pointSizeF();
    AppSettings().Font.Size = 14;
    double dialogSize = 0;
    double tipSize = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = ModalOrCloseOther<QFontDialog>();
        if (!dialog)
            return;
        dialogSize = dialog->font().pointSizeF();
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
            if (!edit->toolTip().isEmpty())
                QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), edit->toolTip(), edit);
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel") && top->isVisible())
                tipSize = top->font().pointSizeF();
        }
        dialog->reject();
    });
    w.cmdOptionDisp[0]->click();
    EXPECT_NE(dialogSize, windows) << "the dialog draws at the main window's size: nothing to tell apart";
    EXPECT_DOUBLE_EQ(tipSize, dialogSize);
    EXPECT_DOUBLE_EQ(QToolTip::font().pointSizeF(), windows);
    QToolTip::hideText();
    QToolTip::setFont(before);
}

TEST_F(InstrumentWindowTest, FontAndColourButtons)
{
    frmMain& w = start();
    OptionDisplayButtons& buttons = *new OptionDisplayButtons(w);
    FontSetting chosen;
    chosen.Name = QStringLiteral("Serif");
    chosen.Size = 12;
    buttons.chooseFont = [&](const FontSetting&) { return std::optional<FontSetting>(chosen); };
    buttons.Click(OptionDisplayButtons::FontButton);
    EXPECT_EQ(AppSettings().Font.Name, QStringLiteral("Serif"));
    EXPECT_EQ(w.cmdOptionDisp[0]->text(), QStringLiteral("Serif(12)"));

    // Cancel keeps the font and still names it on the button.
    buttons.chooseFont = [](const FontSetting&) { return std::optional<FontSetting>(); };
    w.cmdOptionDisp[0]->setText(QString());
    buttons.Click(OptionDisplayButtons::FontButton);
    EXPECT_EQ(AppSettings().Font.Name, QStringLiteral("Serif"));
    EXPECT_EQ(w.cmdOptionDisp[0]->text(), QStringLiteral("Serif(12)"));

    // A size past the largest the windows take is brought down to it.
    chosen.Size = 72;
    buttons.chooseFont = [&](const FontSetting&) { return std::optional<FontSetting>(chosen); };
    buttons.Click(OptionDisplayButtons::FontButton);
    EXPECT_EQ(AppSettings().Font.Size, FontSizes::Largest);
    EXPECT_EQ(w.cmdOptionDisp[0]->text(), QStringLiteral("Serif(14)"));

    buttons.chooseColour = [](std::uint32_t) { return std::optional<std::uint32_t>(longRgb(1, 2, 3)); };
    buttons.Click(OptionDisplayButtons::ColourButton);
    EXPECT_EQ(AppSettings().GraphColor[0], longRgb(1, 2, 3));
    EXPECT_EQ(UiShared::BackColor(w.cmdOptionDisp[1]), longRgb(1, 2, 3));
    buttons.chooseColour = [](std::uint32_t) { return std::optional<std::uint32_t>(); };
    buttons.Click(OptionDisplayButtons::ColourButton);
    EXPECT_EQ(AppSettings().GraphColor[0], longRgb(1, 2, 3));
}

TEST_F(InstrumentWindowTest, MemoryListOnlyInFactoryModeAndNotDuringASpan)
{
    frmMain& w = start();
    OptionDisplayButtons& buttons = *new OptionDisplayButtons(w);
    notifier.answers = {true};
    EXPECT_FALSE(buttons.DownloadMemoryList());
    EXPECT_TRUE(notifier.notices.empty() || notifier.notices.back().title != QStringLiteral("DumpList"));

    Globals::FactoryMode = true;
    Globals::OpState = Globals::OpSpanCal;
    notifier.notices.clear();
    EXPECT_FALSE(buttons.DownloadMemoryList());
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, modMain::LoadResText(5367));
    Globals::OpState = Globals::OpIdle;

    EXPECT_EQ(OptionDisplayButtons::MemoryListPath(QStringLiteral("/a/b/")),
              OptionDisplayButtons::MemoryListPath(QStringLiteral("/a/b")));
}

} // namespace

namespace {

TEST_F(InstrumentWindowTest, ClocksOnlyWhileTheOptionPageShows)
{
    frmMain& w = start();
    w.ShowPageAsIs(frmMain::PageDownload);
    w.lblOption[5]->setText(QStringLiteral("x"));
    w.UpdateOptionClocks();
    EXPECT_EQ(w.lblOption[5]->text(), QStringLiteral("x")); // page hidden

    w.ShowPageAsIs(frmMain::PageOption);
    w.UpdateOptionClocks();
    EXPECT_NE(w.lblOption[5]->text(), QStringLiteral("x"));
    EXPECT_TRUE(w.lblOption[6]->text().isEmpty()); // link idle

    w.uclHL6130().setStatus(uclHlif::StatusSuccess);
    w.Instrument().setSysDateOffset(2.0); // the instrument two days behind
    w.UpdateOptionClocks();
    EXPECT_FALSE(w.lblOption[6]->text().isEmpty());
    EXPECT_NE(w.lblOption[6]->text(), w.lblOption[5]->text());
}

} // namespace

namespace {

class SensorSwitchTest : public InstrumentWindowTest {
protected:
    frmMain& factoryPage()
    {
        Globals::FactoryMode = true;
        frmMain& w = connected();
        clsInstrument& m = w.Instrument();
        m.setGasName(0, QStringLiteral("CH4"));
        m.setWarning(0, 10);
        m.setAlarm(0, 50);
        m.ClearChangeFlags();
        w.ShowOptionPage();
        return w;
    }
    void untick(frmMain& w) { w.vfgOption->model().setCellCheckedAt(2, 1, FlexGridModel::Unchecked); }
    void TearDown() override
    {
        OptionSensorSwitch::SelectGas = nullptr;
        InstrumentWindowTest::TearDown();
    }
};

TEST_F(SensorSwitchTest, ALockedSensorStaysOn)
{
    frmMain& w = factoryPage();
    AppSettings().GasLocked[0] = true;
    untick(w);
    OptionSensorSwitch::AfterToggle(w, 2);
    ASSERT_FALSE(notifier.notices.empty());
    EXPECT_EQ(notifier.notices.back().text, modMain::LoadResText(5331));
    EXPECT_EQ(w.vfgOption->model().CellCheckedAt(2, 1), FlexGridModel::Checked);
    EXPECT_TRUE(w.Instrument().GasEnabled(0));
}

TEST_F(SensorSwitchTest, SwitchingOffClearsTheSetPointsOnlyAfterYes)
{
    frmMain& w = factoryPage();
    notifier.answers = {false};
    untick(w);
    OptionSensorSwitch::AfterToggle(w, 2);
    EXPECT_EQ(w.vfgOption->model().CellCheckedAt(2, 1), FlexGridModel::Checked);
    EXPECT_TRUE(w.Instrument().GasEnabled(0));
    EXPECT_EQ(w.Instrument().Warning(0), 10.0f);

    notifier.answers = {true};
    untick(w);
    OptionSensorSwitch::AfterToggle(w, 2);
    EXPECT_FALSE(w.Instrument().GasEnabled(0));
    EXPECT_TRUE(w.Instrument().Change_GasEnable(0));
    EXPECT_EQ(w.Instrument().Warning(0), -101.0f);
    EXPECT_EQ(w.Instrument().AutoCalib(0), -101.0f);
    EXPECT_EQ(w.vfgOption->model().CellCheckedAt(2, 1), FlexGridModel::Unchecked);
    EXPECT_EQ(w.vfgCal->model().CellCheckedAt(1, 1), FlexGridModel::Unchecked);
}

TEST_F(SensorSwitchTest, SwitchingOnTakesTheChosenGasOrStaysOff)
{
    frmMain& w = factoryPage();
    w.Instrument().setGasEnabled(0, false);
    w.ShowOptionPage();
    FlexGridModel& grid = w.vfgOption->model();

    // Cancelled: the box clears again and nothing changes.
    OptionSensorSwitch::SelectGas = [](int) { return std::optional<int>(); };
    grid.setCellCheckedAt(2, 1, FlexGridModel::Checked);
    OptionSensorSwitch::AfterToggle(w, 2);
    EXPECT_EQ(grid.CellCheckedAt(2, 1), FlexGridModel::Unchecked);
    EXPECT_FALSE(w.Instrument().GasEnabled(0));

    GasTableEntry* entry = GasTable().entry(0, 2);
    ASSERT_NE(entry, nullptr);
    entry->Name = QStringLiteral("OXY");
    entry->Unit = QStringLiteral("vol%");
    entry->FullScale = 25;
    entry->AutoCal = 20.9f;
    OptionSensorSwitch::SelectGas = [](int) { return std::optional<int>(2); };
    grid.setCellCheckedAt(2, 1, FlexGridModel::Checked);
    OptionSensorSwitch::AfterToggle(w, 2);
    EXPECT_TRUE(w.Instrument().GasEnabled(0));
    EXPECT_EQ(w.Instrument().GasName(0), QStringLiteral("OXY"));
    EXPECT_EQ(w.Instrument().AlarmO2(), 1);
    EXPECT_EQ(w.Instrument().OverScale(0), 1);
    EXPECT_EQ(AppSettings().FactAutoCal[0], 20.9f);
    EXPECT_EQ(grid.CellCheckedAt(2, 1), FlexGridModel::Checked);
}

} // namespace
