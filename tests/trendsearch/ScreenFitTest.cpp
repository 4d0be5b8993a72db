// The trend search window opens on the main window's screen by the main
// window's rule: at the operator's font where its smallest window fits the
// screen's available area, at the largest size that fits where it does not,
// centred on that area and wholly inside it, so that Return, Print, Export,
// Summary, the view switches and the graph's Event, Cursor and Zoom can be
// reached without a window manager.
#include "support/ScreenFit.h"
#include "TrendSearchFixtures.h"
#include "records/TrendTestSupport.h"
#include "support/ImageBuilder.h"

#include "app/FontScale.h"
#include "common/AppSettings.h"
#include "common/FontSizes.h"
#include "common/MessageCatalog.h"
#include "logbook/TrendStore.h"
#include "records/trend/clsAlarms.h"
#include "trendsearch/TrendSearchLayout.h"
#include "trendsearch/frmIntermittence.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TrendSearchScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousSettings_ = AppSettings();
        AppSettings() = AppSettingsData{};
        AppSettings().Font.Name = QStringLiteral("Arial");
        AppSettings().Font.Size = FontSizes::Largest;
    }
    void TearDown() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        AppSettings() = previousSettings_;
    }

    qint64 storeTrend() { return TrendSearchFixtures::storeAlarmTrend(root); }

    // Opened as the main window opens it: owned by a window on `screen`, at
    // the main window's outer size, here the larger design size.
    static std::unique_ptr<frmIntermittence> open(qint64 seqNo, bool graph, QWidget* owner)
    {
        TrendSearchStart start;
        start.SeqNo = seqNo;
        start.Kind = 2;
        start.View.Option = {!graph, graph};
        start.View.Checks = {true, false, false, false, false, true, true};
        start.Width = 12195;
        start.Height = 9765;
        auto window = std::make_unique<frmIntermittence>(std::move(start), owner);
        window->show();
        QApplication::processEvents();
        return window;
    }

    static std::vector<const QWidget*> reachable(const frmIntermittence& w)
    {
        std::vector<const QWidget*> controls{w.optBrowse[0], w.optBrowse[1], w.lblTitle[1], w.cmbBrowse};
        for (const QPushButton* button : w.cmdBrowse)
            controls.push_back(button);
        for (const QCheckBox* box : w.chkBrowse)
            controls.push_back(box);
        return controls;
    }

    TrendDataRoot root;
    AppSettingsData previousSettings_;
};

} // namespace

TEST_F(TrendSearchScreenFitTest, AtTheLargestFontEveryControlIsOnASmallScreen)
{
    const qint64 seqNo = storeTrend();
    for (const screenfit::ScreenSize size : screenfit::SmallScreens) {
        QScreen* screen = screenfit::Screen(size);
        ASSERT_NE(screen, nullptr) << screenfit::Name(size);
        screenfit::Owner owner(screen);
        for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            MessageCatalog::setLanguage(language);
            for (const bool graph : {false, true}) {
                SCOPED_TRACE(screenfit::Name(size) + (language == MessageCatalog::Language::Japanese ? " ja" : " en")
                             + (graph ? " graph" : " table"));
                const auto window = open(seqNo, graph, &owner);
                EXPECT_EQ(window->screen(), screen);
                EXPECT_EQ(screenfit::Report(window.get(), reachable(*window)), "");
                // The largest size whose smallest window, with the frame the
                // rule reckons before a window shows, fits, as the main
                // window takes it: one point more would not fit.
                const double taken = window->cmdBrowse[4]->font().pointSizeF();
                EXPECT_LT(taken, FontSizes::Largest);
                EXPECT_GE(taken, FontSizes::Designed);
                const auto smallestHeight = [&window](double points) {
                    QFont font = window->cmdBrowse[4]->font();
                    font.setPointSizeF(points);
                    const QMargins frame = WindowPlacement::UnknownFrame;
                    return std::lround(TrendSearchLayout::MinimumHeight / 15 * FontScale::of(font)) + frame.top()
                        + frame.bottom();
                };
                EXPECT_LE(smallestHeight(taken), screen->availableGeometry().height());
                EXPECT_GT(smallestHeight(taken + 1), screen->availableGeometry().height());
                // The settings keep the operator's size.
                EXPECT_EQ(AppSettings().Font.Size, FontSizes::Largest);
            }
        }
    }
}

TEST_F(TrendSearchScreenFitTest, OnTheReferenceScreenTheLargestFontIsTaken)
{
    const qint64 seqNo = storeTrend();
    QScreen* screen = screenfit::Screen(screenfit::ReferenceScreen);
    ASSERT_NE(screen, nullptr);
    screenfit::Owner owner(screen);
    const auto window = open(seqNo, true, &owner);
    EXPECT_DOUBLE_EQ(window->cmdBrowse[4]->font().pointSizeF(), FontSizes::Largest);
    EXPECT_EQ(screenfit::Report(window.get(), reachable(*window)), "");
}
