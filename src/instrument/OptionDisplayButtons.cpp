/*
 * Carries out the option page's display buttons. Click sends a button number to its action. The
 * font and colour actions ask an injected chooser and write the answer both to the shared
 * application settings and to what is on screen; a cancelled choice leaves the settings alone. The
 * memory list action checks factory mode and running operations, asks the operator, then holds the
 * global operation state while the link writes the file, and gives it back afterwards.
 */
#include "instrument/OptionDisplayButtons.h"

#include "app/UiShared.h"
#include "app/UiTexts.h"
#include "app/frmMain.h"
#include "app/frmUpload.h"
#include "common/FontSizes.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "common/SharedFunctions.h"
#include "graph/uclZetGraph.h"
#include "instrument/FontChooser.h"
#include "link/uclHlif.h"
#include "platform/OleDate.h"

#include <QColorDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>

using namespace UiTexts;

namespace {

constexpr std::uint32_t DumpLineColour = longRgb(128, 32, 0);

QString res(int id, const QVariantList& args = {})
{
    return modMain::LoadResText(id, args);
}

QColor toQColor(std::uint32_t rgb)
{
    // Red sits in the lowest byte: 0x2080 gives red 128, green 32 and blue 0. fromQColor packs the
    // other way, and the two must keep the same byte order.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

std::uint32_t fromQColor(const QColor& colour)
{
    return longRgb(colour.red(), colour.green(), colour.blue());
}

QString elapsed(double start, double end)
{
    // Times are in days, so 0.05 is 4320 seconds and reads "01:12:00". A clock set back during the
    // run gives zero, not a negative time. Hours do not wrap at 24.
    const qint64 seconds = qMax<qint64>(0, qRound64((end - start) * 86400.0));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

OptionDisplayButtons::OptionDisplayButtons(frmMain& window) : QObject(&window), window_(window)
{
    // Default choosers with modal dialogs; a caller may replace either after construction. The
    // captured window is this object's parent and so outlives it.
    chooseFont = [&window](const FontSetting& current) { return FontChooser::Choose(current, &window); };
    chooseColour = [&window](std::uint32_t current) -> std::optional<std::uint32_t> {
        const QColor chosen = QColorDialog::getColor(toQColor(current), &window);
        // A cancelled colour dialog returns an invalid colour, which becomes nullopt here.
        if (!chosen.isValid())
            return std::nullopt;
        return fromQColor(chosen);
    };
    // For looking at the font dialog without a click (tools/screenshot.sh).
    if (qEnvironmentVariable("MV4820_SHOW_DIALOG").trimmed() == QLatin1String("font"))
        QTimer::singleShot(4000, &window, [this] { Click(FontButton); });
}

void OptionDisplayButtons::Click(int index)
{
    switch (index) {
    case FontButton:
        chooseDisplayFont();
        break;
    case ColourButton:
        chooseTraceColour();
        break;
    case FactorySettingsButton:
        if (openFactorySettings) {
            openFactorySettings();
            window_.ShowOptionPage();
        }
        break;
    case MemoryListButton:
        DownloadMemoryList();
        break;
    default:
        break;
    }
}

void OptionDisplayButtons::chooseDisplayFont()
{
    // A reference to the shared settings: the assignment below changes them for the whole program.
    AppSettingsData& settings = AppSettings();
    const std::optional<FontSetting> chosen = chooseFont ? chooseFont(settings.Font) : std::nullopt;
    if (chosen) {
        settings.Font = *chosen;
        // Only the upper end is limited; a smaller size is kept as chosen.
        settings.Font.Size = std::min(settings.Font.Size, FontSizes::Largest);
    }
    // The button carries the font in use and names it, chosen or not. It is
    // drawn at the size the page takes for it: a screen too small for the
    // operator's size keeps the page, and the button with it, smaller.
    QPushButton* button = window_.cmdOptionDisp[FontButton];
    // A copy, so that the reduced drawing size never reaches the stored setting. The caption is
    // made from the stored one and names the operator's own size.
    FontSetting drawn = settings.Font;
    drawn.Size = float(window_.layoutPointSize(settings.Font));
    button->setFont(UiShared::settingsFont(drawn, button->font()));
    button->setText(UiShared::fontCaption(settings.Font, button));
    window_.ShowFontNote();
}

void OptionDisplayButtons::chooseTraceColour()
{
    QPushButton* button = window_.cmdOptionDisp[ColourButton];
    // The chooser starts from the colour the button shows, not from the settings.
    const std::optional<std::uint32_t> chosen = chooseColour ? chooseColour(UiShared::BackColor(button)) : std::nullopt;
    if (!chosen)
        return;
    UiShared::setBackColor(button, *chosen);
    // The graph may not exist yet; the button and the setting take the colour all the same. Index
    // 1 of the graph and GraphColor[0] stand for the same trace here.
    if (window_.zetGraph)
        window_.zetGraph->setValueColor(1, *chosen);
    AppSettings().GraphColor[0] = *chosen;
}

QString OptionDisplayButtons::MemoryListPath(const QString& startFolder)
{
    // filePath adds a separator only where the folder lacks one.
    return QDir(startFolder).filePath(QStringLiteral("DumpEF.dat"));
}

bool OptionDisplayButtons::DownloadMemoryList()
{
    if (!Globals::FactoryMode)
        return false;
    uclHlif& link = window_.uclHL6130();
    // Asked before anything is changed, so a refusal here or at the question below leaves the
    // operation state as it was.
    if (link.RunDensty() || Globals::OpState == Globals::OpSpanCal) {
        Notifier::current().inform(res(TextOtherOperationRunning), res(TextNoEepromCommunication),
                                   NoticeIcon::Information);
        return false;
    }
    if (!Notifier::current().askYesNo(QStringLiteral("FRAM Dump List Download\nReady?"), QStringLiteral("DumpList")))
        return false;

    // From here to the reset below there must be no early return, or the program would stay in the
    // log data state.
    Globals::OpState = Globals::OpLogData;
    frmUpload progress(&window_);
    progress.setLink(&link);
    progress.Open();
    progress.setWindowTitle(res(TextDumpListTitle));
    progress.ShowProgressText(res(TextDataDownloadNow));
    window_.AppendLogLine(res(TextDumpListStart), DumpLineColour);
    const double start = OleDate::now();
    link.AddLog(res(TextDumpListStartedLog, {modMain::GeneralDateText(start)}));
    // The result is kept instead of returned at once, so that closing the window, the state and
    // the log lines come first.
    const bool ok = link.GetRomDump2(MemoryListPath(Globals::StartFolder));
    const double end = OleDate::now();
    link.AddLog(res(TextDumpListFinishedLog, {modMain::GeneralDateText(end), elapsed(start, end)}));
    // The window and the operation state come back whatever the outcome.
    progress.Close();
    // Set to idle, not to the state found at the start.
    Globals::OpState = Globals::OpIdle;
    window_.AppendLogLine(res(TextDumpListFinished), DumpLineColour);
    // A failed run gets both lines, the finished one and then this one in red.
    if (!ok)
        window_.AppendLogLine(res(TextDumpListFailed), longRgb(255, 0, 0));
    return ok;
}
