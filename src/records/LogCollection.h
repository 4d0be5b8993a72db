#pragma once
// What every log collection shares: the keyed record list, the hand-over of an
// instrument model to new records, and the walk over one area of the memory
// image. Each collection class adds its own area scan and, where it has one,
// a KnownInstrumentList.
//
// Scan rules common to all collections:
//  - a missing image, or one that ends before the collection's area does, is
//    a failure (the whole blocks that are present are still read);
//  - a block whose parse fails marks its record's Error; the record stays in
//    the list so that callers can see it, its Update stores nothing, and the
//    scan goes on with the next block;
//  - every problem is logged and kept in ScanProblems() for the serial log.
#include "common/ImageBuffer.h"
#include "logbook/SharedDatabase.h"
#include "records/BinaryLogReader.h"
#include "records/UiPacer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class clsInstrument;

// The key under which a record read from the image is filed: the block's
// byte offset in decimal digits, a blank and "L" ("327680 L").
QString blockKey(qint64 offset);

// Keeps only the characters from 32 to `highest` (126, or 127 for the alarm
// trends' text lines), in order.
QString StripControlChars(const QString& text, int highest = 126);

namespace LogBlockMarks {
// Bytes 0 and 1 are EE EE: a block that starts with a LogBlockHeader.
bool hasHeaderMark(const QByteArray& block);
// Bytes 0 and 1 are not both FF: a used power-event block.
bool isNotErased(const QByteArray& block);
} // namespace LogBlockMarks

template <class Record>
class LogCollection : public BinaryLogReader {
public:
    LogCollection() = default;
    LogCollection(const LogCollection&) = delete;
    LogCollection& operator=(const LogCollection&) = delete;

    // Creates an empty record under `key`, gives it SeqNo and Instruments and
    // appends it. A key already in the list gives nullptr and changes nothing.
    // Records that can share the collection's database connection get it.
    Record* Add(const QString& key, qint64 seqNo)
    {
        if (indexOf(key) >= 0)
            return nullptr;
        return append(key, seqNo);
    }

    // 1-based position; nullptr when there is none.
    Record* Item(int position) const
    {
        if (position < 1 || position > Count())
            return nullptr;
        return records_[static_cast<size_t>(position - 1)].get();
    }
    Record* Item(const QString& key) const
    {
        const int i = indexOf(key);
        return i < 0 ? nullptr : records_[static_cast<size_t>(i)].get();
    }

    int Count() const { return static_cast<int>(records_.size()); }

    // Removing a missing position or key does nothing.
    void Remove(int position)
    {
        if (position >= 1 && position <= Count())
            records_.erase(records_.begin() + (position - 1));
    }
    void Remove(const QString& key)
    {
        const int i = indexOf(key);
        if (i >= 0)
            records_.erase(records_.begin() + i);
    }

    // Removes every record, last first. Collections with a known-instrument
    // list empty it too.
    virtual void Clear()
    {
        while (!records_.empty())
            records_.pop_back();
    }

    const clsInstrument* Instruments() const { return instruments_; }
    void setInstruments(const clsInstrument* instrument) { instruments_ = instrument; }

    QString MessageString() const { return messageString_; }
    void setMessageString(const QString& text) { messageString_ = text; }

    // nullptr while no key is selected or the selected record has gone.
    Record* SelectedItem() const { return selectedKey_.isEmpty() ? nullptr : Item(selectedKey_); }
    void setSelectedItem(const Record* record) { selectedKey_ = record ? record->Key() : QString(); }

    QString FailLine() const { return failLine_; }
    void setFailLine(const QString& text) { failLine_ = text; }
    // A refused line joins the text in place: a copy of the whole text per
    // refused line made reading a damaged collection quadratic.
    void appendFailLine(const QString& line)
    {
        failLine_ += QLatin1StringView("\r\n");
        failLine_ += line;
    }

    // The connection the records added from now on share: one for all the
    // steps of a download instead of a new one (which reads the whole schema
    // again) per collection.
    void setSharedDatabase(std::shared_ptr<SharedDatabase> database) { database_ = std::move(database); }

    // A store step: the records stored from BeginStoreStep() on write through
    // one transaction of the collection's connection, each record still whole
    // or not at all, and become durable together at CommitStoreStep(). False
    // (with the reason) when that commit failed: nothing of the step is then
    // stored, its trend files are taken back. See SharedDatabase.
    void BeginStoreStep() { database_->beginStep(); }
    bool CommitStoreStep(QString* error = nullptr) { return database_->commitStep(error); }

    // Walks the records in list order (for (Record* r : collection)).
    class const_iterator {
    public:
        using Inner = typename std::vector<std::unique_ptr<Record>>::const_iterator;
        explicit const_iterator(Inner it) : it_(it) {}
        Record* operator*() const { return it_->get(); }
        const_iterator& operator++()
        {
            ++it_;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return it_ != other.it_; }
        bool operator==(const const_iterator& other) const { return it_ == other.it_; }

    private:
        Inner it_;
    };
    const_iterator begin() const { return const_iterator(records_.begin()); }
    const_iterator end() const { return const_iterator(records_.end()); }
    // The enumerator of the collection: the records in list order.
    std::vector<Record*> NewEnum() const
    {
        std::vector<Record*> all;
        for (const auto& r : records_)
            all.push_back(r.get());
        return all;
    }

protected:
    // The key of a text log's record ("<log number> L"). The last one is
    // kept: a log's lines come one after another, and a key made for every
    // line was most of a text scan's allocations.
    const QString& textLogKey(const QString& logNo)
    {
        if (textKey_.isEmpty() || textKeyLogNo_ != logNo) {
            textKeyLogNo_ = logNo;
            textKey_ = logNo + QStringLiteral(" L");
        }
        return textKey_;
    }

    // Add for a key known to be missing (just looked up with Item).
    Record* append(const QString& key, qint64 seqNo)
    {
        auto record = std::make_unique<Record>();
        record->setKey(key);
        record->setSeqNo(seqNo);
        if (instruments_)
            record->setInstrument(instruments_);
        if constexpr (requires(Record & r, std::shared_ptr<SharedDatabase> s) { r.setSharedDatabase(s); })
            record->setSharedDatabase(database_);
        records_.push_back(std::move(record));
        return records_.back().get();
    }

    // An area of equal blocks: [first, end) in steps of `blockSize`.
    struct Area {
        qint64 first;
        qint64 end;
        qint64 blockSize;
        QString name; // for problem lines
    };
    using UsedTest = bool (*)(const QByteArray& block);
    // Parses one used block into its record; false (with a reason) on failure.
    using BlockParser = std::function<bool(Record& record, const QByteArray& block, QString* why)>;
    using AfterBlock = std::function<void(Record& record)>;

    // The walk shared by the collections whose blocks all have one size.
    ScanResult scanBlocks(const ImageBuffer& image, const Area& area, UsedTest used, const BlockParser& parse,
                          const AfterBlock& afterBlock = {})
    {
        bool failed = false;
        bool anyUsed = false;
        qint64 end = area.end;
        if (image.size() < area.end) {
            failed = true;
            noteProblem(QStringLiteral("%1: image ends at 0x%2 inside the area 0x%3-0x%4")
                            .arg(area.name)
                            .arg(image.size(), 0, 16)
                            .arg(area.first, 0, 16)
                            .arg(area.end - 1, 0, 16));
            end = image.size();
        }
        for (qint64 offset = area.first; offset + area.blockSize <= end; offset += area.blockSize) {
            UiPacer::breathe();
            // A view of the image: the parsers read the block, none keeps it.
            const QByteArray block = image.view(offset, area.blockSize);
            if (!used(block))
                continue;
            anyUsed = true;
            const QString key = blockKey(offset);
            Record* record = Item(key);
            if (!record)
                record = append(key, 0);
            QString why;
            if (!parse(*record, block, &why)) {
                failed = true;
                record->setError(true);
                noteProblem(
                    QStringLiteral("%1: block at 0x%2 not read: %3").arg(area.name).arg(offset, 0, 16).arg(why));
                continue;
            }
            if (afterBlock)
                afterBlock(*record);
        }
        if (failed)
            return ScanResult::Failed;
        return anyUsed ? ScanResult::Parsed : ScanResult::Empty;
    }

private:
    int indexOf(const QString& key) const
    {
        for (size_t i = 0; i < records_.size(); ++i) {
            if (records_[i]->Key() == key)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<std::unique_ptr<Record>> records_;
    // Opened by the first record stored, closed when the collection and its
    // records are gone.
    std::shared_ptr<SharedDatabase> database_ = std::make_shared<SharedDatabase>();
    const clsInstrument* instruments_ = nullptr;
    QString messageString_;
    QString selectedKey_;
    QString failLine_;
    QString textKeyLogNo_;
    QString textKey_;
};
