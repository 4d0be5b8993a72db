/*
 * Checks the start-up as far as the hand-over to the main window: the command-line switches, the
 * texts, layout and timing of the splash, and the language of Qt's own buttons. The timing tests
 * share a fixture that stops the splash's timer and calls Tick() by hand, so no test waits in real
 * time. Its starter callback counts the hand-overs in place of opening a main window. Pause
 * messages go to a scripted notifier, which can run code while a message counts as open.
 */
#include "NotifierScript.h"

#include "app/DialogSupport.h"
#include "app/ProductPicture.h"
#include "app/ProgramStart.h"
#include "app/frmOpen.h"
#include "common/Globals.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dialogtest::LanguageScope;
using dialogtest::ScriptedNotifier;

// A switch counts when its text, dash included, stands anywhere within one argument, in any case.
// So "-dEbUg-mv4820x" sets both, "DEBUG" without its dash sets none, and "-DEB" followed by "UG"
// is not read as one word.
TEST(SplashSwitchesTest, FoundInAnyCaseOrderAndInsideLongerWords)
{
    struct Case {
        QStringList arguments;
        bool debug;
        bool powerEvent;
    };
    const Case cases[] = {
        {{}, false, false},
        {{QStringLiteral("-debug")}, true, false},
        {{QStringLiteral("file.dat"), QStringLiteral("-Debugger")}, true, false},
        {{QStringLiteral("-MV4820"), QStringLiteral("-DEBUG")}, true, true},
        {{QStringLiteral("-dEbUg-mv4820x")}, true, true},
        {{QStringLiteral("DEBUG"), QStringLiteral("MV4820")}, false, false},
        {{QStringLiteral("-DEB"), QStringLiteral("UG")}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramStart::Switches s = ProgramStart::ParseSwitches(c.arguments);
        EXPECT_EQ(s.debug, c.debug);
        EXPECT_EQ(s.powerEvent, c.powerEvent);
    }
}

TEST(SplashSwitchesTest, StartValuesReachTheProgram)
{
    const QString previous = Globals::StartFolder;
    ProgramStart::SetStartValues(QStringLiteral("/data/here"), {QStringLiteral("-mv4820")});
    EXPECT_EQ(Globals::StartFolder, QStringLiteral("/data/here"));
    EXPECT_FALSE(Globals::DebugSwitch);
    EXPECT_TRUE(Globals::PowerEventSwitch);
    // Puts the start folder back and, with no arguments, must also clear the switch: start values
    // are set both ways, not only turned on.
    ProgramStart::SetStartValues(previous, {});
    EXPECT_FALSE(Globals::PowerEventSwitch);
}

TEST(SplashTextTest, PartNumberFollowsTheLanguage)
{
    struct Case {
        MessageCatalog::Language language;
        QString version;
    };
    const Case cases[] = {
        {MessageCatalog::Language::English, QStringLiteral("P.No.31743")},
        {MessageCatalog::Language::Japanese, QStringLiteral("P.No.31742")},
    };
    for (const Case& c : cases) {
        // The language is set before the splash is built, and each case builds a new splash, so
        // its texts are those of that language.
        LanguageScope language(c.language);
        frmOpen splash;
        EXPECT_EQ(splash.lblVersion->text(), c.version);
        EXPECT_EQ(splash.lblTitle->text(), QStringLiteral("MV-4820 Data Logger"));
        // The system it runs on, not the one it was first written for.
        EXPECT_EQ(splash.lblPCs->text(), QStringLiteral("for Linux"));
        EXPECT_FALSE(splash.lblCompany->text().isEmpty());
    }
    // companyName() takes the language code directly, so the two names are compared without
    // switching the program's language.
    EXPECT_NE(frmOpen::companyName(QStringLiteral("EN")), frmOpen::companyName(QStringLiteral("JP")));
}

// Shows a started splash whose ticks come only from tick(). The notifier is declared before the
// splash, so it is there first and goes last, and a pause finds it in place.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Visibility is noted inside the callback, because the splash is already hidden by the
        // time the tick that starts the main window returns.
        splash.setMainWindowStarter([this] {
            ++starts;
            splashVisibleAtStart = splash.isVisible();
        });
        splash.Start();
        // The test gives the ticks itself.
        splash.tmrTimer->stop();
    }
    void tick(int count)
    {
        for (int i = 0; i < count; ++i)
            splash.Tick();
    }

    ScriptedNotifier notifier;
    frmOpen splash;
    int starts = 0;
    bool splashVisibleAtStart = false;
};

// Four ticks start nothing, the fifth starts the main window once, and three more must not start
// it again. The wait cursor lasts as long as the splash; left behind, it would cover the main
// window too.
TEST_F(SplashTest, HandsOverAfterFiveTicks)
{
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.TimerTicks(), 0);
    EXPECT_EQ(splash.tmrTimer->interval(), frmOpen::TickIntervalMs);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    tick(4);
    EXPECT_EQ(starts, 0);
    tick(1);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(splashVisibleAtStart); // the main window comes first, then the splash goes
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    tick(3);
    EXPECT_EQ(starts, 1);
}

TEST_F(SplashTest, PauseMessageHoldsTheHandOver)
{
    // With the six ticks below this makes eight, well past the five of the hand-over, so only the
    // open message can be holding it back.
    tick(2);
    // The -1 can only turn into 0 if whileOpen really ran, so the check below also proves that the
    // message was open.
    int startsWhileOpen = -1;
    notifier.whileOpen = [&] {
        tick(6); // the ticks go on while the message is open
        startsWhileOpen = starts;
    };
    // The double click returns after the message has closed. The hand-over that came due meanwhile
    // is made then, without waiting for another tick.
    QTest::mouseDClick(splash.fraOpen, Qt::LeftButton);
    ASSERT_EQ(notifier.notices.size(), 1u);
    EXPECT_EQ(notifier.notices[0].text, QStringLiteral("Pause!!"));
    EXPECT_EQ(notifier.notices[0].title, QStringLiteral("Pause"));
    EXPECT_EQ(notifier.notices[0].icon, NoticeIcon::Information);
    EXPECT_EQ(startsWhileOpen, 0);
    EXPECT_EQ(starts, 1); // as soon as the message closed
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashTest, PauseBeforeTheWaitIsOverDoesNotShortenIt)
{
    // One tick before the pause and four after it make the five. The pause neither counts as a
    // tick nor sets the count back, and its closing hands over only when the wait is already over.
    tick(1);
    splash.Pause();
    EXPECT_EQ(starts, 0);
    tick(4);
    EXPECT_EQ(starts, 1);
}

TEST_F(SplashTest, LaysOutAroundTheCompanyNameAndTitle)
{
    // Margins are given in twips, 1440 to the inch, while the picture's 120 by 180 are pixels. At
    // 96 dots per inch px(120) is 8 and px(360) is 24, so the splash is then 144 pixels wider than
    // the company name.
    const auto px = [this](double twips) { return DialogSupport::toPixels(twips, &splash); };
    const QRect picture = splash.imgVapomark->geometry();
    EXPECT_EQ(picture, QRect(px(120), px(840), 120, 180));
    EXPECT_EQ(splash.width(), splash.lblCompany->width() + 120 + px(360));
    EXPECT_EQ(splash.height(), splash.lblTitle->height() + 180 + px(450));
    EXPECT_EQ(splash.fraOpen->geometry(), QRect(px(60), 0, splash.width() - px(120), splash.height() - px(120)));
    EXPECT_EQ(splash.lblTM->x(), splash.lblTitle->x() + splash.lblTitle->width() + px(120));

    const int frameWidth = splash.fraOpen->width();
    // These labels line up on the right: each one ends 120 twips before the frame's edge, however
    // long its text is.
    for (QLabel* label : {splash.lblPCs, splash.lblVersion, splash.lblCompany, splash.lblCopyright})
        EXPECT_EQ(label->x() + label->width(), frameWidth - px(120)) << label->objectName().toStdString();
    EXPECT_EQ(splash.lblCopyright->y() + splash.lblCopyright->height(), splash.fraOpen->height() - px(120));
    EXPECT_EQ(splash.lblCompany->y() + splash.lblCompany->height(), splash.lblCopyright->y() - px(120));
    EXPECT_EQ(splash.lblBorder[1]->y(), splash.lblBorder[0]->y() + splash.lblBorder[0]->height());
    EXPECT_EQ(splash.lblPCs->y(), splash.lblBorder[0]->y());
}

} // namespace

// In Japanese the buttons Qt draws itself are Japanese too.
TEST(QtTranslationsTest, MessageBoxButtonsFollowTheProgramsLanguage)
{
    // Builds a new box on each call, since a button takes its text when it is made. The box is
    // never shown, and the & that marks a shortcut key is taken out before comparing.
    const auto buttonTexts = [] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QStringList texts;
        for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
            texts << box.button(which)->text().remove(QLatin1Char('&'));
        return texts;
    };
    {
        LanguageScope language(MessageCatalog::Language::Japanese);
        ASSERT_TRUE(ProgramStart::LoadQtTranslations()) << "qt6-translations-l10n is not installed";
        const QStringList texts = buttonTexts();
        // contains() is used because the translated text may carry more than the word, such as a
        // shortcut letter in brackets.
        EXPECT_TRUE(texts[0].contains(QStringLiteral("はい"))) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts[1].contains(QStringLiteral("いいえ"))) << texts.join(' ').toStdString();
        EXPECT_TRUE(texts[3].contains(QStringLiteral("キャンセル"))) << texts.join(' ').toStdString();
    }
    // The Japanese scope has ended, so loading again has to take the Japanese texts away;
    // otherwise the buttons of every later box would stay Japanese.
    ASSERT_TRUE(ProgramStart::LoadQtTranslations());
    EXPECT_EQ(buttonTexts(), (QStringList{"Yes", "No", "OK", "Cancel"}));
}
