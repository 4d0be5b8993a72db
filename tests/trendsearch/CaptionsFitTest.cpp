// Every caption, button text and grid cell of the trend search window is
// whole and clear of its neighbours and of the frame, in every view, at the
// size it opens with and at its smallest, in English and Japanese, at the 9
// points it was laid out for, at 12 and at the largest size the operator may
// choose.
#include "support/CaptionsFit.h"
#include "TrendSearchFixtures.h"
#include "records/TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "app/FlexGrid.h"
#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "logbook/TrendStore.h"
#include "records/trend/clsAlarms.h"
#include "trendsearch/TrendSearchLayout.h"
#include "trendsearch/frmIntermittence.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class TrendSearchCaptionsFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousSettings_ = AppSettings();
        AppSettings() = AppSettingsData{};
    }
    void TearDown() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        AppSettings() = previousSettings_;
    }

    qint64 storeTrend() { return TrendSearchFixtures::storeAlarmTrend(root); }

    TrendDataRoot root;
    AppSettingsData previousSettings_;
};

} // namespace

TEST_F(TrendSearchCaptionsFitTest, EveryViewAtItsOpeningAndSmallestSize)
{
    const qint64 seqNo = storeTrend();
    struct View {
        const char* name;
        bool graph;
        bool summary;
    };
    const View views[] = {
        {"table", false, false}, {"table+summary", false, true}, {"graph", true, false}, {"graph+summary", true, true}};
    for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
        MessageCatalog::setLanguage(language);
        for (double points : {9.0, captionsfit::LargePoints, captionsfit::LargestPoints}) {
            AppSettings().Font.Size = float(points);
            for (const View& view : views) {
                for (bool smallest : {false, true}) {
                    const QString name =
                        QStringLiteral("trendsearch-%1-%2-%3pt%4")
                            .arg(QLatin1String(view.name), language == MessageCatalog::Language::Japanese ? "ja" : "en")
                            .arg(points)
                            .arg(smallest ? "-smallest" : "");
                    SCOPED_TRACE(name.toStdString());
                    TrendSearchStart start;
                    start.SeqNo = seqNo;
                    start.Kind = 2;
                    start.View.Option = {!view.graph, view.graph};
                    start.View.Checks = {true, false, false, false, false, true, true};
                    start.View.SummaryVisible = view.summary;
                    frmIntermittence window(start);
                    window.show();
                    if (smallest)
                        window.setOuterSize(TrendSearchLayout::MinimumWidth, TrendSearchLayout::MinimumHeight);
                    QApplication::processEvents();
                    captionsfit::SavePicture(&window, name);
                    EXPECT_EQ(captionsfit::Report(&window), "");
                }
            }
        }
    }
}
