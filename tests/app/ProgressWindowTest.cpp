#include "NotifierScript.h"
#include "support/TempFolder.h"

#include "app/BusyIndicator.h"
#include "app/DialogSupport.h"
#include "app/frmUpload.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "download/DownloadTexts.h"
#include "link/uclHlif.h"
#include "platform/ManualTickSource.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using dialogtest::LanguageScope;

class ProgressWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousStart_ = Globals::StartFolder;
        previousOpState_ = Globals::OpState;
        Globals::StartFolder = folder.path();
        link = std::make_unique<uclHlif>(nullptr, nullptr, std::make_unique<ManualTickSource>());
        window.setLink(link.get());
    }
    void TearDown() override
    {
        window.Close();
        link.reset();
        Globals::OpState = previousOpState_;
        Globals::StartFolder = previousStart_;
    }

    void openWith(int opState)
    {
        Globals::OpState = opState;
        window.Open();
    }
    int countInSerialLog(const QString& text) const
    {
        QFile file(folder.file(QStringLiteral("SerialLog.log")));
        return file.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(file.readAll()).count(text)) : 0;
    }
    int px(double twips) const { return DialogSupport::toPixels(twips, &window); }

    LanguageScope language{MessageCatalog::Language::English};
    TempFolder folder;
    std::unique_ptr<uclHlif> link;
    frmUpload window;

private:
    QString previousStart_;
    int previousOpState_ = 0;
};

TEST_F(ProgressWindowTest, OpeningFollowsTheOperationState)
{
    struct Case {
        int opState;
        int textId;
        bool cancelable;
    };
    const Case cases[] = {
        {Globals::OpIdle, 6004, false},    {Globals::OpLogData, 6001, true},     {Globals::OpZeroCal, 6002, false},
        {Globals::OpSpanCal, 6003, false}, {Globals::OpAllDownload, 6004, true}, {Globals::OpAutoMode, 6004, true},
        {Globals::OpExport, 6058, false},
    };
    const double tpp = DialogSupport::twipsPerPixel(&window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opState);
        openWith(c.opState);
        const QString text = modMain::LoadResText(c.textId);
        EXPECT_EQ(window.windowTitle(), text);
        EXPECT_EQ(window.lblUpload->text(), text);
        EXPECT_EQ(window.cmdUpload->isVisible(), c.cancelable);
        EXPECT_TRUE(window.amnUpload->isRunning());
        EXPECT_EQ(window.amnUpload->accessibleName(), text);
        // 64 pixels of animation and two (with the button 2.6) text heights,
        // and more only where the controls need it beneath a tall title bar.
        const double outerHeight = 64 * tpp + (c.cancelable ? 2.6 : 2.0) * frmUpload::TextHeightTwips;
        EXPECT_GE(window.frameGeometry().height(), px(outerHeight));
        const QWidget* last = c.cancelable ? static_cast<QWidget*>(window.cmdUpload) : window.lblUpload;
        if (window.frameGeometry().height() > px(outerHeight)) {
            EXPECT_EQ(last->geometry().bottom() + 1, window.height() - px(60));
        }
        EXPECT_EQ(window.frameGeometry().width(), px(288 * tpp + 240));
        EXPECT_EQ(
            window.lblUpload->geometry(),
            QRect(px(60), px(60 + 64 * tpp + 60), px(DialogSupport::toTwips(window.width(), &window) - 120), px(612)));
        if (c.cancelable) {
            // In the middle of the room under the text, as high as it needs.
            const QRect button = window.cmdUpload->geometry();
            const int roomTop = px(60 + 64 * tpp + 60 + 612 + 60);
            const int roomBottom = window.height() - px(60);
            EXPECT_EQ(button.height(), window.cmdUpload->sizeHint().height());
            EXPECT_NEAR(button.top() - roomTop, roomBottom - (button.bottom() + 1), 1);
        }
        window.Close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.amnUpload->isRunning());
    }
}

TEST_F(ProgressWindowTest, CancelStopsTheLinkOnceAndStaysOpen)
{
    openWith(Globals::OpAllDownload);
    ASSERT_FALSE(window.Canceled());

    window.cmdUpload->click();
    EXPECT_TRUE(window.Canceled());
    EXPECT_TRUE(link->Cancel());
    EXPECT_EQ(window.lblUpload->text(), modMain::LoadResText(6006));
    EXPECT_FALSE(window.cmdUpload->isEnabled());
    EXPECT_TRUE(window.isVisible());

    // Neither a second click nor Esc gives a second cancel.
    window.CancelClicked();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(countInSerialLog(QStringLiteral("= User Cancel =")), 1);
}

TEST_F(ProgressWindowTest, EscCancelsOnlyWhileTheButtonIsShown)
{
    struct Case {
        int opState;
        bool cancels;
    };
    for (const Case& c :
         {Case{Globals::OpLogData, true}, Case{Globals::OpZeroCal, false}, Case{Globals::OpExport, false}}) {
        SCOPED_TRACE(c.opState);
        link->setCancel(false);
        openWith(c.opState);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(window.Canceled(), c.cancels);
        EXPECT_EQ(link->Cancel(), c.cancels);
        EXPECT_TRUE(window.isVisible());
        window.Close();
    }
}

TEST_F(ProgressWindowTest, CanceledOutlivesTheWindowUntilTheNextOpening)
{
    openWith(Globals::OpLogData);
    window.cmdUpload->click();
    window.Close();
    EXPECT_TRUE(window.Canceled());

    openWith(Globals::OpLogData);
    EXPECT_FALSE(window.Canceled());
    EXPECT_TRUE(window.cmdUpload->isEnabled());
    EXPECT_EQ(window.lblUpload->text(), modMain::LoadResText(6001));
}

TEST_F(ProgressWindowTest, InnerOperationFindsTheWindowOpen)
{
    openWith(Globals::OpAllDownload);
    window.setWindowTitle(modMain::LoadResText(6056));
    window.cmdUpload->click();

    // The nested log-data download opens it again: nothing is reset.
    openWith(Globals::OpLogData);
    EXPECT_EQ(window.windowTitle(), modMain::LoadResText(6056));
    EXPECT_TRUE(window.Canceled());
    EXPECT_FALSE(window.cmdUpload->isEnabled());
}

TEST_F(ProgressWindowTest, OnlyTheOperationClosesTheWindow)
{
    openWith(Globals::OpAllDownload);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.IsOpen());
    window.Close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(ProgressWindowTest, ProgressTextKeepsTheLabelHeight)
{
    openWith(Globals::OpLogData);
    const QRect before = window.lblUpload->geometry();
    window.ShowProgressText(QString(400, QLatin1Char('x')).replace(QLatin1String("xxxxx"), QLatin1String("xxxx ")));
    EXPECT_EQ(window.lblUpload->geometry(), before);
    EXPECT_TRUE(window.lblUpload->wordWrap());
}

// At every size the program takes, in both languages, with and without the
// button: the button keeps the height its caption needs, the text and the
// button end inside the window, and the progress of the copy, of its proof
// and of the clear keep each of their lines whole (the time run and the next
// check never break before an "s", nor the block count or the share of the
// memory), at their longest numbers too.
TEST_F(ProgressWindowTest, EveryControlKeepsItsNaturalHeightAtEverySize)
{
    const AppSettingsData saved = AppSettings();
    for (const auto lang : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (int points = 8; points <= 20; ++points)
            for (const int opState : {Globals::OpLogData, Globals::OpIdle}) {
                SCOPED_TRACE(testing::Message() << (lang == MessageCatalog::Language::Japanese ? "ja " : "en ")
                                                << points << " points, operation " << opState);
                const LanguageScope scope(lang);
                AppSettings().Font.Size = float(points);
                openWith(opState);
                for (const QString& text :
                     {modMain::LoadResText(DownloadTexts::ProgressRemovalNextCheck, {6, 1}),
                      modMain::LoadResText(DownloadTexts::ProgressRemovalNextCheck, {300, 60}),
                      modMain::LoadResText(DownloadTexts::ProgressRemovalChecking, {300}),
                      modMain::LoadResText(DownloadTexts::ProgressProofBlock, {1, 1}),
                      modMain::LoadResText(DownloadTexts::ProgressProofBlock, {1024, 1024}),
                      // The copy's block and how far it is.
                      modMain::LoadResText(21446, {QStringLiteral("Get FLASH Image 03FF"), 100})}) {
                    window.ShowProgressText(text);
                    QApplication::processEvents();
                    const QRect label = window.lblUpload->geometry();
                    EXPECT_LE(label.bottom() + 1, window.height());
                    EXPECT_GE(label.height(), 2 * window.lblUpload->fontMetrics().lineSpacing());
                    const QStringList lines = window.lblUpload->text().split(QLatin1Char('\n'));
                    EXPECT_EQ(lines.size(), 2);
                    for (const QString& line : lines)
                        EXPECT_LE(window.lblUpload->fontMetrics().horizontalAdvance(line),
                                  window.lblUpload->contentsRect().width())
                            << line.toStdString();
                    if (opState == Globals::OpLogData) {
                        const QRect button = window.cmdUpload->geometry();
                        EXPECT_GE(button.height(), window.cmdUpload->sizeHint().height());
                        EXPECT_GE(button.top(), label.bottom() + 1);
                        EXPECT_LE(button.bottom() + 1, window.height());
                    }
                }
                window.Close();
            }
    AppSettings() = saved;
}

// The Cancel is as high as its caption needs and no higher, at every size
// the program takes (13 and 14 points gave it the design's whole slot, 33
// and 42 pixels against 27 and 30), in both languages; it stands in the
// middle of the room the design leaves under the text.
TEST_F(ProgressWindowTest, TheCancelHasItsNaturalHeight)
{
    const AppSettingsData saved = AppSettings();
    for (const auto lang : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese})
        for (int points = 8; points <= 20; ++points) {
            SCOPED_TRACE(testing::Message()
                         << (lang == MessageCatalog::Language::Japanese ? "ja " : "en ") << points << " points");
            const LanguageScope scope(lang);
            AppSettings().Font.Size = float(points);
            openWith(Globals::OpLogData);
            QApplication::processEvents();
            const QRect button = window.cmdUpload->geometry();
            const QRect label = window.lblUpload->geometry();
            EXPECT_EQ(button.height(), window.cmdUpload->sizeHint().height());
            const int above = button.top() - (label.bottom() + 1);
            const int below = window.height() - (button.bottom() + 1);
            EXPECT_GE(above, px(60));
            EXPECT_GE(below, px(60));
            EXPECT_LE(std::abs(above - below), 1);
            window.Close();
        }
    AppSettings() = saved;
}

// The design's outer height counts a title bar as high as the design's. Under
// a taller one (a window manager's, or the frame assumed before the window is
// shown) the client area is that much shorter: the controls still keep their
// natural heights, one under the other, and the window grows beneath them.
// Where the design holds them, the client area stays the design's.
TEST_F(ProgressWindowTest, ATallTitleBarSquashesNoControl)
{
    struct Case {
        double tpp; // twips a pixel at the operator's size
        int labelHeight;
        int buttonHeight;
    };
    const Case cases[] = {{17.0, 30, 21}, {15.0, 32, 22}, {12.0, 40, 26}, {9.6, 50, 30}};
    for (const Case& c : cases)
        for (const int titleBar : {0, 4, 24, 36, 60})
            for (const bool withButton : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << c.tpp << " twips a pixel, title bar " << titleBar << (withButton ? ", button" : ""));
                const QSizeF outer = frmUpload::outerSizeTwips(withButton, c.tpp);
                const QSize designed(int(std::lround(outer.width() / c.tpp)),
                                     int(std::lround(outer.height() / c.tpp)) - titleBar);
                const frmUpload::Places places =
                    frmUpload::placesFor(designed, c.tpp, withButton, {c.labelHeight, c.buttonHeight});
                const int margin = int(std::lround(60 / c.tpp));
                EXPECT_GE(places.label.height(), c.labelHeight);
                EXPECT_GE(places.label.top(), places.animation.bottom() + 1);
                int bottom = places.label.bottom() + 1;
                if (withButton) {
                    EXPECT_GE(places.button.height(), c.buttonHeight);
                    EXPECT_GE(places.button.top(), bottom);
                    bottom = places.button.bottom() + 1;
                }
                EXPECT_GE(places.client.height(), bottom + margin);
                EXPECT_EQ(places.client.width(), designed.width());
                if (titleBar == 0) {
                    EXPECT_EQ(places.client, designed);
                }
            }
}

// The animation is named after the line beneath it, whatever set that line.
TEST_F(ProgressWindowTest, TheAnimationIsNamedAfterTheProgressText)
{
    openWith(Globals::OpAllDownload);
    window.ShowProgressText(QStringLiteral("Get FLASH Image 0082"));
    EXPECT_EQ(window.amnUpload->accessibleName(), QStringLiteral("Get FLASH Image 0082"));
    window.cmdUpload->click();
    EXPECT_EQ(window.amnUpload->accessibleName(), window.lblUpload->text());
    EXPECT_FALSE(window.lblUpload->text().isEmpty());
}

} // namespace
