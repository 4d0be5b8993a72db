// The password dialog and the message boxes open on
// their owner's screen by the main window's rule: centred on the screen's
// available area and wholly inside it, at the operator's font where it fits.
#include "NotifierScript.h"
#include "frmMainTestSupport.h"
#include "support/CaptionsFit.h"
#include "support/ScreenFit.h"

#include "app/DownloadWindowView.h"
#include "app/MessageBoxNotifier.h"
#include "app/frmPassword.h"
#include "common/AppSettings.h"
#include "common/FontSizes.h"
#include "common/MessageCatalog.h"
#include "common/ProgramPassword.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<screenfit::ScreenSize> everyScreen()
{
    std::vector<screenfit::ScreenSize> sizes = screenfit::SmallScreens;
    sizes.push_back(screenfit::ReferenceScreen);
    return sizes;
}

class DialogScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = AppSettings();
        AppSettings() = AppSettingsData{};
        AppSettings().Font.Size = FontSizes::Largest;
    }
    void TearDown() override
    {
        MessageCatalog::setLanguage(MessageCatalog::Language::English);
        AppSettings() = previous_;
    }

private:
    AppSettingsData previous_;
};

// Once the next message box is up: what of it lies off its screen ("" when
// nothing), then the box is closed.
void reportNextMessageBox(std::string& report)
{
    report = "no message box";
    QTimer::singleShot(0, [&report] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        report = screenfit::Report(box, {box->button(QMessageBox::Ok)});
        box->button(QMessageBox::Ok)->click();
    });
}

// "" when every control of the password dialog lies inside its client
// area; otherwise which lies where.
std::string insideReport(const frmPassword& dialog)
{
    std::string report;
    const QRect inside = dialog.rect();
    for (const QWidget* control :
         {static_cast<const QWidget*>(dialog.lblPass), static_cast<const QWidget*>(dialog.txtPass),
          static_cast<const QWidget*>(dialog.cmdPass[0]), static_cast<const QWidget*>(dialog.cmdPass[1])}) {
        if (!inside.contains(control->geometry()))
            report += control->objectName().toStdString() + " at " + screenfit::describe(control->geometry()) + " in "
                + screenfit::describe(inside) + "; ";
    }
    return report;
}

} // namespace

TEST_F(DialogScreenFitTest, PasswordDialogAtTheLargestFont)
{
    for (const screenfit::ScreenSize size : everyScreen()) {
        screenfit::Owner owner(screenfit::Screen(size));
        for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            MessageCatalog::setLanguage(language);
            SCOPED_TRACE(screenfit::Name(size) + (language == MessageCatalog::Language::Japanese ? " ja" : " en"));
            frmPassword dialog(&owner);
            dialog.show();
            QApplication::processEvents();
            EXPECT_EQ(
                screenfit::Report(&dialog, {dialog.lblPass, dialog.txtPass, dialog.cmdPass[0], dialog.cmdPass[1]}), "");
            EXPECT_DOUBLE_EQ(dialog.cmdPass[0]->font().pointSizeF(), FontSizes::Largest);
        }
    }
}

// Every control of the password dialog lies inside the dialog, with its
// caption whole, at every size the operator may choose (the half point too,
// and the larger sizes a small screen brings down), on every screen, in both
// languages, at every step of a password change: the dialog guards every
// deletion, and a button cut off at its bottom edge cannot be read.
TEST_F(DialogScreenFitTest, PasswordDialogHoldsEveryControlAtEverySize)
{
    const QString password = QStringLiteral("Secret1");
    ASSERT_TRUE(ProgramPassword::SetPassword(password));
    for (const screenfit::ScreenSize size : everyScreen()) {
        screenfit::Owner owner(screenfit::Screen(size));
        for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            MessageCatalog::setLanguage(language);
            for (const double points : {8.0, 9.0, 10.0, 10.5, 11.0, 12.0, 13.0, 14.0}) {
                AppSettings().Font.Size = float(points);
                frmPassword dialog(&owner);
                // As laid out before its frame is known: a display without a
                // window manager never tells one.
                {
                    SCOPED_TRACE(testing::Message() << screenfit::Name(size) << " " << points << " points, unshown");
                    EXPECT_EQ(insideReport(dialog), "");
                }
                dialog.show();
                QApplication::processEvents();
                for (const auto step :
                     {frmPassword::ChangeStep::Start, frmPassword::ChangeStep::CurrentPassword,
                      frmPassword::ChangeStep::NewPassword, frmPassword::ChangeStep::ConfirmNewPassword}) {
                    SCOPED_TRACE(testing::Message()
                                 << screenfit::Name(size)
                                 << (language == MessageCatalog::Language::Japanese ? " ja " : " en ") << points
                                 << " points, step " << int(step));
                    ASSERT_EQ(dialog.Step(), step);
                    EXPECT_EQ(insideReport(dialog), "");
                    EXPECT_EQ(screenfit::Report(&dialog,
                                                {dialog.lblPass, dialog.txtPass, dialog.cmdPass[0], dialog.cmdPass[1]}),
                              "");
                    EXPECT_EQ(captionsfit::Report(&dialog), "");
                    dialog.txtPass->setText(password);
                    if (step != frmPassword::ChangeStep::ConfirmNewPassword)
                        dialog.ChangeClicked();
                }
            }
        }
    }
}

// A long message over a window on a small screen.
TEST_F(DialogScreenFitTest, MessageBoxesLieOnTheScreen)
{
    MessageBoxNotifier boxes;
    Notifier::install(&boxes);
    for (const screenfit::ScreenSize size : everyScreen()) {
        SCOPED_TRACE(screenfit::Name(size));
        screenfit::Owner owner(screenfit::Screen(size));
        owner.show();
        QApplication::setActiveWindow(&owner);
        QApplication::processEvents();
        std::string report;
        reportNextMessageBox(report);
        Notifier::current().inform(QString(40, QLatin1Char('W')) + QStringLiteral(" ")
                                       + QStringLiteral("The folder cannot be written. ").repeated(12),
                                   QStringLiteral("MV-4820"), NoticeIcon::Warning);
        EXPECT_EQ(report, "");
    }
    Notifier::install(nullptr);
}

// What the next message box shows: its font, the size its frame takes, and
// what of it lies off its screen; then the box is closed with its Escape.
struct SeenBox {
    std::string report = "no message box";
    double textPoints = 0;
    double buttonPoints = 0;
};

void lookAtNextMessageBox(SeenBox& seen)
{
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QAbstractButton* closing = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
        if (!closing)
            return;
        seen.report = screenfit::Report(box, {closing});
        if (const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen.textPoints = text->font().pointSizeF();
        seen.buttonPoints = closing->font().pointSizeF();
        closing->click();
    });
}

// Every box takes the operator's font as the windows do, on every screen:
// the notices and questions of the program ("Incorrect Password Entered",
// "End ?") and the box that tells a port error.
TEST_F(DialogScreenFitTest, MessageBoxesTakeTheOperatorsFont)
{
    MessageBoxNotifier boxes;
    Notifier::install(&boxes);
    const auto seeBox = [](const std::function<void()>& open) {
        SeenBox seen;
        lookAtNextMessageBox(seen);
        open();
        return seen;
    };
    for (const float points : {12.0f, 14.0f}) {
        AppSettings().Font.Size = points;
        for (const screenfit::ScreenSize size : everyScreen()) {
            SCOPED_TRACE(screenfit::Name(size) + " at " + std::to_string(int(points)));
            screenfit::Owner owner(screenfit::Screen(size));
            owner.show();
            QApplication::setActiveWindow(&owner);
            QApplication::processEvents();
            frmPassword dialog(&owner);
            dialog.show();
            QApplication::processEvents();
            // The password dialog's size is the one every box of this screen takes.
            const double windows = dialog.cmdPass[0]->font().pointSizeF();
            EXPECT_DOUBLE_EQ(windows, points);
            dialog.txtPass->setText(QStringLiteral("not the password"));
            const std::vector<std::pair<const char*, std::function<void()>>> opened = {
                {"Incorrect Password Entered", [&dialog] { dialog.cmdPass[0]->click(); }},
                {"End ?", [] { Notifier::current().askYesNo(QStringLiteral("End ?"), QStringLiteral("MV-4820")); }},
                {"a notice", [] {
                     Notifier::current().inform(QStringLiteral("Delete sample 12?"), QStringLiteral("MV-4820"),
                                                NoticeIcon::Information);
                 }}};
            for (const auto& [name, open] : opened) {
                SCOPED_TRACE(name);
                const SeenBox seen = seeBox(open);
                EXPECT_EQ(seen.report, "");
                EXPECT_DOUBLE_EQ(seen.textPoints, windows);
                EXPECT_DOUBLE_EQ(seen.buttonPoints, windows);
            }
        }
    }
    Notifier::install(nullptr);
}

// The long refusals of the start (a folder at the lock file, a link at the
// database) wrap as their box shows: the box is sized from the wrapped text,
// so it takes the operator's font on every screen, in both languages, as a
// short notice does.
TEST_F(DialogScreenFitTest, LongStartUpRefusalsTakeTheOperatorsFont)
{
    MessageBoxNotifier boxes;
    Notifier::install(&boxes);
    const QString folder = QStringLiteral("/home/yamada/Documents/MV-4820 field data/Site A north shaft");
    AppSettings().Font.Size = 14.0f;
    for (const screenfit::ScreenSize size : everyScreen()) {
        screenfit::Owner owner(screenfit::Screen(size));
        owner.show();
        QApplication::setActiveWindow(&owner);
        QApplication::processEvents();
        for (auto language : {MessageCatalog::Language::English, MessageCatalog::Language::Japanese}) {
            MessageCatalog::setLanguage(language);
            for (const auto& [id, reason] : {std::pair{305, QStringLiteral("it is a folder")},
                                             std::pair{308, QStringLiteral("it is a symbolic link")}}) {
                SCOPED_TRACE(screenfit::Name(size) + (language == MessageCatalog::Language::Japanese ? " ja " : " en ")
                             + std::to_string(id));
                const QString file =
                    folder + (id == 305 ? QStringLiteral("/MV4820.LCK") : QStringLiteral("/MV4820.mdb"));
                SeenBox seen;
                lookAtNextMessageBox(seen);
                Notifier::current().inform(modMain::LoadResText(id, {file, reason}), QStringLiteral("MV-4820"),
                                           NoticeIcon::Error);
                EXPECT_EQ(seen.report, "");
                EXPECT_DOUBLE_EQ(seen.textPoints, 14.0);
                EXPECT_DOUBLE_EQ(seen.buttonPoints, 14.0);
            }
        }
    }
    Notifier::install(nullptr);
}

// The box that tells why the instrument's port could not be opened, over a
// main window the operator moved to the corner of a small screen.
class PortErrorBoxTest : public MainWindowTest {};

TEST_F(PortErrorBoxTest, LiesCentredOnTheScreen)
{
    QScreen* laptop = screenfit::Screen(screenfit::SmallScreens[0]);
    ASSERT_NE(laptop, nullptr);
    writeSettings("Font\t'Arial'\t12\tFalse\tFalse\tFalse\n");
    frmMain& w = start();
    w.setScreen(laptop);
    w.show();
    QApplication::processEvents();
    w.move(laptop->availableGeometry().topLeft());
    QApplication::processEvents();
    DownloadWindowView view(w);
    SeenBox seen;
    lookAtNextMessageBox(seen);
    view.ShowPortError(QStringLiteral("The port /dev/ttyUSB0 could not be opened: Permission denied"),
                       QStringLiteral("MV-4820"));
    EXPECT_EQ(seen.report, "");
    // At the size the main window's controls take.
    EXPECT_DOUBLE_EQ(seen.textPoints, w.cmdInst[0]->font().pointSizeF());
}
