// The side buttons that switch pages, and the one routine through which the
// pages write a row of a grid.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/KeyedTreeWidget.h"
#include "link/uclHlif.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

void frmMain::SwitchPage(int index)
{
    if (index < 0 || index > 5)
        return;
    if (index == 5) {
        close();
        return;
    }
    int shown = PageDownload;
    switch (index) {
    case 0:
        ShowConnectedIdentity();
        link_->setEnabled(true);
        shown = PageDownload;
        break;
    case 1:
        ShowInstrumentInfo(Instrument());
        shown = PageInstrument;
        break;
    case 2:
        // A second click while the tree is rebuilt finds the button disabled.
        cmdInst[2]->setEnabled(false);
        BuildLogTree();
        RefreshLogPage();
        cmdInst[2]->setEnabled(true);
        shown = PageData;
        break;
    case 3:
        ShowCalHistory();
        ShowBumpHistory();
        shown = PageHistory;
        break;
    case 4:
        ShowOptionPage();
        link_->setEnabled(true);
        shown = PageOption;
        break;
    default:
        break;
    }
    for (QGroupBox* page : fraMenu)
        page->setVisible(false);
    fraMenu[shown]->setVisible(true);
    fraMenu[shown]->update();
    if (shown == PageData)
        lvwLog->setFocus();
    ArrangeControls();
}

void frmMain::ShowPageAsIs(int page, bool graphView)
{
    if (page < 0 || page >= int(fraMenu.size()))
        return;
    // As is: the view shown is switched, its content left as it was.
    if (page == PageBrowse) {
        const QSignalBlocker block(optBrowse[graphView ? 1 : 0]);
        optBrowse[graphView ? 1 : 0]->setChecked(true);
    }
    for (QGroupBox* frame : fraMenu)
        frame->setVisible(false);
    fraMenu[page]->setVisible(true);
    ArrangeControls();
}

bool frmMain::SetGridRow(FlexGridModel& grid, qint32 row, int startColumn, bool pad, const QVariantList& values)
{
    const int cols = grid.Cols();
    int last = int(values.size()) - 1 + startColumn;
    if (last >= cols)
        last = cols - 1;
    QString lastWritten;
    for (int c = startColumn; c <= last; ++c) {
        const QVariant& value = values[c - startColumn];
        // An empty database value has no text; the row stops there.
        if (!value.isValid() || value.isNull())
            return false;
        lastWritten = value.toString();
        grid.setTextMatrix(row, c, lastWritten);
    }
    if (pad) {
        for (int c = std::max(last + 1, startColumn); c < cols; ++c)
            grid.setTextMatrix(row, c, lastWritten);
    }
    return true;
}

bool frmMain::SetGridRow(FlexGrid& grid, qint32 row, int startColumn, bool pad, const QVariantList& values)
{
    return SetGridRow(grid.model(), row, startColumn, pad, values);
}

void frmMain::NoteBumpHistoryRows(qint64 rowCount)
{
    BumpHistoryEmpty = rowCount <= 0;
}
