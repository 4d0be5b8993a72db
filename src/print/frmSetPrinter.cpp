/*
 * Builds the printer choice dialog and turns the way it is closed into one number, selNo_. The
 * constructor lays the controls out in twips, fills the list and marks the current printer; OK
 * stores the marked row, while Cancel, Esc and the frame's close button store -1. The caller reads
 * SelNo after exec returns.
 */
#include "print/frmSetPrinter.h"

#include "app/DialogSupport.h"
#include "app/UiShared.h"
#include "app/WindowPlacement.h"
#include "common/AppSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The dialog's client size at 9 points, in twips.
constexpr double DesignWidth = 4200;
constexpr double DesignHeight = 870;

// Places a control by twips, the dialog's design unit.
void place(QWidget* widget, double left, double top, double width, double height, double tppX, double tppY)
{
    // At 15 twips to the pixel the design width of 4200 gives 280 pixels.
    widget->setGeometry(qRound(left / tppX), qRound(top / tppY), qRound(width / tppX), qRound(height / tppY));
}

} // namespace

frmSetPrinter::frmSetPrinter(const QStringList& entries, int preselected, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Printer List"));
    setAccessibleName(QStringLiteral("Printer List"));
    lblTitle = new QLabel(QStringLiteral("Printer"), this);
    cmbList = new QComboBox(this);
    cmbList->setEditable(false);
    cmbList->setAccessibleName(QStringLiteral("Printer"));
    lblTitle->setBuddy(cmbList);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setAccessibleName(QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCan = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCan->setAccessibleName(QStringLiteral("Cancel"));

    DialogSupport::applyOperatorsFont(this, {DesignWidth, DesignHeight}, WindowPlacement::TwipSize::Client);

    const double tppX = UiShared::twipsPerPixelX(this);
    const double tppY = UiShared::twipsPerPixelY(this);
    place(lblTitle, 0, 120, 972, 252, tppX, tppY);
    place(cmbList, 1080, 120, 3012, 276, tppX, tppY);
    place(cmdOK, 360, 480, 1452, 372, tppX, tppY);
    place(cmdCan, 1920, 480, 1452, 372, tppX, tppY);
    lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The combo box may want more room than its design size for long names.
    cmbList->setMinimumContentsLength(20);
    cmbList->adjustSize();
    // The window grows with the combo box. At 15 twips to the pixel the box starts at 72; if it is
    // 250 wide its right edge is 321, and the window becomes 329 wide instead of 280.
    const int right = std::max(qRound(DesignWidth / tppX), cmbList->geometry().right() + 8);
    setFixedSize(right, qRound(DesignHeight / tppY));
    WindowPlacement::place(this);

    cmbList->addItems(entries);
    // Must follow addItems, which marks the first row of an empty box by itself; -1 takes that
    // mark away, so no printer looks chosen when none is current.
    cmbList->setCurrentIndex(preselected >= 0 && preselected < entries.size() ? preselected : -1);

    connect(cmdOK, &QPushButton::clicked, this, &frmSetPrinter::cmdOK_Click);
    connect(cmdCan, &QPushButton::clicked, this, &frmSetPrinter::cmdCan_Click);
}

void frmSetPrinter::cmdOK_Click()
{
    // Is -1 when no row is marked, which the print job takes as no printing.
    selNo_ = cmbList->currentIndex();
    accept();
}

void frmSetPrinter::cmdCan_Click()
{
    selNo_ = -1;
    // The base class is named on purpose: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

void frmSetPrinter::reject()
{
    cmdCan_Click();
}
