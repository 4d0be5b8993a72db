// Captions of the main window in the user's language, from the string table.
#include "app/frmMain.h"

#include "app/AccessibleNames.h"
#include "app/FlexGrid.h"
#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "common/AppSettings.h"
#include "common/MessageCatalog.h"
#include "model/DefaultInstrument.h"
#include "model/clsInstrument.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

using namespace UiTexts;

// The rows are built anew on each call from the pointers the members hold at that moment, so the
// controls must exist before the call. A control belongs here only if its text is fixed by the
// language alone. The boxes lblStatus[5] to lblStatus[7] have no row because they show the
// connected instrument's identity, which a caption would overwrite. cmdOptionDisp[1] to
// cmdOptionDisp[3] and chkBrowse[0] are left to ApplyCaptions, since their captions need a gas
// name.
std::vector<frmMain::CaptionRow> frmMain::CaptionRows() const
{
    // Several controls share a text.
    return {
        {cmdInst[0], TextDownload},
        {cmdInst[1], TextInstrumentPageButton},
        {cmdInst[2], TextDataPageButton},
        {cmdInst[3], TextLastCalibrationButton},
        {cmdInst[4], TextSetPageButton},
        {cmdInst[5], TextExit},
        {fraMenu[0], TextDownload},
        {fraDown[0], TextStatus},
        {lblStatus[0], TextSerialPort},
        {lblStatus[1], TextConnect},
        {lblTitle[0], TextDownloadState},
        {fraDown[3], TextInstrument},
        {lblStatus[2], TextStatusSerialNo},
        {lblStatus[3], TextStatusStationId},
        {lblStatus[4], TextStatusUserId},
        {lblStatus[11], TextFilenameSuffix},
        {fraDown[1], TextAutomaticMode},
        {chkAutoLoad[0], TextAutomaticDownload},
        {chkAutoLoad[1], TextAutomaticDataRemoval},
        {fraDown[2], TextDownloadCommands},
        {cmdDown[0], TextCompleteDownload},
        {cmdDown[1], TextDownloadInstrumentInformation},
        {cmdDown[2], TextDownloadLoggerData},
        {cmdDown[3], TextClearLoggerData},
        {cmdDown[4], TextPowerOff},
        {cmdDown[5], TextGetAndSaveInstrument},
        {fraMenu[1], TextInstrumentPageTitle},
        {fraInst, TextInstrumentStatus},
        {lblInst[0], TextInstrumentSerialNo},
        {lblInst[1], TextInstrumentStationId},
        {lblInst[2], TextInstrumentUserId},
        {lblInst[6], TextRomNumber},
        {lblInst[8], TextSum},
        {fraMenu[2], TextDataPageTitle},
        {chkLog[0], TextGroupBySerialNo},
        {chkLog[1], TextGroupByStationId},
        {chkLog[2], TextGroupByUserId},
        {cmdDetail, TextViewData},
        {cmdLogInst, TextInstrument},
        {fraMenu[3], TextDataView},
        {optBrowse[0], TextTable},
        {optBrowse[1], TextGraph},
        {chkBrowse[5], TextEvent},
        {chkBrowse[6], TextCursor},
        {lblTitle[1], TextZoom},
        {cmdBrowse[0], TextPrint},
        {cmdBrowse[1], TextToClipboard},
        {cmdBrowse[2], TextExport},
        {cmdBrowse[3], TextSummary},
        {cmdBrowse[4], TextReturn},
        {chkEvent, TextEventOnly},
        {chkOutline, TextCondensed},
        {fraMenu[4], TextLastCalibrationHistory},
        {optHistory[0], TextNeedCalibration},
        {optHistory[1], TextCalibrationDate},
        {optHistory[2], TextCalibrationRecord},
        {cmdLastCal, TextPrint},
        {fraMenu41, TextLastCalibrationHistory},
        {fraMenu42, TextLastBumpTestHistory},
        {optBumpHistory[0], TextNeedBumpTest},
        {optBumpHistory[1], TextBumpTestDateOption},
        {optBumpHistory[2], TextBumpTestRecord},
        {cmdLastBump, TextPrint},
        {fraMenu[5], TextSetPageTitle},
        {fraOption[0], TextFontAndColor},

        {cmdOptionDisp[4], TextGraphColor},
        {cmdOptionDisp[5], TextDetailSettings},
        {fraOption[1], TextOptionStatus},
        {lblOption[0], TextOptionSerialNo},
        {lblOption[1], TextOptionStationId},
        {lblOption[2], TextOptionUserId},
        {lblOption[3], TextPcDateTime},
        {lblOption[4], TextInstrumentDateTime},
        {lblOption[7], TextIntervalTrendTime},
        {lblOption[8], TextIntermittenceTime},
        {cmdOption[0], TextUpdate},
        {cmdOption[1], TextDateTimeSet},
        {cmdOption[2], TextCalibration},
        {cmdOption[3], TextDefaultSet},
        {fraOption[2], TextCalibration},
        {cmdCal[0], TextZero},
        {cmdCal[1], TextSpan},
        {cmdCal[2], TextExitCalibration},
        {mnuDelete, TextDeleteMenu},
        {mnuHistDel, TextDeleteMenu},
    };
}

// Sets the title first, then the fixed texts from CaptionRows, then the captions that depend on a
// gas name. It does not call ArrangeControls itself. The layout measures several captions through
// sizeHint, so a longer or shorter text affects positions only at the next layout pass.
void frmMain::ApplyCaptions()
{
    // Only the exact tag "JP" selects 31742; every other tag, "EN" included, falls to 31743.
    const QString partNumber = modMain::LoadResText(TextLanguageTag) == QLatin1String("JP") ? QStringLiteral("31742")
                                                                                            : QStringLiteral("31743");
    // With the tag "EN" the title ends in " [P.No.31743]".
    setWindowTitle(modMain::LoadResText(TextProgramTitle) + QStringLiteral(" [P.No.") + partNumber + QLatin1Char(']'));

    // Each text shows as it stands: "Get & Save" is no shortcut.
    for (const CaptionRow& row : CaptionRows()) {
        // A QAction is not a QWidget, so the cast decides which setCaption overload runs. A new
        // row must hold one or the other: for anything else the second cast yields null.
        const QString text = modMain::LoadResText(row.id);
        if (auto* action = qobject_cast<QAction*>(row.control))
            UiShared::setCaption(action, text);
        else
            UiShared::setCaption(qobject_cast<QWidget*>(row.control), text);
    }
    // The gas names below come from the default model in the settings, not from Instrument(), so
    // they do not follow the connected instrument.
    const clsInstrument defaults = DefaultInstrument(AppSettings().DefaultModel);
    // This box shows the bare gas name with no catalogue text around it. In the loop below, button
    // i takes gas i - 1, so cmdOptionDisp[1] gets gas 0 and cmdOptionDisp[3] gets gas 2.
    UiShared::setCaption(chkBrowse[0], defaults.GasName(0));
    // The gas name goes in as an argument that neither language's text shows.
    for (int i = 1; i <= 3; ++i)
        UiShared::setCaption(cmdOptionDisp[i], modMain::LoadResText(TextGraphColor, {defaults.GasName(i - 1)}));
    // One catalogue string carries the headings of the whole grid. Column widths are set apart
    // from it in arrangeOptionPage: a grid 6000 twips wide gives its first three columns 1800, 600
    // and 1800.
    vfgCal->model().setFormatString(modMain::LoadResText(TextCalibrationGridHeadings));
    // Runs last, so whatever it reads from the controls is already in the current language.
    AccessibleNames::Apply(*this);
}
