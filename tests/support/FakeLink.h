#pragma once
// A scripted link for the download sequences: every operation answers what
// the test put in its script, records that it was called, and writes the
// serial-log lines into "SerialLog.log" of the start folder as the real link
// does (so moving the log can be checked).
#include "download/DownloadReport.h"
#include "download/LinkOperations.h"
#include "model/InstrumentIdentity.h"
#include "model/clsInstrument.h"
#include "records/LogCollection.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class FakeLink : public LinkOperations {
public:
    explicit FakeLink(QString startFolder = {}) : startFolder_(std::move(startFolder)) {}

    // Script: the answer of each operation by name (true when absent).
    std::map<QString, bool> answers;
    // Run inside an operation before it answers (e.g. to press Cancel).
    std::map<QString, std::function<void()>> during;
    QStringList calls;
    QStringList serial;
    bool connected = true;
    // The link's connection; a test raises it for an instrument connected anew.
    quint64 connection = 1;
    bool cancel = false;
    bool stop = false; // the program is ending
    FileFailure imageWriteFailure;
    bool binaryRetry = false;
    bool copyInDoubt = false;
    int memoryCopiesBegun = 0;
    // A false SetInstrument found no changed setting to send.
    bool nothingToUpload = false;
    // Why the instrument's last answer was refused (none unless a test says).
    ReplyRefusal refusal;
    ReplyRefusal LastRefusal() const override { return refusal; }

    bool Connected() const override { return connected; }
    quint64 ConnectionNumber() const override { return connection; }
    bool Cancel() const override { return cancel; }
    bool StopRequested() const override { return stop; }
    FileFailure ImageWriteFailure() const override { return imageWriteFailure; }
    void BeginOperation() override { ++operationDepth; }
    void EndOperation() override { --operationDepth; }
    bool OperationRunning() const override { return operationDepth > 0; }
    int operationDepth = 0;
    void setCancel(bool c) override { cancel = c; }
    bool BinaryRetry() const override { return binaryRetry; }
    void BeginMemoryCopy() override { ++memoryCopiesBegun; }
    bool CopyInDoubt() const override { return copyInDoubt; }
    void setTimerEnabled(bool enabled) override { calls << QStringLiteral("TimerEnabled=%1").arg(enabled); }
    void setRunDensty(bool run) override { calls << QStringLiteral("RunDensty=%1").arg(run); }
    bool ZeroStatus(int) const override { return true; }
    bool SpanStatus(int) const override { return true; }

    void AddLog(const QString& text) override
    {
        serial << text;
        if (startFolder_.isEmpty())
            return;
        QFile file(QDir(startFolder_).filePath(QStringLiteral("SerialLog.log")));
        if (file.open(QIODevice::Append))
            file.write((text + QStringLiteral("\r\n")).toUtf8());
    }

    // The identity the scripted instrument gives: GetRomNo answers it, and
    // GetInstrument reads it into the model. Unset, the instrument is what
    // the model held when GetInstrument last read it (a model's defaults
    // before any read).
    std::optional<InstrumentIdentity> identity;
    // A GetInstrument that fails (or is cancelled) after the reads that
    // identify the instrument: as the real link, it leaves that identity in
    // the model for this connection.
    bool identityBeforeFailure = false;
    bool GetInstrument(clsInstrument& model) override
    {
        const bool ok = op(QStringLiteral("GetInstrument"));
        if ((ok || identityBeforeFailure) && identity)
            identity->applyTo(model);
        else if (ok || identityBeforeFailure)
            readIdentity_ = InstrumentIdentity::of(model);
        if (!ok && identityBeforeFailure) {
            model.setReadIdentity(InstrumentIdentity::of(model));
            model.setReadConnection(connection);
        }
        return ok;
    }
    bool GetRomNo(clsInstrument& model) override
    {
        const bool ok = op(QStringLiteral("GetRomNo"));
        if (ok)
            identity.value_or(readIdentity_).applyTo(model);
        return ok;
    }
    bool GetLatestHistory(clsInstrument&) override { return op(QStringLiteral("GetLatestHistory")); }
    bool GetLatestBumpHistory(clsInstrument&) override { return op(QStringLiteral("GetLatestBumpHistory")); }
    // A copy takes as the instrument's memory the image the test laid at the
    // path, and hands on those bytes as the real link does.
    bool GetBinDump(QString& path, int, int) override { return copy(QStringLiteral("GetBinDump"), path); }
    bool GetFastBinDump(QString& path) override { return copy(QStringLiteral("GetFastBinDump"), path); }
    QByteArray CopiedImage() const override { return copied; }
    QByteArray copied;
    // Set: what every copy reads, written under the image's name as the real
    // link writes it; unset: the image the test laid there.
    std::optional<QByteArray> copyGives;
    bool ReadBinDump(const LoadedImage& image, BinaryLogReader& collection, ScanResult* scan) override
    {
        cancel = false;
        calls << QStringLiteral("ReadBinDump");
        const ScanResult result = collection.ReadBinaryLog(image);
        if (scan)
            *scan = result;
        if (auto it = during.find(QStringLiteral("ReadBinDump")); it != during.end())
            it->second();
        return true;
    }
    bool SetInstrument(clsInstrument&) override { return op(QStringLiteral("SetInstrument")); }
    bool NothingToUpload() const override { return nothingToUpload; }
    bool SetDateTime(double) override { return op(QStringLiteral("SetDateTime")); }
    // A clear tells how long it has run and the seconds to its next check,
    // as the real link does.
    std::vector<std::pair<int, int>> clearWaits;
    // How every clear ends, and so how the last one ended: the one account of
    // a clear, as the real link gives it (a clear confirmed unless a test says
    // otherwise). What an end means (the memory kept, the clear perhaps still
    // running) is ClearEnd's to say, never a second field here.
    ClearEnd clearEnd = ClearEnd::Confirmed;
    // A clear the link ends Confirmed erases the memory but for the power
    // events, as the instrument's clear does; false: it said "finished"
    // without clearing (its command lost, an idle instrument answering).
    bool clearErases = true;
    ClearEnd BodyDataClear(const ClearWait& waiting)
    {
        for (const auto& [secondsRunning, secondsToCheck] : clearWaits) {
            if (waiting)
                waiting(secondsRunning, secondsToCheck);
        }
        op(QStringLiteral("BodyDataClear"));
        if (clearEnd == ClearEnd::Confirmed && clearErases) {
            memory = instrumentMemory();
            constexpr qint64 kept = 0x10000; // the power events
            if (memory.size() > kept)
                memory.replace(kept, memory.size() - kept, QByteArray(memory.size() - kept, char(0xFF)));
        }
        return clearEnd;
    }
    // The instrument's memory as its blocks read; empty: as the last copy
    // read it.
    QByteArray memory;
    QByteArray instrumentMemory() const { return memory.isEmpty() ? copied : memory; }
    // How reads of memory blocks end (Proven: each as the memory holds it);
    // the next reads first end as `blocksReadNext` says, one each.
    CopyProofEnd blocksReadEnd{CopyProofEnd::Kind::Proven};
    std::deque<CopyProofEnd> blocksReadNext;
    BlocksRead ReadBlocksInStep(const QList<int>& blocks) override
    {
        note(QStringLiteral("ReadBlocksInStep"));
        CopyProofEnd end = blocksReadEnd;
        if (!blocksReadNext.empty()) {
            end = blocksReadNext.front();
            blocksReadNext.pop_front();
        }
        if (!end.proven())
            return {end, {}};
        const QByteArray bytes = instrumentMemory();
        BlocksRead read{end, {}};
        for (int block : blocks) {
            QByteArray content(512, char(0xFF));
            const qsizetype at = qsizetype(block) * 512;
            if (at >= 0 && at + 512 <= bytes.size())
                content = bytes.mid(at, 512);
            read.contents.append(content);
        }
        return read;
    }
    // What the instrument answers to a completion check asked on its own.
    ClearCheck clearCheck = ClearCheck::Finished;
    ClearCheck AskClearFinished() override
    {
        note(QStringLiteral("AskClearFinished"));
        return clearCheck;
    }
    // The proof of the copy as the test scripts it: it tells `proofSteps`
    // as it goes and runs what the test put under "ProveCopy"; a copy in
    // doubt is never proven, and one whose `proofEnd` is not Proven is put
    // in doubt by it; its clear is then refused as the real link refuses it.
    // As the real link, it proves each copy once: asked again, it answers as
    // it did.
    std::vector<std::pair<int, int>> proofSteps;
    CopyProofEnd proofEnd{CopyProofEnd::Kind::Proven};
    bool proofTried = false;
    bool ProveCopy(const ProofProgress& told) override
    {
        if (proofTried)
            return !copyInDoubt;
        proofTried = true;
        calls << QStringLiteral("ProveCopy");
        for (const auto& [nth, blocks] : proofSteps) {
            if (told)
                told(nth, blocks);
        }
        if (auto it = during.find(QStringLiteral("ProveCopy")); it != during.end())
            it->second();
        copyInDoubt = copyInDoubt || !proofEnd.proven();
        return !copyInDoubt;
    }
    CopyProofEnd ProofEnded() const override { return proofEnd; }
    // A copy not proven is refused as the real link refuses it: nothing is
    // sent, and the clear's end says so.
    ClearEnd ClearAfterCopy(const ClearWait& waiting) override
    {
        if (ProveCopy({}))
            return BodyDataClear(waiting);
        return ClearEnd::NotSent;
    }
    // A confirmed clear with bytes nobody asked for in front of its answers.
    bool outOfStepAtClear = false;
    bool CopyOutOfStepAtClear() const override { return outOfStepAtClear; }
    bool BodyPowerOff() override { return op(QStringLiteral("BodyPowerOff")); }
    void ProbeUntilAnswered() override { calls << QStringLiteral("ProbeUntilAnswered"); }
    // A wait runs what the test put under "WaitTicks" (the automatic mode
    // waits before the data removal and before the power off).
    void WaitTicks(int) override
    {
        calls << QStringLiteral("WaitTicks");
        if (auto it = during.find(QStringLiteral("WaitTicks")); it != during.end())
            it->second();
    }
    bool ZeroCal(const QString&) override { return op(QStringLiteral("ZeroCal")); }
    bool SpanCal(const QString&) override { return op(QStringLiteral("SpanCal")); }

private:
    bool copy(const QString& name, const QString& path)
    {
        proofTried = false;
        const bool ok = op(name);
        if (ok && copyGives) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(*copyGives) != copyGives->size())
                return false;
        }
        const std::optional<ImageBuffer> image = ok ? ImageBuffer::load(path) : std::nullopt;
        copied = image ? image->data() : QByteArray();
        return ok;
    }
    // A read or a check leaves the operator's Cancel as it was.
    void note(const QString& name)
    {
        calls << name;
        if (auto it = during.find(name); it != during.end())
            it->second();
    }
    bool op(const QString& name)
    {
        cancel = false;
        note(name);
        auto it = answers.find(name);
        return it == answers.end() ? true : it->second;
    }
    QString startFolder_;
    InstrumentIdentity readIdentity_ = InstrumentIdentity::of(clsInstrument());
};

// The log box as a list of lines with their colours.
class ListReport : public DownloadReport {
public:
    std::vector<std::pair<QString, std::uint32_t>> lines;
    QStringList progress; // "open <title>", "text <text>", "close"
    int refreshed = 0;
    void OpenProgress(const QString& title) override { progress << QStringLiteral("open ") + title; }
    void ShowProgressText(const QString& text) override { progress << QStringLiteral("text ") + text; }
    void CloseProgress() override { progress << QStringLiteral("close"); }
    void RefreshInstrumentViews() override { ++refreshed; }
    bool has(const QString& text, std::uint32_t colour) const
    {
        for (const auto& [t, c] : lines)
            if (t == text && c == colour)
                return true;
        return false;
    }
    int count(const QString& text) const
    {
        int n = 0;
        for (const auto& line : lines)
            n += line.first == text ? 1 : 0;
        return n;
    }
    int countColour(std::uint32_t colour) const
    {
        int n = 0;
        for (const auto& line : lines)
            n += line.second == colour ? 1 : 0;
        return n;
    }

protected:
    void WriteLogLine(const QString& text, std::uint32_t colour) override { lines.emplace_back(text, colour); }
};
