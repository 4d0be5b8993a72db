// The data page's detail grid as it shows a stored interval trend: its
// fourteen rows pass the grid's bottom, so the grid shows its vertical
// scroll bar, at every font size an operator may choose, in English and in
// Japanese, at the window's first and smallest size, with ordinary and with
// the widest identities. Every cell is looked at as the grid draws it: drawn
// in its column (or its run of merged columns) it shows what it shows with
// room to spare, so no text is cut short or cut off; and no column lies
// behind the scroll bar. Every other kind of stored log the instrument
// keeps (its rows, its headings and its widest texts) is looked at the same
// way in the same windows.
#include "DataTreeFixture.h"
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "datatree/TreeKeys.h"
#include "support/CaptionsFit.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct GridView {
    std::string name;
    MessageCatalog::Language language;
    double points;
    bool smallest;
    bool wideIds; // identities of the widest letter at their full length
};

void PrintTo(const GridView& view, std::ostream* out)
{
    *out << view.name;
}

// A log of each kind but the interval trend, as a download of the
// instrument stores it: its head row (the trends named after the serial
// number, the histories and events under "-----") and a record of its own.
struct KindLog {
    LogKind kind;
    QString names;  // a trend's name before the serial number, or the whole name
    QString detail; // the record, bound to the log's SeqNo; empty: none
};

const std::vector<KindLog>& otherKinds()
{
    static const std::vector<KindLog> kinds = {
        {KindAlarmTrend, QStringLiteral("al04071005_"), {}},
        {KindBarHole, QStringLiteral("iv04123000_"), {}},
        {KindSnapShot, QStringLiteral("ss04070500_"),
         QStringLiteral("INSERT INTO SnapShot (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Full, Gas1Point, Gas1val) "
                        "VALUES (1, ?, '2021-03-04 07:05:00', 'CH4', '%LEL', 100, 1, 54.5)")},
        {KindCalHistory, QStringLiteral("Calibration Histories"),
         QStringLiteral("INSERT INTO cHistory (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, "
                        "Gas1After) VALUES (1, ?, '2021-03-01 09:00:00', 'CH4', '%LEL', 1, 0.3, 100)")},
        {KindBumpTest, QStringLiteral("Bump Test"),
         QStringLiteral("INSERT INTO Bump (SeqNo, RelNo, Dates, Gas1Name, Gas1Unit, Gas1Point, Gas1Before, Gas1After, "
                        "Gas1Judge) VALUES (1, ?, '2021-03-02 09:00:00', 'CH4', '%LEL', 1, 48, 50, 2)")},
        {KindAlarmEvents, QStringLiteral("Alarm Events"),
         QStringLiteral("INSERT INTO Alarm_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                        "VALUES (1, ?, 0, 'CH4(100.0%LEL)', -104, '2021-03-04 07:00:00')")},
        {KindTroubleEvents, QStringLiteral("Trouble Events"),
         QStringLiteral("INSERT INTO Trouble_Event (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) "
                        "VALUES (1, ?, 2, 'H2S(300ppm)', -170, '2021-03-04 07:00:00')")},
        {KindPowerEvents, QStringLiteral("Power Events"),
         QStringLiteral("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) "
                        "VALUES (1, ?, 100, '2021-03-04 06:59:00', 1)")},
    };
    return kinds;
}

class DetailGridFitTest : public MainWindowTest, public ::testing::WithParamInterface<GridView> {
protected:
    // An interval trend of half an hour, as the instrument stores one.
    static void storeTrend(bool wideIds)
    {
        DataStore store(QFileInfo(modMain::DatabasePath()).absolutePath());
        ASSERT_TRUE(store.isValid());
        HeadRow row;
        row.seqNo = 1;
        row.types = 1;
        row.serialNo = wideIds ? captionsfit::WideSerialNo : QStringLiteral("4820A00001");
        row.names = QStringLiteral("iv04070000_") + row.serialNo;
        row.stationId = wideIds ? captionsfit::WideId : QStringLiteral("TANK-7");
        row.userId = wideIds ? captionsfit::WideId : QStringLiteral("J.SMITH");
        row.folderId = QStringLiteral("03/21");
        row.dates = DataStore::date(2021, 3, 4, 7, 0);
        row.last = DataStore::date(2021, 3, 4, 7, 30);
        row.dcount = 184;
        row.gas1Name = QStringLiteral("CH4");
        row.gas1Unit = QStringLiteral("%LEL");
        row.gas1Full = 100;
        row.gas1Avr = 1.2;
        row.gas1Max = 59;
        row.gas1MaxDate = DataStore::date(2021, 3, 4, 7, 30);
        row.gas1Warning = 10;
        row.gas1Alarm = 20;
        ASSERT_TRUE(store.insert(row));
    }

    // The interval trend and a log of every other kind, each of the same
    // instrument.
    static void storeEveryKind(bool wideIds)
    {
        storeTrend(wideIds);
        DataStore store(QFileInfo(modMain::DatabasePath()).absolutePath());
        ASSERT_TRUE(store.isValid());
        qint64 seqNo = 1;
        for (const KindLog& log : otherKinds()) {
            HeadRow row;
            row.seqNo = ++seqNo;
            row.types = log.kind;
            row.serialNo = wideIds ? captionsfit::WideSerialNo : QStringLiteral("4820A00001");
            const bool trend = log.names.endsWith(QLatin1Char('_'));
            row.names = trend ? log.names + row.serialNo : log.names;
            row.stationId = wideIds ? captionsfit::WideId : QStringLiteral("TANK-7");
            row.userId = wideIds ? captionsfit::WideId : QStringLiteral("J.SMITH");
            row.folderId = trend ? QStringLiteral("03/21") : QStringLiteral("-----");
            row.dates = DataStore::date(2021, 3, 4, 7, 10, 5);
            row.dcount = 720;
            row.gas1Name = QStringLiteral("CH4");
            row.gas1Unit = QStringLiteral("%LEL");
            row.gas1Full = 100;
            row.gas1Warning = 10;
            row.gas1Alarm = 50;
            ASSERT_TRUE(store.insert(row));
            QString error;
            if (!log.detail.isEmpty()) {
                ASSERT_TRUE(store.exec(log.detail, {row.seqNo}, &error)) << error.toStdString();
            }
            // The alarm trend shows the reading at its alarm moment.
            if (log.kind == KindAlarmTrend)
                store.writeTrendFile(row.folderId, row.names, 400, 0, 54.5f);
        }
    }

    // Starts the window at the view's font, stores the interval trend (and
    // with `everyKind` a log of every other kind) and opens the data page at
    // the view's size.
    frmMain& openDataPage(const GridView& view, bool everyKind)
    {
        MessageCatalog::setLanguage(view.language);
        if (view.points != 9)
            writeSettings(captionsfit::FontLine(view.points));
        frmMain& w = start();
        if (everyKind)
            storeEveryKind(view.wideIds);
        else
            storeTrend(view.wideIds);
        w.TreeDirty = true;
        w.show();
        if (view.smallest)
            w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
        else
            w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
        QApplication::processEvents();
        w.ShowDataPageOpened();
        QApplication::processEvents();
        return w;
    }
};

// Room to spare around a cell's text for drawing it whole.
constexpr int Spare = 400;

// The cell drawn by the grid's delegate into a box `width` pixels wide.
QImage drawnCell(const FlexGrid& grid, const QModelIndex& index, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.widget = &grid;
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(grid.font());
    option.rect = QRect(0, 0, width, height);
    option.textElideMode = grid.textElideMode();
    option.state &= ~QStyle::State_HasFocus;
    grid.itemDelegate()->paint(&painter, option, index);
    return image;
}

// Each cell whose text the grid draws cut short: the cell as drawn in its
// room (its column or merged run, less the grid line) differs from the
// same cell drawn with room to spare on either side, where its text stands
// as far from the box's edges as its alignment puts it.
QStringList cutCells(const FlexGrid& grid)
{
    QStringList cut;
    const QAbstractItemModel& model = grid.model();
    const int line = grid.showGrid() ? 1 : 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); c += std::max(1, grid.columnSpan(r, c))) {
            const QModelIndex index = model.index(r, c);
            if (grid.isColumnHidden(c) || index.data(Qt::DisplayRole).toString().isEmpty())
                continue;
            int room = 0;
            for (int k = c; k < std::min(model.columnCount(), c + std::max(1, grid.columnSpan(r, c))); ++k)
                room += grid.isColumnHidden(k) ? 0 : grid.columnWidth(k);
            const int height = grid.rowHeight(r) - line;
            const QImage shown = drawnCell(grid, index, room - line, height);
            const int align = model.data(index, Qt::TextAlignmentRole).toInt();
            const int shift = (align & Qt::AlignHCenter) ? Spare / 2 : (align & Qt::AlignRight) ? Spare : 0;
            const QImage whole =
                drawnCell(grid, index, room - line + Spare, height).copy(shift, 0, room - line, height);
            if (shown != whole)
                cut << QStringLiteral("(%1, %2) '%3' cut in %4 px")
                           .arg(r)
                           .arg(c)
                           .arg(index.data().toString())
                           .arg(room);
        }
    }
    return cut;
}

TEST_P(DetailGridFitTest, EveryCellWholeBesideTheScrollBar)
{
    const GridView view = GetParam();
    frmMain& w = openDataPage(view, false);
    captionsfit::SavePicture(&w, QStringLiteral("detailgrid-%1").arg(QString::fromStdString(view.name)));

    const FlexGrid& grid = *w.vfgLog;
    ASSERT_EQ(grid.Rows(), 14) << "no interval trend in the grid";
    // The larger fonts open a larger window, where the rows may fit.
    if (view.smallest) {
        ASSERT_TRUE(grid.verticalScrollBar()->isVisible()) << "the rows fit: no scroll bar to try";
    }
    EXPECT_EQ(cutCells(grid).join(QLatin1Char('\n')).toStdString(), "");
    // The widest identities are wider than the grid: it scrolls sideways.
    if (!view.wideIds) {
        EXPECT_EQ(captionsfit::ColumnsOutOfView(&grid).join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    }
}

// Each stored log the list shows, chosen as the operator clicks it: its grid
// draws every cell whole.
TEST_P(DetailGridFitTest, EveryKindsCellsWhole)
{
    const GridView view = GetParam();
    // Power events are in the tree only with the program's power-event switch.
    struct PowerEventsShown {
        bool before = Globals::PowerEventSwitch;
        PowerEventsShown() { Globals::PowerEventSwitch = true; }
        ~PowerEventsShown() { Globals::PowerEventSwitch = before; }
    } powerEvents;
    frmMain& w = openDataPage(view, true);

    std::set<LogKind> shown;
    QStringList cut;
    QStringList folders;
    for (QTreeWidgetItemIterator it(w.tvwLog); *it; ++it) {
        const QString key = KeyedTreeWidget::KeyOf(*it);
        if (TreeKeys::ByFolderLetter(TreeKeys::LetterOf(key)))
            folders << key;
    }
    for (const QString& folder : folders) {
        w.tvwLog_NodeClick(folder);
        QApplication::processEvents();
        QStringList items;
        for (int i = 0; i < w.lvwLog->topLevelItemCount(); ++i)
            items << KeyedTreeWidget::KeyOf(w.lvwLog->topLevelItem(i));
        for (const QString& item : items) {
            w.lvwLog_ItemClick(item);
            // The widths follow the merged runs, each worked out once the
            // page has written its cells.
            QApplication::processEvents();
            QApplication::processEvents();
            const TreeKeys::KindInfo* kind = TreeKeys::ByItemLetter(TreeKeys::LetterOf(item));
            ASSERT_NE(kind, nullptr) << item.toStdString();
            shown.insert(kind->logKind);
            for (const QString& cell : cutCells(*w.vfgLog))
                cut << QStringLiteral("kind %1: %2").arg(kind->logKind).arg(cell);
        }
    }
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
    std::set<LogKind> stored = {KindInterval};
    for (const KindLog& log : otherKinds())
        stored.insert(log.kind);
    EXPECT_EQ(shown, stored);
}

std::vector<GridView> gridViews()
{
    using Lang = MessageCatalog::Language;
    std::vector<GridView> views;
    for (const bool wide : {false, true})
        for (const double points : {8.0, 9.0, 10.0, 10.5, 11.0, 12.0, 13.0, 14.0})
            for (const auto language : {Lang::English, Lang::Japanese})
                for (const bool smallest : {false, true}) {
                    const std::string name = std::string(wide ? "wide_" : "ordinary_")
                        + (language == Lang::Japanese ? "ja_" : "en_") + std::to_string(int(points))
                        + (points != int(points) ? "_5pt" : "pt") + (smallest ? "_smallest" : "");
                    views.push_back({name, language, points, smallest, wide});
                }
    return views;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DetailGridFitTest, ::testing::ValuesIn(gridViews()),
                         [](const ::testing::TestParamInfo<GridView>& info) { return info.param.name; });

} // namespace
