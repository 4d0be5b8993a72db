/*
 * Builds a frameless splash window and runs the timed wait that leads to the main window. The
 * constructor creates the controls, fills in the texts that depend on the language tag and only
 * then lays them out, because the layout is computed from the label sizes. Start() shows the
 * window, showEvent() starts the timer, and both Tick() and Pause() end in handOverWhenDue(),
 * which decides from the tick count and the flags whether to go on. The starter has to be set
 * before that hand-over, which happens once.
 */
#include "app/frmOpen.h"

#include "app/DialogSupport.h"
#include "app/ProductPicture.h"
#include "app/UiTexts.h"
#include "app/WindowPlacement.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QSysInfo>

using namespace UiTexts;

namespace {

const QColor TitleRed(192, 0, 0);

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // If Arial is not installed, the hint makes Qt choose another sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, double points, bool rightAligned)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(arial(points, true));
    if (rightAligned)
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    // Clicks go through to the frame, so a double click anywhere on it
    // counts.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* makeRule(QWidget* parent, const char* name, const QColor& colour)
{
    auto* rule = new QLabel(parent);
    rule->setObjectName(QLatin1String(name));
    // A child widget does not paint its own background by default; without this the palette colour
    // set below would not show.
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, colour);
    rule->setPalette(palette);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    return rule;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    // Changing a copy of the label's own palette keeps its other colour roles.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

frmOpen::frmOpen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmOpen"));
    setFont(arial(9, false));

    fraOpen = new QFrame(this);
    fraOpen->setObjectName(QStringLiteral("fraOpen"));
    fraOpen->setFrameShape(QFrame::Box);
    fraOpen->setFrameShadow(QFrame::Sunken);
    fraOpen->installEventFilter(this);

    // The rule first, so that the texts lie above it.
    lblBorder[0] = makeRule(fraOpen, "lblBorder(0)", Qt::white);
    lblBorder[1] = makeRule(fraOpen, "lblBorder(1)", Qt::black);
    lblTitle = makeLabel(fraOpen, "lblTitle", QStringLiteral("MV-4820 Data Logger"), 16.5, false);
    setTextColour(lblTitle, TitleRed);
    lblTM = makeLabel(fraOpen, "lblTM", QStringLiteral("TM"), 10.5, false);
    setTextColour(lblTM, TitleRed);
    lblPCs = makeLabel(fraOpen, "lblPCs", platformLine(), 13.5, true);
    lblVersion = makeLabel(fraOpen, "lblVersion", QString(), 13.5, true);
    lblCompany = makeLabel(fraOpen, "lblCompany", QString(), 13.5, true);
    lblCopyright = makeLabel(fraOpen, "lblCopyright", QStringLiteral("(C) MV-4820 Software Developers"), 9, true);
    imgVapomark = new ProductPicture(fraOpen);
    imgVapomark->setObjectName(QStringLiteral("imgVapomark"));
    imgVapomark->setAttribute(Qt::WA_TransparentForMouseEvents);

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    connect(tmrTimer, &QTimer::timeout, this, &frmOpen::Tick);

    // These two texts must be in place before ArrangeControls(), which sizes the window from the
    // company label; place() comes last because it needs the final size.
    const QString tag = modMain::LoadResText(TextLanguageTag);
    lblVersion->setText(versionLine(tag));
    lblCompany->setText(companyName(tag));
    ArrangeControls();
    WindowPlacement::place(this);
}

frmOpen::~frmOpen()
{
    restoreCursor();
}

QString frmOpen::versionLine(const QString& languageTag)
{
    // The comparison is exact: "JP" gives P.No.31742, and any other tag, an empty one included,
    // gives P.No.31743.
    return QStringLiteral("P.No.")
        + (languageTag == QLatin1String("JP") ? QStringLiteral("31742") : QStringLiteral("31743"));
}

QString frmOpen::platformLine()
{
    QString kernel = QSysInfo::kernelType();
    if (kernel.isEmpty())
        kernel = QSysInfo::productType();
    // Indexing an empty string is invalid, hence the check. With "linux" the result is "for
    // Linux"; if both queries return nothing, only "for " remains.
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return QStringLiteral("for ") + kernel;
}

QString frmOpen::companyName(const QString& languageTag)
{
    // The test here is for "EN", not "JP", so a tag that is neither gets the Japanese name
    // together with the part number 31743.
    return languageTag == QLatin1String("EN") ? QStringLiteral("MV-4820 Software Developers")
                                              : QStringLiteral("MV-4820 ソフトウェア開発チーム");
}

void frmOpen::ArrangeControls()
{
    const auto px = [this](double twips) { return DialogSupport::toPixels(twips, this); };
    // Everything below is derived from these sizes, so the labels shrink to their texts first.
    for (QLabel* label : {lblTitle, lblTM, lblPCs, lblVersion, lblCompany, lblCopyright})
        label->adjustSize();

    imgVapomark->setGeometry(px(120), px(840), 120, 180);
    // The 360 twips are 120 outside the frame and 240 inside it. The frame is thus company +
    // picture + 240 wide, and with 120 at either side the company label begins just where the
    // picture ends, apart from rounding.
    resize(lblCompany->width() + imgVapomark->width() + px(360), lblTitle->height() + imgVapomark->height() + px(450));

    fraOpen->setGeometry(px(60), 0, width() - px(120), height() - px(120));
    const int frameWidth = fraOpen->width();
    const int frameHeight = fraOpen->height();
    const auto alignRight = [&](QLabel* label, int top) { label->move(frameWidth - px(120) - label->width(), top); };

    lblTitle->move(px(240), px(240));
    lblTM->move(lblTitle->x() + lblTitle->width() + px(120), px(240));
    lblBorder[0]->setGeometry(px(120), lblTitle->y() + lblTitle->height() + px(60), frameWidth - px(240), px(15));
    // The black rule lies directly under the white one at the same thickness, so the pair looks
    // like an engraved line.
    lblBorder[1]->setGeometry(lblBorder[0]->x(), lblBorder[0]->y() + lblBorder[0]->height(), lblBorder[0]->width(),
                              lblBorder[0]->height());
    alignRight(lblPCs, lblBorder[0]->y());
    alignRight(lblVersion, lblPCs->y() + lblPCs->height() + px(120));
    alignRight(lblCopyright, frameHeight - px(120) - lblCopyright->height());
    alignRight(lblCompany, lblCopyright->y() - px(120) - lblCompany->height());
}

void frmOpen::Start()
{
    show();
    // Qt keeps override cursors on a stack. The flag lets a second Start() push nothing more, so
    // the single restore is enough.
    if (!cursorSet_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
}

void frmOpen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is never reset, so hiding and showing the window again does not restart the count.
    if (!waitStarted_)
        beginWait();
}

void frmOpen::beginWait()
{
    waitStarted_ = true;
    timerTicks_ = 0;
    tmrTimer->setInterval(TickIntervalMs);
    tmrTimer->start();
}

void frmOpen::Tick()
{
    ++timerTicks_;
    handOverWhenDue();
}

void frmOpen::Pause()
{
    // The timer keeps running here, so ticks delivered while the message is open still count; the
    // flag only blocks the hand-over. Closed after 3 ticks, the wait goes on to the fifth; closed
    // after 7, the hand-over follows at once.
    pausing_ = true;
    Notifier::current().inform(QStringLiteral("Pause!!"), QStringLiteral("Pause"), NoticeIcon::Information);
    pausing_ = false;
    handOverWhenDue();
}

void frmOpen::handOverWhenDue()
{
    if (handedOver_ || pausing_ || timerTicks_ < TicksToWait)
        return;
    // Set before the starter runs, so that a tick or Pause() arriving while it works cannot start
    // the main window twice.
    handedOver_ = true;
    tmrTimer->stop();
    // Without a starter the window still closes. With one, the splash stays up until the starter
    // returns.
    if (starter_)
        starter_();
    close();
    restoreCursor();
}

void frmOpen::restoreCursor()
{
    // Reached from the hand-over and again from the destructor, which covers a window destroyed
    // early; the flag keeps the second call from popping a cursor set elsewhere.
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

bool frmOpen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fraOpen && event->type() == QEvent::MouseButtonDblClick) {
        Pause();
        // Returning true ends the handling of the double click here; all other events take the
        // normal path.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
