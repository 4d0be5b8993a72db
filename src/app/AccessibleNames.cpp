#include "app/AccessibleNames.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/LampShape.h"
#include "app/LogBox.h"
#include "app/UiShared.h"
#include "app/frmMain.h"
#include "graph/uclZetGraph.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The caption as the control shows it, an "&" of its text included.
QString plain(const QWidget* control)
{
    return UiShared::caption(control).trimmed();
}

void nameAfterLabel(QLabel* label, QWidget* field)
{
    if (!label || !field)
        return;
    UiShared::setBuddy(label, field);
    field->setAccessibleName(plain(label));
}

// What a grid or tree shows: the caption of its frame, or of its page.
void nameAfter(QWidget* control, const QWidget* captioned, const QString& what)
{
    if (control)
        control->setAccessibleName(plain(captioned) + QLatin1Char(' ') + what);
}

} // namespace

void AccessibleNames::Apply(frmMain& w)
{
    // Download page: the identity value boxes and the record suffix.
    for (int k = 0; k < 3; ++k)
        nameAfterLabel(w.lblStatus[2 + k], w.lblStatus[5 + k]);
    nameAfterLabel(w.lblStatus[11], w.txtSuffix);
    w.rtbLog->setAccessibleName(plain(w.lblTitle[0]));
    for (int i = 0; i < int(w.shpStatus.size()); ++i)
        w.DescribeLamp(i);

    // Instruments page: value boxes follow their caption lines.
    for (auto [caption, value] : {std::pair{0, 3}, std::pair{1, 4}, std::pair{2, 5}, std::pair{6, 7}, std::pair{8, 9}})
        nameAfterLabel(w.lblInst[caption], w.lblInst[value]);
    const QWidget* instrumentPage = w.cmdInst[frmMain::PageInstrument];
    nameAfter(w.vfgInst, instrumentPage, QStringLiteral("gases"));
    nameAfter(w.vfgBump, instrumentPage, QStringLiteral("bump tests"));
    nameAfter(w.vfgInstSensor, instrumentPage, QStringLiteral("sensors"));

    // Data page.
    const QWidget* dataPage = w.cmdInst[frmMain::PageData];
    nameAfter(w.tvwLog, dataPage, QStringLiteral("tree"));
    nameAfter(w.lvwLog, dataPage, QStringLiteral("list"));
    nameAfter(w.vfgLog, dataPage, QStringLiteral("detail"));

    // Log Browse page.
    const QWidget* browsePage = w.fraMenu[frmMain::PageBrowse];
    nameAfter(w.vfgSummary, browsePage, QStringLiteral("summary"));
    nameAfter(w.vfgBrowse, browsePage, QStringLiteral("table"));
    nameAfter(w.zetGraph, browsePage, QStringLiteral("graph"));
    nameAfterLabel(w.lblTitle[1], w.cmbBrowse);

    // Calibration history page: each grid after its frame.
    w.vfgHistory->setAccessibleName(plain(w.fraMenu41));
    w.vfgBumpHistory->setAccessibleName(plain(w.fraMenu42));

    // Option page: the fields after their captions.
    for (int i = 0; i < int(w.txtOption.size()); ++i)
        nameAfterLabel(w.lblOption[i], w.txtOption[i]);
    nameAfterLabel(w.lblOption[1], w.cmbStation);
    nameAfterLabel(w.lblOption[2], w.cmbUser);
    nameAfterLabel(w.lblOption[7], w.cmbInterval);
    nameAfterLabel(w.lblOption[8], w.cmbIntermittence);
    nameAfterLabel(w.lblOption[3], w.lblOption[5]);
    nameAfterLabel(w.lblOption[4], w.lblOption[6]);
    nameAfter(w.vfgOption, w.fraOption[1], QStringLiteral("gases"));
    nameAfter(w.vfgCal, w.fraOption[2], QStringLiteral("gases"));
}
