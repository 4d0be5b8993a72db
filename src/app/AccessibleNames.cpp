#include "app/AccessibleNames.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "app/LampShape.h"
#include "app/LogBox.h"
#include "app/frmMain.h"
#include "graph/uclZetGraph.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString plain(QString caption)
{
    // Mnemonic markers are not read out.
    return caption.remove(QLatin1Char('&')).trimmed();
}

void nameAfterLabel(QLabel* label, QWidget* field)
{
    if (!label || !field)
        return;
    label->setBuddy(field);
    field->setAccessibleName(plain(label->text()));
}

// What a grid or tree shows: the caption of its frame, or of its page.
void nameAfter(QWidget* control, const QString& caption, const QString& what)
{
    if (control)
        control->setAccessibleName(plain(caption) + QLatin1Char(' ') + what);
}

} // namespace

void AccessibleNames::Apply(frmMain& w)
{
    // Download page: the identity value boxes and the record suffix.
    for (int k = 0; k < 3; ++k)
        nameAfterLabel(w.lblStatus[2 + k], w.lblStatus[5 + k]);
    nameAfterLabel(w.lblStatus[11], w.txtSuffix);
    w.rtbLog->setAccessibleName(plain(w.lblTitle[0]->text()));
    for (int i = 0; i < int(w.shpStatus.size()); ++i)
        w.DescribeLamp(i);

    // Instruments page: value boxes follow their caption lines.
    for (auto [caption, value] : {std::pair{0, 3}, std::pair{1, 4}, std::pair{2, 5}, std::pair{6, 7}, std::pair{8, 9}})
        nameAfterLabel(w.lblInst[caption], w.lblInst[value]);
    const QString instrumentPage = w.cmdInst[frmMain::PageInstrument]->text();
    nameAfter(w.vfgInst, instrumentPage, QStringLiteral("gases"));
    nameAfter(w.vfgBump, instrumentPage, QStringLiteral("bump tests"));
    nameAfter(w.vfgInstSensor, instrumentPage, QStringLiteral("sensors"));

    // Data page.
    const QString dataPage = w.cmdInst[frmMain::PageData]->text();
    nameAfter(w.tvwLog, dataPage, QStringLiteral("tree"));
    nameAfter(w.lvwLog, dataPage, QStringLiteral("list"));
    nameAfter(w.vfgLog, dataPage, QStringLiteral("detail"));

    // Log Browse page.
    const QString browsePage = w.fraMenu[frmMain::PageBrowse]->title();
    nameAfter(w.vfgSummary, browsePage, QStringLiteral("summary"));
    nameAfter(w.vfgBrowse, browsePage, QStringLiteral("table"));
    nameAfter(w.zetGraph, browsePage, QStringLiteral("graph"));
    nameAfterLabel(w.lblTitle[1], w.cmbBrowse);

    // Calibration history page: each grid after its frame.
    w.vfgHistory->setAccessibleName(plain(w.fraMenu41->title()));
    w.vfgBumpHistory->setAccessibleName(plain(w.fraMenu42->title()));

    // Option page: the fields after their captions.
    for (int i = 0; i < int(w.txtOption.size()); ++i)
        nameAfterLabel(w.lblOption[i], w.txtOption[i]);
    nameAfterLabel(w.lblOption[1], w.cmbStation);
    nameAfterLabel(w.lblOption[2], w.cmbUser);
    nameAfterLabel(w.lblOption[7], w.cmbInterval);
    nameAfterLabel(w.lblOption[8], w.cmbIntermittence);
    nameAfterLabel(w.lblOption[3], w.lblOption[5]);
    nameAfterLabel(w.lblOption[4], w.lblOption[6]);
    nameAfter(w.vfgOption, w.fraOption[1]->title(), QStringLiteral("gases"));
    nameAfter(w.vfgCal, w.fraOption[2]->title(), QStringLiteral("gases"));
}
