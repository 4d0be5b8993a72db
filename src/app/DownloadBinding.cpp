#include "app/DownloadBinding.h"

#include "app/frmMain.h"
#include "common/AppSettings.h"
#include "common/Globals.h"

#include <QLineEdit>
#include <QPushButton>

DownloadBinding::DownloadBinding(frmMain& window, LinkOperations& link, uclHlif* port)
    : QObject(&window)
    , window_(window)
    , view_(window, port)
    , page_(link, view_, window.Instrument(), Globals::StartFolder)
    , events_(link, view_, view_, window.Instrument())
    , automatic_(link, page_, view_)
    , optionPage_(window, link, view_)
{
    setObjectName(QStringLiteral("DownloadBinding"));
    // Each command is known to the window as running work, so that closing
    // the window waits for it to unwind.
    events_.setAutomaticMode([this] {
        window_.BeginWork();
        automatic_.RunAutomaticMode();
        afterCommand();
    });
    for (int i = 0; i < int(window.cmdDown.size()); ++i) {
        connect(window.cmdDown[size_t(i)], &QPushButton::clicked, this, [this, i] {
            window_.BeginWork();
            page_.cmdDown_Click(i);
            afterCommand();
        });
    }
    connect(window.cmdInportDat, &QPushButton::clicked, this, [this] {
        window_.BeginWork();
        page_.cmdInportDat_Click();
        afterCommand();
    });
    // The settings record file takes its suffix from the box as it is typed.
    connect(window.txtSuffix, &QLineEdit::textEdited, this,
            [](const QString& text) { AppSettings().FactoryRecordSuffix = text; });
}

DownloadBinding* DownloadBinding::attach(frmMain& window, LinkOperations& link, uclHlif* port)
{
    // A new attachment replaces the old one, so the window drives one link.
    if (DownloadBinding* existing = of(window)) {
        existing->setObjectName(QString());
        delete existing;
    }
    return new DownloadBinding(window, link, port);
}

DownloadBinding* DownloadBinding::of(frmMain& window)
{
    return window.findChild<DownloadBinding*>(QStringLiteral("DownloadBinding"), Qt::FindDirectChildrenOnly);
}

void DownloadBinding::afterCommand()
{
    if (page_.TreeDirty()) {
        window_.TreeDirty = true;
        page_.setTreeDirty(false);
    }
    window_.EndWork();
}
