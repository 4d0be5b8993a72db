// The Calibration History page with stored instruments, in each of its three
// views, at the window's first size and at its smallest, in English and in
// Japanese: every caption and grid text fits and the grids show each column
// whole, the due column of the record views too. With identities of their
// full length the grids may scroll sideways, but no text is cut. With
// MV4820_CAPTION_PICTURES naming a folder, each view is saved there as
// checked (history-<view>_<language>[_smallest].png).
#include "app/frmMainTestSupport.h"
#include "support/CaptionsFit.h"
#include "support/LatestHistoryRows.h"

#include "app/FlexGrid.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct HistoryView {
    const char* name;
    int view; // 0 need attention, 1 by date, 2 full record
    bool smallest;
    MessageCatalog::Language language;
    bool fullLengthIds = false;
};

void PrintTo(const HistoryView& view, std::ostream* out)
{
    *out << view.name;
}

// A column cut by the grid's right edge: the texts fit their column, but the
// column lies partly outside the grid with no way to scroll to it.
QString columnsPastTheEdge(const FlexGrid& grid)
{
    QStringList problems;
    if (grid.horizontalScrollBar()->isVisible())
        return {};
    const int right = grid.viewport()->width();
    for (int c = 0; c < grid.Cols(); ++c) {
        if (grid.isColumnHidden(c) || grid.columnWidth(c) == 0)
            continue;
        const int end = grid.columnViewportPosition(c) + grid.columnWidth(c);
        if (grid.columnViewportPosition(c) < 0 || end > right)
            problems << QStringLiteral("%1 column %2 '%3' spans %4..%5 of %6")
                            .arg(grid.objectName())
                            .arg(c)
                            .arg(grid.TextMatrix(0, c))
                            .arg(grid.columnViewportPosition(c))
                            .arg(end)
                            .arg(right);
    }
    return problems.join(QLatin1Char('\n'));
}

// Identities of the stored instruments.
enum class Identities {
    Lists,  // as the instrument's own lists name them, with serials of full length
    Sample, // as the sample instrument's (serial of ten, short IDs)
    Wide,   // every identity at its full length of the widest letter
};

// Three instruments: one due now, one with days left, one whose gas is off.
class HistoryPageTest : public MainWindowTest {
protected:
    void storeInstruments(bool fullLengthIds)
    {
        storeInstruments(fullLengthIds ? Identities::Wide : Identities::Lists);
    }
    void storeInstruments(Identities identities)
    {
        auto database = LogDatabase::open(modMain::DatabasePath());
        ASSERT_TRUE(database);
        const double now = OleDate::now();
        const struct {
            const char* serial;
            const char* user;
            const char* station;
            double date;
            bool enabled;
        } rows[] = {
            {"MW4820-0000000000001", "US001", "ST001", now - 400, true},
            {"MW4820-0000000000002", "US002", "ST002", now - 20, true},
            {"MW4820-0000000000003", "US003", "ST003", now - 5, false},
        };
        int seqNo = 1;
        for (const auto& r : rows) {
            QString serial = QString::fromLatin1(r.serial);
            QString user = QString::fromLatin1(r.user);
            QString station = QString::fromLatin1(r.station);
            if (identities == Identities::Sample) {
                serial = QStringLiteral("4820A0000%1").arg(seqNo);
                user = QStringLiteral("J.SMITH");
                station = QStringLiteral("TANK-%1").arg(seqNo);
            } else if (identities == Identities::Wide) {
                serial = captionsfit::WideSerialNo;
                user = station = captionsfit::WideId;
            }
            const QVariantList values{
                seqNo,    serial, user, station, LogDatabase::dateParam(now - seqNo), LogDatabase::dateParam(r.date),
                r.enabled};
            ASSERT_TRUE(LatestHistoryRows::insert(*database, values));
            ++seqNo;
        }
    }
};

class HistoryCaptionsFitTest : public HistoryPageTest, public ::testing::WithParamInterface<HistoryView> {};

TEST_P(HistoryCaptionsFitTest, EveryTextAndColumnShowsWhole)
{
    const HistoryView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    frmMain& w = start();
    storeInstruments(view.fullLengthIds);
    w.show();
    if (view.smallest)
        w.setOuterSize(frmMain::MinimumWidth, frmMain::MinimumHeight);
    else
        w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    showHistoryView(w, view.view);

    captionsfit::SavePicture(&w, QStringLiteral("history-%1").arg(QString::fromLatin1(view.name)));
    EXPECT_EQ(captionsfit::Report(&w), "");
    ASSERT_TRUE(w.vfgBumpHistory->isVisible());
    for (const FlexGrid* grid : {w.vfgHistory, w.vfgBumpHistory}) {
        EXPECT_GT(grid->Rows(), 1) << grid->objectName().toStdString();
        EXPECT_EQ(columnsPastTheEdge(*grid).toStdString(), "");
    }
}

using Lang = MessageCatalog::Language;
constexpr auto En = Lang::English;
constexpr auto Ja = Lang::Japanese;

INSTANTIATE_TEST_SUITE_P(
    Views, HistoryCaptionsFitTest,
    ::testing::Values(HistoryView{"attention_en", 0, false, En}, HistoryView{"attention_ja_smallest", 0, true, Ja},
                      HistoryView{"date_en_smallest", 1, true, En}, HistoryView{"date_ja", 1, false, Ja},
                      HistoryView{"record_en", 2, false, En}, HistoryView{"record_en_smallest", 2, true, En},
                      HistoryView{"record_ja", 2, false, Ja}, HistoryView{"record_ja_smallest", 2, true, Ja},
                      HistoryView{"record_en_smallest_full_ids", 2, true, En, true},
                      HistoryView{"record_ja_full_ids", 2, false, Ja, true},
                      HistoryView{"attention_ja_smallest_full_ids", 0, true, Ja, true}),
    [](const ::testing::TestParamInfo<HistoryView>& info) { return std::string(info.param.name); });

// The views that list instruments by date, at the operator's larger fonts:
// in the window's opening size at that font every column of the lists is in
// view, none behind the grid's edge or its scroll bar, with the sample
// instrument's identities. (Identities of 16 and 20 wide letters need more
// than the page's width from 9 points on, and scroll sideways.)
struct DateListView {
    int view; // 0 need attention, 1 by date
    MessageCatalog::Language language;
    double points;
};

std::string NameOf(const DateListView& v)
{
    std::string name = v.view == 0 ? "attention" : "date";
    name += v.language == Ja ? "_ja" : "_en";
    return captionsfit::ViewName(name, v.points, false);
}

void PrintTo(const DateListView& view, std::ostream* out)
{
    *out << NameOf(view);
}

class HistoryColumnsInViewTest : public HistoryPageTest, public ::testing::WithParamInterface<DateListView> {};

TEST_P(HistoryColumnsInViewTest, EveryColumnShowsAtTheOpeningSize)
{
    const DateListView view = GetParam();
    MessageCatalog::setLanguage(view.language);
    writeSettings(captionsfit::FontLine(view.points));
    frmMain& w = start();
    storeInstruments(Identities::Sample);
    w.show();
    w.setOuterSize(frmMain::InitialWidth, frmMain::InitialHeight);
    showHistoryView(w, view.view);

    captionsfit::SavePicture(&w, QStringLiteral("history-columns-%1").arg(QString::fromStdString(NameOf(view))));
    EXPECT_EQ(captionsfit::Report(&w), "");
    for (const FlexGrid* grid : {w.vfgHistory, w.vfgBumpHistory}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        ASSERT_EQ(grid->Cols(), 6);
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        EXPECT_EQ(columnsPastTheEdge(*grid).toStdString(), "");
    }
}

std::vector<DateListView> dateListViews()
{
    std::vector<DateListView> views;
    for (double points : {10.0, captionsfit::LargePoints, 13.0, captionsfit::LargestPoints})
        for (auto language : {En, Ja})
            for (int view : {0, 1})
                views.push_back({view, language, points});
    return views;
}

INSTANTIATE_TEST_SUITE_P(LargerFonts, HistoryColumnsInViewTest, ::testing::ValuesIn(dateListViews()),
                         [](const ::testing::TestParamInfo<DateListView>& info) { return NameOf(info.param); });

} // namespace
