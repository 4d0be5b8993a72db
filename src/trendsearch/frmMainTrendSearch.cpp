// The main window opens the trend search window for the trend that the Log
// Browse page found near a clicked event.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "common/Globals.h"
#include "trendsearch/frmIntermittence.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

BrowseViewState browseViewOf(const frmMain& window)
{
    BrowseViewState view;
    for (int i = 0; i < 2; ++i)
        view.Option[size_t(i)] = window.optBrowse[size_t(i)] && window.optBrowse[size_t(i)]->isChecked();
    for (int i = 0; i < 7; ++i)
        view.Checks[size_t(i)] = window.chkBrowse[size_t(i)] && window.chkBrowse[size_t(i)]->isChecked();
    view.SummaryVisible = UiShared::isShownFlag(window.vfgSummary);
    return view;
}

} // namespace

void frmMain::OpenTrendSearch()
{
    TrendSearchStart start;
    start.SeqNo = Globals::TrendSearchSeqNo;
    start.Kind = Globals::TrendSearchKind;
    start.Date = Globals::TrendSearchDate;
    start.View = browseViewOf(*this);
    start.Width = Width();
    start.Height = Height();
    start.Print = [this](const PrintRequest& request) { PrintJob(request); };
    frmIntermittence window(std::move(start), this);
    window.exec();
}
