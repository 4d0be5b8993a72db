// The Instruments page and the download page's identity boxes, filled from
// an instrument model; and the refresh of every instrument view after the
// instrument was read.
#include "app/frmMain.h"

#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "common/AppSettings.h"
#include "common/Globals.h"
#include "instrument/InstrumentInfoPage.h"
#include "link/uclHlif.h"
#include "model/DefaultInstrument.h"
#include "model/clsInstrument.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Fills a page without showing it half done; it keeps its visibility.
class HiddenWhileFilled {
public:
    explicit HiddenWhileFilled(QWidget* page) : page_(page)
    {
        if (page_)
            page_->setUpdatesEnabled(false);
    }
    ~HiddenWhileFilled()
    {
        if (page_)
            page_->setUpdatesEnabled(true);
    }
    HiddenWhileFilled(const HiddenWhileFilled&) = delete;
    HiddenWhileFilled& operator=(const HiddenWhileFilled&) = delete;

private:
    QWidget* page_;
};

} // namespace

void frmMain::ShowInstrumentInfo(clsInstrument& model)
{
    HiddenWhileFilled hidden(fraMenu[PageInstrument]);
    using namespace InstrumentInfoPage;
    const State state = ChooseState(uclHL6130().Status(), model.CommFlags(), SampleLoaded);
    UiShared::setCaption(fraMenu[PageInstrument], Caption(state));

    for (int i = 6; i <= 9; ++i)
        lblInst[i]->setVisible(Globals::FactoryMode);
    const IdentityTexts identity = Identity(state, model);
    lblInst[3]->setText(identity.serialNo);
    lblInst[4]->setText(identity.stationId);
    lblInst[5]->setText(identity.userId);
    lblInst[7]->setText(identity.romNumber);
    lblInst[9]->setText(identity.sum);

    FillContext context;
    context.state = state;
    const clsInstrument defaults = DefaultInstrument(AppSettings().DefaultModel);
    context.defaults = &defaults;
    context.clock = DueDates::CurrentClock();
    context.spanOfGas0 = Globals::OpState == Globals::OpSpanCal && SpanSelected[0];
    InstrumentInfoPage::FillCalibrationGrid(vfgInst->model(), model, context);
    InstrumentInfoPage::FillBumpGrid(vfgBump->model(), model, context);
    InstrumentInfoPage::FillSensorGrid(vfgInstSensor->model(), model, context);
    // Say in words what the due cells say in colour.
    vfgInst->setAccessibleDescription(vfgInst->TextMatrix(2, CalibrationDueColumn));
    vfgBump->setAccessibleDescription(vfgBump->TextMatrix(2, BumpDueColumn));
}

void frmMain::ShowConnectedIdentity()
{
    HiddenWhileFilled hidden(fraMenu[PageDownload]);
    clsInstrument& model = Instrument();
    const InstrumentInfoPage::State state =
        InstrumentInfoPage::ChooseState(uclHL6130().Status(), model.CommFlags(), SampleLoaded);
    const InstrumentInfoPage::IdentityTexts identity = InstrumentInfoPage::Identity(state, model);
    lblStatus[5]->setText(identity.serialNo);
    lblStatus[6]->setText(identity.stationId);
    lblStatus[7]->setText(identity.userId);
    // The box edits the setting only through the operator's typing.
    const QSignalBlocker blocker(txtSuffix);
    txtSuffix->setText(AppSettings().FactoryRecordSuffix);
}

void frmMain::RefreshInstrumentViews()
{
    int visible = PageDownload;
    for (int i = 0; i < int(fraMenu.size()); ++i)
        if (!fraMenu[i]->isHidden())
            visible = i;
    clsInstrument& model = Instrument();
    // A gas the settings lock on comes back on, and goes to the instrument
    // with the next Update.
    if (!model.GasEnabled(0) && AppSettings().GasLocked[0])
        model.setGasEnabled(0, true);
    ShowConnectedIdentity();
    ShowInstrumentInfo(model);
    ShowOptionPage();
    // The bump grid shows with the instrument's bump function.
    ArrangeControls();
    fraMenu[visible]->update();
}
