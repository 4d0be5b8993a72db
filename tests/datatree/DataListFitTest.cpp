// The data page as it opens on stored logs, at the window's first and
// smallest size, at the font sizes an operator may choose, in English and in
// Japanese: every identity in the list shows whole on its one line, the
// Date/Time column is in view wherever the room allows it (breaking at its
// blank if it must), and every caption and cell of the page, the detail grid
// among them, fits its room. The room is also tried where it is just enough
// for the identities and the date on two lines, so no pixel of it may go to
// anything the list does not show.
#include "DataTreeFixture.h"
#include "app/frmMainTestSupport.h"
#include "datatree/DateText.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/TextBreaks.h"
#include "support/CaptionsFit.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The window's size: as it first opens, its smallest, or widened from its
// smallest until the list's room just holds the identities and the date
// broken at its blank.
enum class Room { First, Smallest, JustEnough };

struct ListView {
    std::string name;
    MessageCatalog::Language language;
    double points;
    Room room;
    bool wideIds; // identities of the widest letter at their full length
};

void PrintTo(const ListView& view, std::ostream* out)
{
    *out << view.name;
}

class DataListFitTest : public MainWindowTest, public ::testing::WithParamInterface<ListView> {
protected:
    // Interval trends of one month, as a fleet of ordinary instruments (or
    // of the widest identities) stores them: each name ends in the
    // instrument's serial number.
    void storeLogs(bool wideIds)
    {
        DataStore store(QFileInfo(modMain::DatabasePath()).absolutePath());
        ASSERT_TRUE(store.isValid());
        for (int i = 0; i < 6; ++i) {
            HeadRow row;
            row.seqNo = i + 1;
            row.types = 1;
            row.serialNo = wideIds ? captionsfit::WideSerialNo : QStringLiteral("4820A0000%1").arg(i);
            row.names = QStringLiteral("iv0%1").arg(i + 1) + QStringLiteral("070000_") + row.serialNo;
            row.stationId = wideIds ? captionsfit::WideId : QStringLiteral("TANK-%1").arg(i);
            row.userId = wideIds ? captionsfit::WideId : QStringLiteral("J.SMITH");
            row.folderId = QStringLiteral("06/15");
            row.dates = DataStore::date(2015, 6, 1 + i, 18, 45);
            ASSERT_TRUE(store.insert(row));
        }
    }
};

constexpr int DateColumn = 4;

// The width a header's text takes as the header draws it (in bold only in a
// highlighted section; the header cuts a text that passes its room by a
// fraction of a pixel), with room for the sort arrow where it is drawn.
int headerWidth(const KeyedTreeWidget& list, int column)
{
    const QHeaderView& header = *list.header();
    QFont drawn = header.font();
    drawn.setBold(header.highlightSections());
    const QFontMetricsF metrics(drawn);
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    int width = int(std::ceil(metrics.horizontalAdvance(list.headerItem()->text(column)))) + 2 * margin;
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() == column)
        width += int(std::ceil(metrics.height())) + 2 * margin + margin;
    return width;
}

// The width the widest date of the operator's date format needs on as many
// lines as the rows hold: any day of a leap year, any year of the
// instrument's, any time of day.
int widestDateWidth(const KeyedTreeWidget& list, int lines)
{
    const int margins = 2 * TextBreaks::TextMargin(&list);
    const auto needs = [&](double date) {
        return TextBreaks::NarrowestRoom(DateText::General(date), list.font(), lines, list.ColumnBreak(DateColumn))
            + margins;
    };
    int widest = 0;
    for (int day = 0; day < 366; ++day)
        widest = std::max(widest, needs(DataStore::date(2028, 1, 1, 23, 59, 59) + day));
    for (int year = 2000; year < 2100; ++year)
        widest = std::max(widest, needs(DataStore::date(year, 12, 28, 23, 59, 59)));
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; ++minute)
            widest = std::max(widest, needs(DataStore::date(2028, 11, 28, hour, minute, minute)));
    return widest;
}

// The width the column's header and texts need, on one line or (the date) on
// as many lines as the rows hold: the date column holds any date, in view or
// not.
int neededWidth(const KeyedTreeWidget& list, int column, int lines)
{
    const int margins = 2 * TextBreaks::TextMargin(&list);
    int widest = column == DateColumn ? widestDateWidth(list, lines) : 0;
    widest = std::max(widest, headerWidth(list, column));
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        const QModelIndex index = list.model()->index(r, column);
        const int text = column == DateColumn
            ? TextBreaks::NarrowestRoom(index.data().toString(), list.font(), lines, list.ColumnBreak(column)) + margins
            : list.sizeHintForIndex(index).width();
        widest = std::max(widest, text);
    }
    return widest;
}

TEST_P(DataListFitTest, IdentitiesWholeAndTheDateInViewWhereTheRoomAllows)
{
    const ListView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    if (view.points != 9)
        writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    storeLogs(view.wideIds);
    w.TreeDirty = true;
    w.show();
    if (view.room == Room::First)
        w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    else
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
    QApplication::processEvents();
    w.ShowDataPageOpened();
    QApplication::processEvents();

    const KeyedTreeWidget& list = *w.lvwLog;
    ASSERT_EQ(list.topLevelItemCount(), 6);
    ASSERT_EQ(list.columnCount(), 5);
    if (view.room == Room::JustEnough) {
        int needed = neededWidth(list, DateColumn, 2);
        for (int c = 0; c < DateColumn; ++c)
            needed += neededWidth(list, c, 1);
        // The list's room without scroll bars: its rows never need the vertical one.
        const auto room = [&list] { return list.width() - 2 * list.frameWidth(); };
        for (int step = 0; step < 400 && room() < needed; ++step) {
            w.resize(w.width() + 1, w.height());
            QApplication::processEvents();
        }
        ASSERT_GE(room(), needed);
        // The list is laid out again for its new room as a click on its folder does.
        w.tvwLog_NodeClick(KeyedTreeWidget::KeyOf(w.tvwLog->currentItem()));
        QApplication::processEvents();
    }
    captionsfit::SavePicture(&w, QStringLiteral("datalist-%1").arg(QString::fromStdString(view.name)));
    for (int c = 0; c < DateColumn; ++c)
        EXPECT_LE(neededWidth(list, c, 1), list.columnWidth(c)) << "column " << c << " cut";
    const int lines = list.wordWrap() ? 2 : 1;
    EXPECT_LE(neededWidth(list, DateColumn, lines), list.columnWidth(DateColumn)) << "the date cut";

    int identities = 0;
    for (int c = 0; c < DateColumn; ++c)
        identities += neededWidth(list, c, 1);
    const int room = list.viewport()->width();
    const int dateEnd = list.header()->sectionPosition(DateColumn) + neededWidth(list, DateColumn, lines);
    const int brokenDate = neededWidth(list, DateColumn, 2);
    if (identities + brokenDate <= room) {
        EXPECT_LE(dateEnd, room) << "the date out of view";
    }
    if (!view.wideIds && view.room == Room::First) {
        // Ordinary identities (a name that carries the serial number) leave
        // the date room at the window's first size.
        EXPECT_LE(identities + brokenDate, room);
    }
    EXPECT_EQ(captionsfit::Report(&w), "");
}

std::vector<ListView> listViews()
{
    using Lang = MessageCatalog::Language;
    std::vector<ListView> views;
    for (const bool wide : {false, true})
        for (const double points : {8.0, 9.0, 13.0, 14.0})
            for (const auto language : {Lang::English, Lang::Japanese})
                for (const Room room : {Room::First, Room::Smallest, Room::JustEnough}) {
                    // At 9 points the smallest window's list lacks a few
                    // pixels for the date; the widest identities fit no
                    // window's list with it.
                    if (room == Room::JustEnough && (wide || points != 9.0))
                        continue;
                    std::string name = captionsfit::ViewName(std::string(wide ? "wide" : "ordinary")
                                                                 + (language == Lang::Japanese ? "_ja" : "_en"),
                                                             points, room == Room::Smallest);
                    if (room == Room::JustEnough)
                        name += "_justenough";
                    views.push_back({name, language, points, room, wide});
                }
    return views;
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataListFitTest, ::testing::ValuesIn(listViews()),
                         [](const ::testing::TestParamInfo<ListView>& info) { return info.param.name; });

// A folder of many logs: the rows the list shows as it opens carry the
// narrowest dates (one-digit day and month, ones in the time), the rows
// further down two-digit days and months. Scrolled into view, each date shows
// whole, and so does any date of any day, month and time: the column is
// sized for the widest date the operator's date format gives, not for the
// rows that happened to be in view.
struct LaterDates {
    MessageCatalog::Language language;
    double points;
};

void PrintTo(const LaterDates& view, std::ostream* out)
{
    *out << view.points << (view.language == MessageCatalog::Language::Japanese ? " pt ja" : " pt en");
}

class DataListLaterDatesTest : public MainWindowTest, public ::testing::WithParamInterface<LaterDates> {};

TEST_P(DataListLaterDatesTest, EveryDateShowsWholeWhereverItIsScrolled)
{
    const LaterDates view = GetParam();
    MessageCatalog::setLanguage(view.language);
    if (view.points != 9)
        writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    {
        DataStore store(QFileInfo(modMain::DatabasePath()).absolutePath());
        ASSERT_TRUE(store.isValid());
        for (int i = 0; i < 80; ++i) {
            HeadRow row;
            row.seqNo = i + 1;
            row.types = 1;
            row.serialNo = QStringLiteral("4820A%1").arg(i, 3, 10, QLatin1Char('0'));
            row.names = QStringLiteral("iv%1_").arg(i, 3, 10, QLatin1Char('0')) + row.serialNo;
            row.stationId = QStringLiteral("TANK-1");
            row.userId = QStringLiteral("J.SMITH");
            row.folderId = QStringLiteral("06/15");
            row.dates = i < 40 ? DataStore::date(2011, 1, 1, 1, 11, 11)
                               : DataStore::date(2020 + i % 10, 10 + i % 3, 20 + i % 9, 20, 48, 58);
            ASSERT_TRUE(store.insert(row));
        }
    }
    w.TreeDirty = true;
    w.show();
    w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    QApplication::processEvents();
    w.ShowDataPageOpened();
    QApplication::processEvents();

    KeyedTreeWidget& list = *w.lvwLog;
    ASSERT_EQ(list.topLevelItemCount(), 80);
    // The later rows are out of view as the list opens.
    ASSERT_GT(list.visualItemRect(list.topLevelItem(79)).top(), list.viewport()->height());
    const int lines = list.wordWrap() ? 2 : 1;
    EXPECT_LE(neededWidth(list, DateColumn, lines), list.columnWidth(DateColumn)) << "a later row's date cut";

    EXPECT_LE(widestDateWidth(list, lines), list.columnWidth(DateColumn)) << "some date of the format cut";

    list.scrollToItem(list.topLevelItem(79));
    QApplication::processEvents();
    captionsfit::SavePicture(&w, QStringLiteral("datalist-later-%1pt").arg(view.points));
    EXPECT_EQ(captionsfit::Report(&w), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, DataListLaterDatesTest,
                         ::testing::Values(LaterDates{MessageCatalog::Language::English, 8},
                                           LaterDates{MessageCatalog::Language::English, 9},
                                           LaterDates{MessageCatalog::Language::English, 11},
                                           LaterDates{MessageCatalog::Language::English, 14},
                                           LaterDates{MessageCatalog::Language::Japanese, 9},
                                           LaterDates{MessageCatalog::Language::Japanese, 14}));

} // namespace
