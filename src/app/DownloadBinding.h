#pragma once
// Ties the download page of the main window to the download sequences: the
// download buttons, the local import button, the automatic-mode boxes, the
// factory record suffix box and the link's events; and the option page's
// instrument commands. One binding per window, living as the window's child.
#include "app/DownloadWindowView.h"
#include "app/OptionPageBinding.h"
#include "download/AutomaticMode.h"
#include "download/DownloadPage.h"
#include "download/LinkEventHandler.h"

#include <QObject>

class frmMain;
class LinkOperations;
class uclHlif;

class DownloadBinding : public QObject {
    Q_OBJECT
public:
    // Connects the window's download controls to sequences over `link`,
    // which must outlive the window. `port` (may be null) is the link whose
    // exchange the progress window's Cancel stops.
    static DownloadBinding* attach(frmMain& window, LinkOperations& link, uclHlif* port = nullptr);
    // The binding of a window, or null while none is attached.
    static DownloadBinding* of(frmMain& window);

    DownloadPage& Page() { return page_; }
    AutomaticMode& Automatic() { return automatic_; }
    // The link's events go here.
    LinkEventHandler& Events() { return events_; }
    DownloadWindowView& View() { return view_; }
    OptionPageBinding& OptionPage() { return optionPage_; }

private:
    DownloadBinding(frmMain& window, LinkOperations& link, uclHlif* port);
    void afterCommand();

    frmMain& window_;
    DownloadWindowView view_;
    DownloadPage page_;
    LinkEventHandler events_;
    AutomaticMode automatic_;
    OptionPageBinding optionPage_;
};
