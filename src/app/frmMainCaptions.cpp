// Captions of the main window in the user's language, from the string table.
#include "app/frmMain.h"

#include "app/AccessibleNames.h"
#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "model/DefaultInstrument.h"
#include "model/clsInstrument.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace {

struct CaptionRow {
    QWidget* control;
    int id;
};

} // namespace

void frmMain::ApplyCaptions()
{
    const QString partNumber =
        modMain::LoadResText(101) == QLatin1String("JP") ? QStringLiteral("31742") : QStringLiteral("31743");
    setWindowTitle(modMain::LoadResText(5001) + QStringLiteral(" [P.No.") + partNumber + QLatin1Char(']'));

    // In the order the captions are set; several controls share a text.
    const std::vector<CaptionRow> beforeGasTrace = {
        {cmdInst[0], 5002},   {cmdInst[1], 5003},     {cmdInst[2], 5004},     {cmdInst[3], 5009},
        {cmdInst[4], 5006},   {cmdInst[5], 5007},     {fraMenu[0], 5002},     {fraDown[0], 5021},
        {lblStatus[0], 5022}, {lblStatus[1], 5023},   {lblTitle[0], 5012},    {fraDown[3], 5025},
        {lblStatus[2], 5026}, {lblStatus[3], 5027},   {lblStatus[4], 5028},   {lblStatus[11], 5048},
        {fraDown[1], 5032},   {chkAutoLoad[0], 5033}, {chkAutoLoad[1], 5034}, {fraDown[2], 5035},
        {cmdDown[0], 5036},   {cmdDown[1], 5037},     {cmdDown[2], 5038},     {cmdDown[3], 5040},
        {cmdDown[4], 5041},   {cmdDown[5], 5047},     {fraMenu[1], 5051},     {fraInst, 5052},
        {lblInst[0], 5053},   {lblInst[1], 5054},     {lblInst[2], 5055},     {lblInst[6], 5056},
        {lblInst[8], 5060},   {fraMenu[2], 5101},     {chkLog[0], 5102},      {chkLog[1], 5104},
        {chkLog[2], 5103},    {cmdDetail, 5005},      {cmdLogInst, 5025},     {fraMenu[3], 5151},
        {optBrowse[0], 5152}, {optBrowse[1], 5153},
    };
    const std::vector<CaptionRow> afterGasTrace = {
        {chkBrowse[5], 5154},  {chkBrowse[6], 5155},      {lblTitle[1], 5156},       {cmdBrowse[0], 5161},
        {cmdBrowse[1], 5157},  {cmdBrowse[2], 5158},      {cmdBrowse[3], 5159},      {cmdBrowse[4], 9101},
        {chkEvent, 5160},      {chkOutline, 5164},        {fraMenu[4], 5254},        {optHistory[0], 5251},
        {optHistory[1], 5252}, {optHistory[2], 5253},     {cmdLastCal, 5161},        {fraMenu41, 5254},
        {fraMenu42, 5258},     {optBumpHistory[0], 5255}, {optBumpHistory[1], 5256}, {optBumpHistory[2], 5257},
        {cmdLastBump, 5161},   {fraMenu[5], 5201},        {fraOption[0], 5202},
    };
    const std::vector<CaptionRow> optionPage = {
        {cmdOptionDisp[4], 5204}, {cmdOptionDisp[5], 5226}, {fraOption[1], 5208}, {lblOption[0], 5209},
        {lblOption[1], 5210},     {lblOption[2], 5211},     {lblOption[3], 5212}, {lblOption[4], 5213},
        {lblOption[7], 5223},     {lblOption[8], 5224},     {cmdOption[0], 5214}, {cmdOption[1], 5215},
        {cmdOption[2], 5216},     {cmdOption[3], 5221},     {fraOption[2], 5216},
    };
    const auto apply = [](const std::vector<CaptionRow>& rows) {
        for (const CaptionRow& row : rows)
            UiShared::setCaption(row.control, modMain::LoadResText(row.id));
    };

    const clsInstrument defaults = DefaultInstrument(AppSettings().DefaultModel);
    apply(beforeGasTrace);
    chkBrowse[0]->setText(defaults.GasName(0));
    apply(afterGasTrace);
    // The gas name goes in as an argument that neither language's text shows.
    for (int i = 1; i <= 3; ++i)
        cmdOptionDisp[i]->setText(modMain::LoadResText(5204, {defaults.GasName(i - 1)}));
    apply(optionPage);
    vfgCal->model().setFormatString(modMain::LoadResText(5217));
    apply({{cmdCal[0], 5218}, {cmdCal[1], 5219}, {cmdCal[2], 5220}});
    AccessibleNames::Apply(*this);
}
