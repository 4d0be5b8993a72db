// Page work that the download, data, instrument and print parts of the
// program provide. Until each of them lands here its member does the least
// the window needs: nothing is filled and nothing is stored, and every
// function keeps the guards of the window (the busy flags, the armed check
// boxes) so callers already behave as they will.
//
// Seam: each part takes over its member by moving the definition into its
// own file and deleting it here.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "common/DatabaseFile.h"
#include "platform/LogDatabase.h"

#include <QDebug>
#include <QFileInfo>
#include <QPushButton>

void frmMain::BuildLogTree() {}

void frmMain::RefreshLogPage() {}

void frmMain::PrintHistoryList(int browseKind)
{
    qInfo() << "History list printing is not available yet; report kind" << browseKind;
}

void frmMain::LoadBrowseData() {}

void frmMain::OpenTrendSearch() {}

void frmMain::PrintJob(const PrintRequest& request)
{
    qInfo() << "Report printing is not available yet; report kind" << request.DataType;
}

void frmMain::optHistory_Click(int index)
{
    cmdLastCal->setEnabled(index != 2);
    if (!Starting)
        ShowCalHistory();
}

void frmMain::optBumpHistory_Click(int index)
{
    cmdLastBump->setEnabled(index != 2);
    if (!Starting)
        ShowBumpHistory();
}
