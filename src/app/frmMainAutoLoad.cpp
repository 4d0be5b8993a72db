#include "app/frmMain.h"

#include "app/DownloadBinding.h"
#include "app/DownloadWindowView.h"
#include "download/AutomaticMode.h"

// The automatic-mode boxes work with or without a link attached: they only
// choose what the next connection does.
void frmMain::chkAutoLoad_Click(int index)
{
    if (DownloadBinding* binding = DownloadBinding::of(*this)) {
        binding->Automatic().chkAutoLoad_Click(index, AutoLoadArmed);
        return;
    }
    DownloadWindowView view(*this);
    AutomaticMode::CheckBoxClick(view, index, AutoLoadArmed);
}
