#include "download/LinkEventHandler.h"

#include "common/AppSettings.h"
#include "common/GasCommon.h"
#include "common/Globals.h"
#include "common/MessageCatalog.h"
#include "download/DownloadPage.h"
#include "model/clsInstrument.h"

namespace {
constexpr int ConnectionMade = 5432;
constexpr int ConnectionInsideARun = 21411;
constexpr int ConnectRetryLine = 5412;
// The infrared control looks for its adapter again by itself (a restart
// would do nothing more): the line and the box say so.
constexpr int PortErrorText = 22783;
constexpr int PortErrorTitle = 5372;
// The socket errors that mean the infrared port is unusable: a connection
// time-out and an address already in use.
constexpr qint16 SocketTimedOut = 10060;
constexpr qint16 SocketAddressInUse = 10048;
// A memory copy names every block it has read, hundreds a second at full line
// rate; painting each one holds the next block's request back. Block numbers
// are shown no more often than this, every other progress text at once.
constexpr qint64 BlockProgressMs = 50;
const QString BlockProgress = QStringLiteral("Get FLASH Image ");
} // namespace

LinkEventView::~LinkEventView() = default;

LinkEventHandler::LinkEventHandler(LinkOperations& link, DownloadPageView& page, LinkEventView& view,
                                   clsInstrument& instrument)
    : link_(link)
    , page_(page)
    , view_(view)
    , instrument_(instrument)
{
}

void LinkEventHandler::OnConnect()
{
    if (!link_.Connected())
        return;
    page_.AppendLogLine(modMain::LoadResText(ConnectionMade), LogBoxColor::Connected);
    view_.setLamp(0, LampKind::Ok);
    view_.setLamp(1, LampKind::Ok);
    if (AppSettings().AutoLoad && automaticMode_ && link_.OperationRunning()) {
        // One run at a time: a connection inside a running one (a probe
        // answered as it began) starts nothing; the run's end sets the page.
        link_.AddLog(modMain::LoadResText(ConnectionInsideARun));
    } else if (AppSettings().AutoLoad && automaticMode_) {
        automaticMode_();
    } else {
        // Clearing the data stays off until the instrument's information was
        // read by a download command.
        DownloadPage::EnableConnectedCommands(page_);
    }
    for (int i = 0; i < 3; ++i)
        view_.setOptionCommandEnabled(i, true);
}

void LinkEventHandler::Densty(std::array<float, 5>& values)
{
    for (int n = 0; n < 4; ++n)
        readings_[static_cast<size_t>(n)] = instrument_.GasEnabled(n) ? values[static_cast<size_t>(n)] : NoReading;
    view_.ReadingsChanged(readings_);
    if (view_.CalibrationOpen())
        view_.ShowCalibrationReading(modGasCommon::ValueText(readings_[0], instrument_.GasPoint(0)));
}

void LinkEventHandler::ConnectRetry(qint16& retryCount)
{
    page_.AppendLogLine(modMain::LoadResText(ConnectRetryLine, {QString::number(retryCount)}), LogBoxColor::Step);
}

void LinkEventHandler::InstMessage(const QString& text)
{
    page_.AppendLogLine(text, LogBoxColor::Relayed);
}

void LinkEventHandler::InterMessage(const QString& text)
{
    page_.AppendLogLine(text, LogBoxColor::Relayed);
}

void LinkEventHandler::AlarmMessage(const QString& text)
{
    page_.AppendLogLine(text, LogBoxColor::Relayed);
}

void LinkEventHandler::DumpMessage(const QString& text)
{
    const bool block = text.size() > BlockProgress.size() && text.startsWith(BlockProgress);
    if (block && showingBlock_ && blockShown_.isValid() && blockShown_.elapsed() < BlockProgressMs)
        return;
    showingBlock_ = block;
    blockShown_.start();
    page_.ShowProgressText(text);
}

void LinkEventHandler::OnDisconnect()
{
    // A converter pulled out closes the port with the line.
    view_.setLamp(0, link_.PortOpen() ? LampKind::Ok : LampKind::Error);
    view_.setLamp(1, LampKind::Off);
    for (int i = 0; i < DownloadPageView::DownButtons; ++i)
        page_.setDownEnabled(i, false);
    view_.setOptionCommandEnabled(0, false);
    // The automatic-mode boxes keep their meaning: a lost line does not
    // silently disarm them, so the next connection runs what they show.
    view_.setCalibrationLampsVisible(false);
}

void LinkEventHandler::IrDAError(qint16& errorNumber)
{
    if (errorNumber != SocketTimedOut && errorNumber != SocketAddressInUse)
        return;
    const QString text = modMain::LoadResText(PortErrorText);
    page_.AppendLogLine(text, LogBoxColor::Failure);
    view_.setLamp(0, LampKind::Error);
    view_.setLamp(1, LampKind::Off);
    view_.ShowPortError(text, modMain::LoadResText(PortErrorTitle));
}
