#include "app/frmPassword.h"

#include "app/DialogSupport.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WindowPlacement.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/ProgramPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace UiTexts;

namespace {

constexpr double ButtonGap = 60;
constexpr double HeightFactor = 1.4;

int captionOf(frmPassword::ChangeStep step)
{
    switch (step) {
    case frmPassword::ChangeStep::CurrentPassword:
        return TextCurrentPassword;
    case frmPassword::ChangeStep::NewPassword:
        return TextNewPassword;
    case frmPassword::ChangeStep::ConfirmNewPassword:
        return TextConfirmNewPassword;
    case frmPassword::ChangeStep::Start:
        break;
    }
    return TextChangePassword;
}

bool sameIgnoringCase(const QString& a, const QString& b)
{
    return a.toUpper() == b.toUpper();
}

} // namespace

frmPassword::frmPassword(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));

    lblPass = new QLabel(this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    for (size_t i = 0; i < cmdPass.size(); ++i) {
        cmdPass[i] = new QPushButton(this);
        cmdPass[i]->setObjectName(QStringLiteral("cmdPass(%1)").arg(i));
        cmdPass[i]->setAutoDefault(false);
    }
    cmdPass[0]->setDefault(true);
    connect(cmdPass[0], &QPushButton::clicked, this, &frmPassword::ContinueClicked);
    connect(cmdPass[1], &QPushButton::clicked, this, &frmPassword::ChangeClicked);

    applyDesignSize();

    UiShared::setCaption(cmdPass[0], modMain::LoadResText(TextContinue));
    setStep(ChangeStep::Start, TextPleaseInput);
    txtPass->clear();
    DialogSupport::applyOperatorsFont(this, {DesignWidth, DesignHeight}, WindowPlacement::TwipSize::Outer);
    ArrangeControls();
    txtPass->setFocus();
}

frmPassword::~frmPassword()
{
    forgetNewPassword();
}

// The design size is the outer size; the frame is known only once the
// window is shown, so showing applies it again. The window is centred by the
// height its rows leave it, not by the design height.
void frmPassword::applyDesignSize()
{
    const QSize design(DialogSupport::toPixels(DesignWidth, this), DialogSupport::toPixels(DesignHeight, this));
    const QSize client = DialogSupport::clientSizeFor(this, design);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(client);
    ArrangeControls();
    WindowPlacement::place(this);
}

bool frmPassword::AskPassword(QWidget* parent)
{
    Globals::PasswordGranted = false;
    frmPassword dialog(parent);
    dialog.exec();
    return Globals::PasswordGranted;
}

void frmPassword::setStep(ChangeStep step, int promptId)
{
    step_ = step;
    lblPass->setText(modMain::LoadResText(promptId));
    UiShared::setCaption(cmdPass[1], modMain::LoadResText(captionOf(step)));
}

void frmPassword::forgetNewPassword()
{
    newPassword_.clear();
}

void frmPassword::ContinueClicked()
{
    const QString typed = txtPass->text();
    if (typed.isEmpty()) {
        reject();
        return;
    }
    if (ProgramPassword::PasswordMatches(typed)) {
        Globals::PasswordGranted = true;
        accept();
        return;
    }
    Notifier::current().inform(modMain::LoadResText(MsgIncorrect), modMain::LoadResText(MsgIncorrectTitle),
                               NoticeIcon::Error);
    takeFocusBack();
    // The wrong text stays, selected: the next password typed replaces it
    // instead of being added to it.
    txtPass->selectAll();
}

// A message box that closes does not always give the window back its focus;
// without it Esc would reach nobody and the operator could not type again.
void frmPassword::takeFocusBack()
{
    activateWindow();
    txtPass->setFocus();
}

void frmPassword::ChangeClicked()
{
    const QString typed = txtPass->text();
    switch (step_) {
    case ChangeStep::Start:
        setStep(ChangeStep::CurrentPassword, TextInputCurrent);
        txtPass->clear();
        break;
    case ChangeStep::CurrentPassword:
        // A wrong current password is passed over without a word.
        if (typed.isEmpty() || !ProgramPassword::PasswordMatches(typed))
            return;
        setStep(ChangeStep::NewPassword, TextInputNew);
        txtPass->clear();
        break;
    case ChangeStep::NewPassword:
        if (typed.isEmpty())
            return;
        newPassword_ = typed;
        setStep(ChangeStep::ConfirmNewPassword, TextInputNewAgain);
        txtPass->clear();
        break;
    case ChangeStep::ConfirmNewPassword: {
        const bool confirmed = !newPassword_.isEmpty() && sameIgnoringCase(newPassword_, typed);
        forgetNewPassword();
        // The confirmation as typed becomes the password; the success
        // message only follows a password that was really stored.
        if (confirmed && ProgramPassword::SetPassword(typed)) {
            Notifier::current().inform(modMain::LoadResText(MsgChanged), modMain::LoadResText(MsgChangeTitle),
                                       NoticeIcon::Information);
        } else {
            Notifier::current().inform(modMain::LoadResText(MsgNotChanged), modMain::LoadResText(MsgChangeTitle),
                                       NoticeIcon::Error);
            txtPass->clear();
        }
        setStep(ChangeStep::Start, TextPleaseInput);
        break;
    }
    }
    takeFocusBack();
}

void frmPassword::ArrangeControls()
{
    if (arranging_)
        return;
    arranging_ = true;
    const auto px = [this](double twips) { return DialogSupport::toPixels(twips, this); };
    const double innerWidth = DialogSupport::toTwips(width(), this);

    lblPass->setGeometry(0, 0, px(innerWidth), px(LabelHeight));
    txtPass->setGeometry(0, px(LabelHeight), px(innerWidth), px(RowHeight));
    const double buttonTop = LabelHeight + RowHeight + ButtonGap;
    cmdPass[0]->setGeometry(0, px(buttonTop), px(innerWidth / 2 - ButtonGap), px(RowHeight));
    // The second button ends at the right edge: two rounded halves may come
    // to a pixel more than the width.
    const int secondLeft = px(innerWidth / 2);
    cmdPass[1]->setGeometry(secondLeft, px(buttonTop), width() - secondLeft, px(RowHeight));

    // The outer height the rows ask for counts on a title bar and borders
    // of its own size; a taller frame (or one only guessed until the window
    // shows) would leave less inside than the rows take and cut the buttons.
    // The inside keeps the rows and a gap under them whatever the frame.
    const double outerHeight = (buttonTop + RowHeight) * HeightFactor;
    const QSize outer(width() + WindowPlacement::frameExtra(this).width(), px(outerHeight));
    const QSize byOuter = DialogSupport::clientSizeFor(this, outer);
    const int rowsBottom = std::max(cmdPass[0]->geometry().bottom(), cmdPass[1]->geometry().bottom()) + 1;
    setFixedSize(byOuter.width(), std::max(byOuter.height(), rowsBottom + px(ButtonGap)));
    arranging_ = false;
}

void frmPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    applyDesignSize();
}

void frmPassword::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}
