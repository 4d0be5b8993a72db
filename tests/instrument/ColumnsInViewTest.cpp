// The grids an operator reads dates and due days from, in the main window as
// it opens on the 1280 x 1024 screen the layouts were made for, at every font
// size the windows take, in English and in Japanese, with the sample
// instrument's identities and with station and user IDs of their full 16
// characters: every column of the Need Calibration / Need Bump Test and
// Calibration Date / Bump Test Date lists and of the Instruments page's grids
// is in view and shows its texts whole, none behind a grid's scroll bar or
// past its edge. (IDs of 16 of the widest letter may still push the last
// columns out of view; the pages' caption checks cover those.) With
// MV4820_CAPTION_PICTURES naming a folder, each window is saved there as
// checked (columns-<page>_<language>_<ids>_<size>pt.png).
#include "app/FlexGrid.h"
#include "app/frmMainTestSupport.h"
#include "model/clsInstrument.h"
#include "platform/LogDatabase.h"
#include "platform/OleDate.h"
#include "support/CaptionsFit.h"
#include "support/LatestHistoryRows.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Lang = MessageCatalog::Language;

struct Identity {
    const char* name;
    QString serial;
    QString user;
    QString station;
};

// The sample instrument's, and IDs of 16 "M" (wide, but not the widest letter).
const Identity& SampleIds()
{
    static const Identity ids{"sample", QStringLiteral("4820A00001"), QStringLiteral("J.SMITH"),
                              QStringLiteral("TANK-7")};
    return ids;
}
const Identity& LongIds()
{
    static const Identity ids{"16M", QStringLiteral("4820A00001"), QString(16, QLatin1Char('M')),
                              QString(16, QLatin1Char('M'))};
    return ids;
}

// Identities at their full length in the widest letter, the user ID with a
// blank inside: a grid that may break its texts at a blank must not break it.
const Identity& WideIds()
{
    static const Identity ids{"wide", captionsfit::WideSerialNo, QStringLiteral("OPERATOR WWWWWWW"),
                              captionsfit::WideId};
    return ids;
}

struct OpeningView {
    Lang language;
    const Identity* ids;
    double points;
};

std::string NameOf(const OpeningView& v)
{
    std::string name = v.language == Lang::Japanese ? "ja_" : "en_";
    name += v.ids->name;
    name += '_';
    name += std::to_string(int(v.points));
    name += "pt";
    return name;
}

void PrintTo(const OpeningView& view, std::ostream* out)
{
    *out << NameOf(view);
}

std::vector<OpeningView> openingViews()
{
    std::vector<OpeningView> views;
    for (double points = 8; points <= 14; ++points)
        for (Lang language : {Lang::English, Lang::Japanese})
            for (const Identity* ids : {&SampleIds(), &LongIds()})
                views.push_back({language, ids, points});
    return views;
}

class ColumnsInViewTest : public MainWindowTest, public ::testing::WithParamInterface<OpeningView> {
protected:
    // The window as the program opens it with the operator's font: its
    // size comes from the settings' defaults, grown to its smallest at this
    // font and kept on the screen.
    frmMain& open()
    {
        const OpeningView view = GetParam();
        MessageCatalog::setLanguage(view.language);
        writeSettings(captionsfit::FontLine(view.points));
        frmMain& w = start();
        w.show();
        QApplication::processEvents();
        return w;
    }

    // Three instruments of one identity but their serial numbers: one due
    // now, one with days left, one whose gas is off; all downloaded within
    // the last days (the Need lists show the first two).
    void storeInstruments(const Identity& ids)
    {
        auto database = LogDatabase::open(modMain::DatabasePath());
        ASSERT_TRUE(database);
        const double now = OleDate::now();
        const struct {
            double date;
            bool enabled;
        } rows[] = {{now - 400, true}, {now - 20, true}, {now - 5, false}};
        int seqNo = 1;
        for (const auto& r : rows) {
            QString serial = ids.serial;
            serial.chop(1);
            serial += QString::number(seqNo);
            const QVariantList values{seqNo,
                                      serial,
                                      ids.user,
                                      ids.station,
                                      LogDatabase::dateParam(now - seqNo),
                                      LogDatabase::dateParam(r.date),
                                      r.enabled};
            ASSERT_TRUE(LatestHistoryRows::insert(*database, values));
            ++seqNo;
        }
    }

    static void expectInView(frmMain& w, std::initializer_list<const FlexGrid*> grids, const QString& picture)
    {
        captionsfit::SavePicture(&w, picture);
        EXPECT_EQ(captionsfit::Report(&w), "");
        for (const FlexGrid* grid : grids) {
            ASSERT_TRUE(grid->isVisible()) << grid->objectName().toStdString();
            EXPECT_EQ(captionsfit::ColumnsOutOfView(grid).join(QLatin1Char('\n')).toStdString(), "");
        }
    }
};

TEST_P(ColumnsInViewTest, HistoryListsByDate)
{
    frmMain& w = open();
    storeInstruments(*GetParam().ids);
    for (int view : {0, 1}) {
        SCOPED_TRACE(view == 0 ? "Need Calibration / Need Bump Test" : "Calibration Date / Bump Test Date");
        showHistoryView(w, view);
        ASSERT_EQ(w.vfgHistory->Cols(), 6);
        ASSERT_GT(w.vfgBumpHistory->Rows(), 1);
        expectInView(w, {w.vfgHistory, w.vfgBumpHistory},
                     QStringLiteral("columns-history%1_%2").arg(view).arg(QString::fromStdString(NameOf(GetParam()))));
    }
}

// Connected to an instrument with the bump test on: the calibration, bump
// test and alarm point grids with their due columns.
TEST_P(ColumnsInViewTest, InstrumentsPage)
{
    frmMain& w = open();
    const Identity& ids = *GetParam().ids;
    clsInstrument& m = w.Instrument();
    m.setSerialNo(ids.serial);
    m.setUserID(ids.user);
    m.setStationID(ids.station);
    m.setGasName(0, QStringLiteral("CH4"));
    m.setGasUnit(0, QStringLiteral("%LEL"));
    m.setGasFullScale(0, 100);
    m.setGasPoint(0, 0);
    m.setGasEnabled(0, true);
    const double now = OleDate::now();
    m.setCalibDate(0, now - 20);
    m.setCalLimit(180);
    m.setBumpDates(0, now - 10);
    m.setBumpLimit(30);
    m.setBumpFunction(1);
    m.setCommFlags(true);
    m.ClearChangeFlags();
    w.uclHL6130().setStatus(uclHlif::StatusSuccess);
    w.ShowInstrumentInfo(m);
    w.ShowPageAsIs(frmMain::PageInstrument);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(w.vfgInst->Cols(), 6);
    expectInView(w, {w.vfgInst, w.vfgBump, w.vfgInstSensor},
                 QStringLiteral("columns-instruments_%1").arg(QString::fromStdString(NameOf(GetParam()))));
}

INSTANTIATE_TEST_SUITE_P(OpeningWindow, ColumnsInViewTest, ::testing::ValuesIn(openingViews()),
                         [](const ::testing::TestParamInfo<OpeningView>& info) { return NameOf(info.param); });

// The lists by date with identities too wide for the page: each serial
// number, user and station ID stands whole on one line, and the columns past
// the grid's edge are reached by scrolling sideways.
class IdentityColumnsTest : public ColumnsInViewTest {};

QStringList identitiesNotWhole(const FlexGrid& grid)
{
    QStringList problems;
    const QFontMetricsF metrics(grid.font());
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 1;
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = 1; c <= 3; ++c) {
            const QString text = grid.TextMatrix(r, c);
            if (int(std::ceil(metrics.horizontalAdvance(text))) + margins > grid.columnWidth(c))
                problems << QStringLiteral("%1 (%2, %3) '%4' has %5 px")
                                .arg(grid.objectName())
                                .arg(r)
                                .arg(c)
                                .arg(text)
                                .arg(grid.columnWidth(c));
        }
    }
    int total = 0;
    for (int c = 0; c < grid.Cols(); ++c)
        total += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
    // Scrolling sideways anyway, the rows keep one line, as many in view as may be.
    if (grid.horizontalScrollBar()->isVisible() && grid.Rows() > 1
        && grid.rowHeight(1) >= metrics.lineSpacing() + metrics.height())
        problems << QStringLiteral("%1 scrolls sideways and its rows take two lines").arg(grid.objectName());
    // The grid scrolls a column at a time: the bar's range counts columns.
    if (total > grid.viewport()->width() && !grid.horizontalScrollBar()->isVisible())
        problems << QStringLiteral("%1: the columns take %2 px of %3, and it does not scroll sideways")
                        .arg(grid.objectName())
                        .arg(total)
                        .arg(grid.viewport()->width());
    return problems;
}

TEST_P(IdentityColumnsTest, IdentitiesStayWholeAndTheListScrollsSideways)
{
    frmMain& w = open();
    storeInstruments(*GetParam().ids);
    for (int view : {0, 1}) {
        SCOPED_TRACE(view == 0 ? "Need Calibration / Need Bump Test" : "Calibration Date / Bump Test Date");
        showHistoryView(w, view);
        ASSERT_GT(w.vfgHistory->Rows(), 1);
        captionsfit::SavePicture(
            &w, QStringLiteral("identities-history%1_%2").arg(view).arg(QString::fromStdString(NameOf(GetParam()))));
        for (const FlexGrid* grid : {w.vfgHistory, w.vfgBumpHistory})
            EXPECT_EQ(identitiesNotWhole(*grid).join(QLatin1Char('\n')).toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(WideIdentities, IdentityColumnsTest,
                         ::testing::Values(OpeningView{Lang::English, &WideIds(), 9},
                                           OpeningView{Lang::Japanese, &WideIds(), 9},
                                           OpeningView{Lang::English, &WideIds(), 14},
                                           OpeningView{Lang::Japanese, &WideIds(), 14}),
                         [](const ::testing::TestParamInfo<OpeningView>& info) { return NameOf(info.param); });

} // namespace
