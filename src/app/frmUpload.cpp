#include "app/frmUpload.h"

#include "app/BusyIndicator.h"
#include "app/DialogSupport.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/WindowPlacement.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "download/DownloadTexts.h"
#include "link/uclHlif.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using namespace UiTexts;

namespace {

// The texts the download's commands also open this window with.
constexpr int TextNowUploading = DownloadTexts::ProgressUploading;
constexpr int TextAdjustingZero = DownloadTexts::ProgressZero;
constexpr int TextAdjustingSpan = DownloadTexts::ProgressSpan;

constexpr double Margin = 60; // twips around and between the controls
constexpr int WidthPixels = 288;
constexpr double WidthTwips = 240;
constexpr int AnimationPixels = 64;
constexpr int FocusIntervalMs = 500;

} // namespace

frmUpload::frmUpload(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmUpload"));
    amnUpload = new BusyIndicator(this);
    amnUpload->setObjectName(QStringLiteral("amnUpload"));
    lblUpload = new QLabel(this);
    lblUpload->setObjectName(QStringLiteral("lblUpload"));
    lblUpload->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblUpload->setWordWrap(true);
    cmdUpload = new QPushButton(this);
    cmdUpload->setObjectName(QStringLiteral("cmdUpload"));
    // Enter must not stop a download by accident; Esc and a click do.
    cmdUpload->setAutoDefault(false);
    connect(cmdUpload, &QPushButton::clicked, this, &frmUpload::CancelClicked);

    tmrInter = new QTimer(this);
    tmrInter->setObjectName(QStringLiteral("tmrInter"));
    tmrInter->setInterval(FocusIntervalMs);
    connect(tmrInter, &QTimer::timeout, this, &frmUpload::takeFocus);
    UiShared::showLabelsAsPlainText(this);

    restoreDesignState();
}

frmUpload::~frmUpload() = default;

frmUpload::OpeningLook frmUpload::lookFor(int opState)
{
    switch (opState) {
    case Globals::OpLogData:
        return {TextNowUploading, true};
    case Globals::OpZeroCal:
        return {TextAdjustingZero, false};
    case Globals::OpSpanCal:
        return {TextAdjustingSpan, false};
    case Globals::OpAllDownload:
    case Globals::OpAutoMode:
        return {TextNowDownloading, true};
    case Globals::OpExport:
        return {TextNowWriting, false};
    default:
        return {TextNowDownloading, false};
    }
}

void frmUpload::restoreDesignState()
{
    setWindowTitle(QStringLiteral("frmUpload"));
    showText(QString());
    UiShared::setCaption(cmdUpload, modMain::LoadResText(TextProgressCancel));
    cmdUpload->setVisible(true);
    cmdUpload->setEnabled(true);
}

QSizeF frmUpload::outerSizeTwips(bool withButton) const
{
    return outerSizeTwips(withButton, DialogSupport::twipsPerPixel(this));
}

QSizeF frmUpload::outerSizeTwips(bool withButton, double tpp)
{
    const double lines = withButton ? 2.6 : 2.0;
    return {WidthPixels * tpp + WidthTwips, AnimationPixels * tpp + lines * TextHeightTwips};
}

void frmUpload::Open()
{
    if (open_)
        return;
    restoreDesignState();

    DialogSupport::applyOperatorsFont(this, outerSizeTwips(true, UiShared::screenTwipsPerPixel(logicalDpiX())),
                                      WindowPlacement::TwipSize::Outer);
    // Every opening starts with the button shown, so the first size is the
    // one with the button; the layout corrects it once the state is applied.
    const QSizeF outer = outerSizeTwips(true);
    const QSize outerPixels(DialogSupport::toPixels(outer.width(), this),
                            DialogSupport::toPixels(outer.height(), this));
    WindowPlacement::place(this, outerPixels, outerPixels);

    const OpeningLook look = lookFor(Globals::OpState);
    const QString text = modMain::LoadResText(look.textId);
    setWindowTitle(text);
    showText(text);
    cmdUpload->setVisible(look.cancelable);
    UiShared::setCaption(cmdUpload, modMain::LoadResText(TextProgressCancel));

    canceled_ = false;
    cancelOffered_ = false;
    amnUpload->start();

    open_ = true;
    ArrangeControls();
    show();
    tmrInter->start();
}

void frmUpload::Close()
{
    tmrInter->stop();
    amnUpload->stop();
    open_ = false;
    closing_ = true;
    close();
    closing_ = false;
}

void frmUpload::ShowProgressText(const QString& text)
{
    // Painted on the next pass of the event loop: a copy shows the block it
    // is on while it waits for the next one, instead of holding that block's
    // request back for a synchronous repaint.
    showText(text);
}

void frmUpload::OfferCancel()
{
    if (!open_ || !cmdUpload->isHidden())
        return;
    cancelOffered_ = true;
    cmdUpload->setEnabled(!canceled_);
    cmdUpload->setVisible(true);
    ArrangeControls();
}

void frmUpload::WithdrawCancel()
{
    if (!cancelOffered_)
        return;
    cancelOffered_ = false;
    cmdUpload->setVisible(false);
    ArrangeControls();
}

void frmUpload::showText(const QString& text)
{
    // A table text's line break is CR LF; the label breaks at LF alone.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblUpload->setText(shown);
    // The moving picture has no words of its own: a screen reader names it
    // after the line beneath it, which says what runs.
    amnUpload->setAccessibleName(text);
}

void frmUpload::CancelClicked()
{
    if (!cmdUpload->isEnabled())
        return;
    showText(modMain::LoadResText(TextProgressCancelling));
    if (link_) {
        link_->setCancel(true);
        link_->AddLog(QStringLiteral("= User Cancel ="));
    }
    canceled_ = true;
    cmdUpload->setEnabled(false);
}

frmUpload::Places frmUpload::placesFor(QSize client, double tpp, bool withButton, Natural natural)
{
    const auto px = [tpp](double twips) { return int(std::lround(twips / tpp)); };
    const double innerWidth = client.width() * tpp;
    const double innerHeight = client.height() * tpp;
    Places places;
    // The design's heights count the title bar as the design's was; a
    // taller one left the button a sliver and the text past the bottom.
    // Each control keeps at least its natural height and the window grows
    // beneath them.
    const double animationHeight = AnimationPixels * tpp;
    places.animation = QRect(px(Margin), px(Margin), px(innerWidth - 2 * Margin), px(animationHeight));
    const double labelTop = Margin + animationHeight + Margin;
    const int labelHeight = std::max(px(TextHeightTwips), natural.labelHeight);
    places.label = QRect(px(Margin), px(labelTop), px(innerWidth - 2 * Margin), labelHeight);
    int bottom = places.label.bottom() + 1;
    if (withButton) {
        // The button keeps the height its caption needs: stretched over the
        // whole room the design leaves under the text, it grew taller than
        // any button of the program at some sizes. It stands in the middle of
        // that room.
        const double labelBottom = labelTop + TextHeightTwips;
        const int roomTop = std::max(px(labelBottom + Margin), bottom + px(Margin));
        const int room = px(innerHeight - Margin) - roomTop;
        const int height = natural.buttonHeight > 0 ? natural.buttonHeight : room;
        const int top = roomTop + std::max(0, (room - height) / 2);
        places.button = QRect(px(Margin), top, px(innerWidth - 2 * Margin), height);
        bottom = places.button.bottom() + 1;
    }
    places.client = QSize(client.width(), std::max(client.height(), bottom + px(Margin)));
    return places;
}

void frmUpload::ArrangeControls()
{
    if (arranging_)
        return;
    arranging_ = true;
    const bool withButton = !cmdUpload->isHidden();
    const QSizeF outer = outerSizeTwips(withButton);
    const QSize outerPixels(DialogSupport::toPixels(outer.width(), this),
                            DialogSupport::toPixels(outer.height(), this));
    // The text keeps room for two lines of its face.
    const Natural natural{2 * lblUpload->fontMetrics().lineSpacing(), cmdUpload->sizeHint().height()};
    const Places places = placesFor(DialogSupport::clientSizeFor(this, outerPixels), DialogSupport::twipsPerPixel(this),
                                    withButton, natural);
    if (size() != places.client)
        resize(places.client);
    amnUpload->setGeometry(places.animation);
    lblUpload->setGeometry(places.label);
    if (withButton)
        cmdUpload->setGeometry(places.button);
    arranging_ = false;
}

void frmUpload::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!cmdUpload->isHidden() && cmdUpload->isEnabled())
            cmdUpload->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmUpload::closeEvent(QCloseEvent* event)
{
    // The running operation closes the window when it ends; the window
    // manager's close command must not take it away underneath.
    if (closing_)
        event->accept();
    else
        event->ignore();
}

void frmUpload::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (open_)
        ArrangeControls();
}

void frmUpload::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame is known once the window is shown; the outer size counts it.
    if (open_)
        ArrangeControls();
}

void frmUpload::takeFocus()
{
    // A message box of the running operation keeps the focus: raising this
    // window over it would hide the box that the operation waits for.
    QWidget* modal = QApplication::activeModalWidget();
    if (!isVisible() || (modal && modal != this))
        return;
    raise();
    activateWindow();
}
