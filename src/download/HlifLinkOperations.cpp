/*
 * Puts one uclHlif link behind the LinkOperations interface that the download sequences use. Calls
 * go down to the link, while its signals come up through connections made once in the constructor
 * and reach whichever listener is set at that moment. Some methods do more than forward: they put
 * back the link's bound model, turn its results into the interface's types, or listen to a signal
 * for the length of one clear. The link is held by reference and not owned, so it must stay alive
 * for as long as calls are made here.
 */
#include "download/HlifLinkOperations.h"

#include "link/uclHlif.h"
#include "platform/OleDate.h"
#include "records/LogCollection.h"

// The signals are connected while the listener is still null, so events that arrive before
// setListener are dropped, not queued.
HlifLinkOperations::HlifLinkOperations(uclHlif& link, QObject* parent) : QObject(parent), link_(link)
{
    connectEvents();
}

// Each lambda looks at listener_ when its signal fires, so the listener can be changed or set to
// null without reconnecting. `this` as the context object makes Qt end the connections when this
// object is destroyed. Call it once only: a second call would deliver every event twice.
void HlifLinkOperations::connectEvents()
{
    connect(&link_, &uclHlif::OnConnect, this, [this] {
        if (listener_)
            listener_->OnConnect();
    });
    connect(&link_, &uclHlif::Densty, this, [this](float a, float b, float c, float d, float e) {
        // The signal's five values become one array in the same order: index 0 is the first, index
        // 4 the last.
        std::array<float, 5> values{a, b, c, d, e};
        if (listener_)
            listener_->Densty(values);
    });
    connect(&link_, &uclHlif::ConnectRetry, this, [this](int count) {
        // Narrowed to 16 bits for the listener; a count keeps its value up to 32767.
        qint16 retry = static_cast<qint16>(count);
        if (listener_)
            listener_->ConnectRetry(retry);
    });
    connect(&link_, &uclHlif::InstMessage, this, [this](const QString& t) {
        if (listener_)
            listener_->InstMessage(t);
    });
    connect(&link_, &uclHlif::InterMessage, this, [this](const QString& t) {
        if (listener_)
            listener_->InterMessage(t);
    });
    connect(&link_, &uclHlif::AlarmMessage, this, [this](const QString& t) {
        if (listener_)
            listener_->AlarmMessage(t);
    });
    connect(&link_, &uclHlif::DumpMessage, this, [this](const QString& t) {
        if (listener_)
            listener_->DumpMessage(t);
    });
    connect(&link_, &uclHlif::OnDisconnect, this, [this] {
        if (listener_)
            listener_->OnDisconnect();
    });
    connect(&link_, &uclHlif::IrDAError, this, [this](int code) {
        qint16 error = static_cast<qint16>(code);
        if (listener_)
            listener_->IrDAError(error);
    });
    connect(&link_, &uclHlif::StsTransmit, this, [this] {
        if (listener_)
            listener_->StsTransmit();
    });
    connect(&link_, &uclHlif::StsIdle, this, [this] {
        if (listener_)
            listener_->StsIdle();
    });
}

bool HlifLinkOperations::PortOpen() const
{
    return link_.PortOpen();
}

bool HlifLinkOperations::Connected() const
{
    return link_.Connected();
}

quint64 HlifLinkOperations::ConnectionNumber() const
{
    return link_.ConnectionNumber();
}
ReplyRefusal HlifLinkOperations::LastRefusal() const
{
    return link_.LastRefusal();
}
FileFailure HlifLinkOperations::ImageWriteFailure() const
{
    return link_.ImageWriteFailure();
}
bool HlifLinkOperations::Cancel() const
{
    return link_.Cancel();
}
void HlifLinkOperations::setCancel(bool cancel)
{
    link_.setCancel(cancel);
}
bool HlifLinkOperations::StopRequested() const
{
    return link_.StopRequested();
}
void HlifLinkOperations::BeginOperation()
{
    link_.BeginOperation();
}
void HlifLinkOperations::EndOperation()
{
    link_.EndOperation();
}
bool HlifLinkOperations::OperationRunning() const
{
    return link_.OperationRunning();
}
bool HlifLinkOperations::BinaryRetry() const
{
    return link_.BinaryRetry();
}
void HlifLinkOperations::BeginMemoryCopy()
{
    link_.BeginMemoryCopy();
}
bool HlifLinkOperations::CopyInDoubt() const
{
    return link_.CopyInDoubt();
}
void HlifLinkOperations::setTimerEnabled(bool enabled)
{
    link_.setTimerEnabled(enabled);
}
void HlifLinkOperations::setRunDensty(bool run)
{
    link_.setRunDensty(run);
}
bool HlifLinkOperations::ZeroStatus(int index) const
{
    return link_.ZeroStatus(index);
}
bool HlifLinkOperations::SpanStatus(int index) const
{
    return link_.SpanStatus(index);
}
void HlifLinkOperations::AddLog(const QString& text)
{
    link_.AddLog(text);
}
// Unlike GetRomNo, nothing is put back afterwards: a model the read binds stays bound in the link,
// so it has to live for as long as the link may use it.
bool HlifLinkOperations::GetInstrument(clsInstrument& model)
{
    return link_.GetInstrument(&model);
}
bool HlifLinkOperations::GetRomNo(clsInstrument& model)
{
    // The link keeps the model a read binds; a model read only for its
    // identity lives shorter than the link, and the readings that follow
    // belong to the one the pages show.
    clsInstrument* const bound = link_.Instrument();
    // The result is kept in a variable so that the earlier model is bound again after a failed
    // read as well as after a good one.
    const bool read = link_.GetRomNo(&model);
    link_.setInstrument(bound);
    return read;
}
bool HlifLinkOperations::GetLatestHistory(clsInstrument& model)
{
    return link_.GetLatestHistory(&model);
}
bool HlifLinkOperations::GetLatestBumpHistory(clsInstrument& model)
{
    return link_.GetLatestBumpHistory(&model);
}

bool HlifLinkOperations::GetBinDump(QString& filePath, int firstBlock, int lastBlock)
{
    return link_.GetBinDump(filePath, firstBlock, lastBlock);
}

bool HlifLinkOperations::GetFastBinDump(QString& filePath)
{
    return link_.GetFastBinDump(filePath);
}

// Returned by value, so the caller's bytes do not change with a later copy.
QByteArray HlifLinkOperations::CopiedImage() const
{
    return link_.CopiedImage();
}

// The link runs the reading as a callback, which lets it do its own work around it. The outcome of
// the reading travels only through `scan`; a caller that looks at the return value alone cannot
// notice a failed one.
bool HlifLinkOperations::ReadBinDump(const LoadedImage& image, BinaryLogReader& collection, ScanResult* scan)
{
    // Starts as Failed, so a callback that is not run cannot pass for an empty area. The callback
    // writes to this local variable and therefore has to run before the link's call returns.
    ScanResult result = ScanResult::Failed;
    link_.ReadBinDump([&] { result = collection.ReadBinaryLog(image); });
    if (scan)
        *scan = result;
    // The sequences tell an empty area from a failed one through `scan`; the
    // hand-over itself always took place.
    return true;
}

bool HlifLinkOperations::SetInstrument(clsInstrument& model)
{
    return link_.SetInstrument(&model);
}

bool HlifLinkOperations::NothingToUpload() const
{
    return link_.NothingToUpload();
}

// The sequences count time as an OLE date, in days with the time of day as the fraction (.5 is
// noon); the link takes a QDateTime.
bool HlifLinkOperations::SetDateTime(double oleDate)
{
    return link_.SetDateTime(OleDate::toDateTime(oleDate));
}

// The clear is passed on as a function so that the progress connection can be made before it
// starts and removed after it ends. The link's own return value is not used here.
ClearEnd HlifLinkOperations::ClearAfterCopy(const ClearWait& waiting)
{
    return withClearWaiting(waiting, [this] { link_.ClearAfterCopy(); });
}

ClearEnd HlifLinkOperations::withClearWaiting(const ClearWait& waiting, const std::function<void()>& clear)
{
    // Connected only around this one clear, because the lambda holds `waiting` by reference and
    // that callback belongs to the caller.
    const QMetaObject::Connection told =
        connect(&link_, &uclHlif::ClearWaiting, this, [&waiting](int secondsRunning, int secondsToCheck) {
            // An empty callback is allowed; the waits then go untold and the clear runs the same.
            if (waiting)
                waiting(secondsRunning, secondsToCheck);
        });
    clear();
    // Has to come before the return: a connection left behind would refer to a callback that may
    // be gone, and each further clear would add another.
    disconnect(told);
    // The link's answer of true is its Confirmed end: one account of the
    // clear, never two that could differ.
    return link_.ClearEnded();
}

void HlifLinkOperations::ProbeUntilAnswered()
{
    link_.ProbeUntilAnswered();
}

bool HlifLinkOperations::ProveCopy(const ProofProgress& told)
{
    return link_.ProveCopy(told);
}

CopyProofEnd HlifLinkOperations::ProofEnded() const
{
    return link_.ProofEnded();
}

bool HlifLinkOperations::CopyOutOfStepAtClear() const
{
    return link_.CopyOutOfStepAtClear();
}

LinkOperations::BlocksRead HlifLinkOperations::ReadBlocksInStep(const QList<int>& blocks)
{
    // Not const, so that the block contents can be moved, not copied, into the interface's own
    // struct. The sequences thus need not know the link's type.
    uclHlif::BlocksInStep read = link_.ReadBlocksInStep(blocks);
    return {read.end, std::move(read.contents)};
}
// Asks once and does not wait or repeat; a caller that gets Busy decides when to ask again. The
// cancel flag is switched off and stays off afterwards.
LinkOperations::ClearCheck HlifLinkOperations::AskClearFinished()
{
    // A Cancel of the run before it (the automatic mode switches off after a
    // cancelled download too) is not meant for the check: left set, it would
    // drop the instrument's answer, and a healthy one would be left on.
    link_.setCancel(false);
    // The reply to every check sets the link's flag: ACK finished, else busy.
    if (!link_.Exchange(QByteArrayLiteral("XC,C,"), uclHlif::StatusWrite))
        return ClearCheck::Unanswered;
    // Read only after an exchange that succeeded; after a failed one the flag could still tell of
    // an earlier reply.
    return link_.AckFlag() ? ClearCheck::Finished : ClearCheck::Busy;
}

bool HlifLinkOperations::BodyPowerOff()
{
    return link_.BodyPowerOff();
}

void HlifLinkOperations::WaitTicks(int ticks)
{
    link_.WaitTicks(ticks);
}

// The flag text is neither read nor checked here, and the same goes for SpanCal; its form is a
// matter between caller and link.
bool HlifLinkOperations::ZeroCal(const QString& gasFlags)
{
    return link_.ZeroCal(gasFlags);
}
bool HlifLinkOperations::SpanCal(const QString& gasFlags)
{
    return link_.SpanCal(gasFlags);
}
