/*
 * Runs the zero and span adjustments over the link and turns the status of each gas into the text
 * the operator sees. Both commands first require a model read in the present connection, then
 * switch the buttons and live readings off, and confirm the instrument's identity just before
 * sending. Whatever begin() changes must be put back on every way out, through end() or the
 * closing steps of Span. The link operation scope covers the whole exchange, the result message
 * included.
 */
#include "download/CalibrationCommands.h"

#include "common/GasCommon.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "common/Notifier.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/DownloadTexts.h"
#include "download/IdentityCheck.h"
#include "download/LinkOperations.h"
#include "download/StepTexts.h"
#include "model/clsInstrument.h"

namespace {
using namespace DownloadTexts;

QString res(int id, const QVariantList& args = {})
{
    return modMain::LoadResText(id, args);
}
constexpr int GasRows = 4;
} // namespace

CalibrationCommands::CalibrationCommands(LinkOperations& link, DownloadPageView& view, clsInstrument& instrument,
                                         const std::array<float, 4>& currentReadings)
    : link_(link)
    , view_(view)
    , instrument_(instrument)
    , readings_(currentReadings)
{
}

bool CalibrationCommands::modelOfThisConnection() const
{
    // The results are told by the model's gases and the span's latest
    // calibration is filed under its identity: it must be the connected
    // instrument's, read since it connected.
    if (instrument_.ReadInConnection(link_.ConnectionNumber()))
        return true;
    Notifier::current().inform(res(TellCalibrationNotRead), res(TellCalibrationNotRead + 1), NoticeIcon::Error);
    return false;
}

bool CalibrationCommands::sameInstrument()
{
    // The fresh read is handed over as a callback, and the reason for a refusal comes back in why.
    // Only the progress window is closed here, so the caller must still call end() to bring back
    // the buttons and live readings.
    QString why;
    const auto readAnew = [this] { DownloadSequences(link_, view_, instrument_, QString()).DownloadInstrument(); };
    if (IdentityCheck::Confirm(link_, view_, instrument_, IdentityCheck::Step::Calibration, readAnew, &why))
        return true;
    view_.CloseProgress();
    Notifier::current().inform(res(TellIdentityRefused, {res(BoxCalibrationNotSent), why}),
                               res(TellCalibrationNotRead + 1), NoticeIcon::Error);
    return false;
}

QString CalibrationCommands::resultLine(int gas, bool adjusted) const
{
    // The gas index must be 0 to 3, the size of the readings array. That array is held by
    // reference, so a failure line shows the value it holds when the line is built.
    const QString name = instrument_.GasName(gas);
    if (adjusted)
        return name + QStringLiteral("  ") + res(AdjustmentComplete) + QStringLiteral("\r\n");
    return name + QStringLiteral("(") + modGasCommon::ValueText(readings_[size_t(gas)], instrument_.GasPoint(gas))
        + QStringLiteral(") Failed\r\n");
}

void CalibrationCommands::begin(int opState, int titleId)
{
    // The cancel flag is reset so that one left from an earlier operation does not carry into this
    // one.
    setButtonsEnabled(false);
    link_.setCancel(false);
    Globals::OpState = opState;
    view_.OpenProgress(res(titleId));
    link_.setRunDensty(false);
}

void CalibrationCommands::end()
{
    setButtonsEnabled(true);
    link_.setRunDensty(true);
    Globals::OpState = Globals::OpIdle;
}

QString CalibrationCommands::Zero()
{
    if (!modelOfThisConnection())
        return {};
    const LinkOperationScope running(link_);
    begin(Globals::OpZeroCal, ProgressZero);
    if (!sameInstrument()) {
        end();
        return {};
    }
    // Success here covers the command as a whole; a gas can still have failed, so the information
    // box may mix completed and failed lines.
    const bool ok = link_.ZeroCal(QStringLiteral("1111"));
    view_.CloseProgress();
    QString result;
    if (ok) {
        for (int gas = 0; gas < GasRows; ++gas) {
            if (instrument_.GasEnabled(gas))
                result += resultLine(gas, link_.ZeroStatus(gas));
        }
        Notifier::current().inform(result, res(AdjustmentTitle), NoticeIcon::Information);
    } else {
        view_.AppendLogLine(res(BoxCalibrationFailed), LogBoxColor::Failure);
        link_.AddLog(res(SerialCalibrationFailed, {StepTexts::Now()}));
    }
    end();
    return result;
}

QString CalibrationCommands::Span(bool gas0Selected)
{
    if (!gas0Selected) {
        Notifier::current().inform(res(NoSensorSelected), res(SpanNotPerformed), NoticeIcon::Error);
        Globals::OpState = Globals::OpIdle;
        return {};
    }
    if (!modelOfThisConnection()) {
        Globals::OpState = Globals::OpIdle;
        return {};
    }
    const LinkOperationScope running(link_);
    begin(Globals::OpSpanCal, ProgressSpan);
    link_.AddLog(res(SerialCalibrationStart, {StepTexts::Now()}));
    if (!sameInstrument()) {
        end();
        return {};
    }
    const bool ok = link_.SpanCal(QStringLiteral("1"));
    QString result;
    if (ok)
        result = resultLine(0, link_.SpanStatus(0));
    else
        view_.AppendLogLine(res(BoxCalibrationFailed), LogBoxColor::Failure);
    // The history is fetched after a failed span too, while the live readings are still paused.
    if (link_.GetLatestHistory(instrument_))
        instrument_.HistoryUpdate();
    // These are the steps of end() spelled out, so that the result message comes after the buttons
    // return but before the live readings resume.
    setButtonsEnabled(true);
    view_.CloseProgress();
    if (ok)
        Notifier::current().inform(result, res(AdjustmentTitle), NoticeIcon::Information);
    link_.setRunDensty(true);
    Globals::OpState = Globals::OpIdle;
    return result;
}
