// The data page's detail grid as it shows a stored interval trend: its
// fourteen rows pass the grid's bottom, so the grid shows its vertical
// scroll bar, at every font size an operator may choose, in English and in
// Japanese, at the window's first and smallest size, with ordinary and with
// the widest identities. Every cell is looked at as the grid draws it: drawn
// in its column (or its run of merged columns) it shows what it shows with
// room to spare, so no text is cut short or cut off; and no column lies
// behind the scroll bar.
#include "DataTreeFixture.h"
#include "app/frmMainTestSupport.h"

#include "app/FlexGrid.h"
#include "support/CaptionsFit.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <ostream>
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
    MessageCatalog::setLanguage(view.language);
    if (view.points != 9)
        writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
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
