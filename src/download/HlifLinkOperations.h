#pragma once
// The download sequences' view of the real instrument link: forwards every
// operation to uclHlif and hands the link's signals to an event listener.
#include "download/LinkOperations.h"

#include <QObject>

class uclHlif;

class HlifLinkOperations : public QObject, public LinkOperations {
    Q_OBJECT
public:
    explicit HlifLinkOperations(uclHlif& link, QObject* parent = nullptr);

    // Events of the link go to `listener` from now on (null: nowhere).
    void setListener(LinkEventListener* listener) { listener_ = listener; }

    bool Connected() const override;
    quint64 ConnectionNumber() const override;
    ReplyRefusal LastRefusal() const override;
    FileFailure ImageWriteFailure() const override;
    bool PortOpen() const override;
    bool Cancel() const override;
    void setCancel(bool cancel) override;
    bool StopRequested() const override;
    void BeginOperation() override;
    void EndOperation() override;
    bool OperationRunning() const override;
    bool BinaryRetry() const override;
    void BeginMemoryCopy() override;
    bool CopyInDoubt() const override;
    void setTimerEnabled(bool enabled) override;
    void setRunDensty(bool run) override;
    bool ZeroStatus(int index) const override;
    bool SpanStatus(int index) const override;
    void AddLog(const QString& text) override;
    bool GetInstrument(clsInstrument& model) override;
    bool GetRomNo(clsInstrument& model) override;
    bool GetLatestHistory(clsInstrument& model) override;
    bool GetLatestBumpHistory(clsInstrument& model) override;
    bool GetBinDump(QString& filePath, int firstBlock, int lastBlock) override;
    bool GetFastBinDump(QString& filePath) override;
    QByteArray CopiedImage() const override;
    bool ReadBinDump(const LoadedImage& image, BinaryLogReader& collection, ScanResult* scan = nullptr) override;
    bool SetInstrument(clsInstrument& model) override;
    bool NothingToUpload() const override;
    bool SetDateTime(double oleDate) override;
    void ProbeUntilAnswered() override;
    bool ProveCopy(const ProofProgress& told) override;
    CopyProofEnd ProofEnded() const override;
    ClearEnd ClearAfterCopy(const ClearWait& waiting) override;
    bool CopyOutOfStepAtClear() const override;
    BlocksRead ReadBlocksInStep(const QList<int>& blocks) override;
    ClearCheck AskClearFinished() override;
    bool BodyPowerOff() override;
    void WaitTicks(int ticks) override;
    bool ZeroCal(const QString& gasFlags) override;
    bool SpanCal(const QString& gasFlags) override;

private:
    // Runs one of the link's clears, telling its waits before each completion
    // check; answers how it ended.
    ClearEnd withClearWaiting(const ClearWait& waiting, const std::function<void()>& clear);
    void connectEvents();

    uclHlif& link_;
    LinkEventListener* listener_ = nullptr;
};
