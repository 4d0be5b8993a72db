#pragma once
// The event rows of an interval trend by their whole second, so that filing
// an event finds the rows of its moment without walking every row: a log
// parsed from a full ring holds thousands of events.
#include <QtGlobal>

#include <vector>

class EventRowIndex {
public:
    // Rows indexed: 0 to size() - 1.
    qint64 size() const { return static_cast<qint64>(earlier_.size()); }
    void clear();
    // Adds the next row (row size()) under its second.
    void add(qint64 second);
    // The last row of that second, -1 when none.
    qint64 last(qint64 second) const;
    // The row of the same second before `row`, -1 when none.
    qint64 earlier(qint64 row) const { return earlier_[static_cast<size_t>(row)]; }

private:
    struct Slot {
        qint64 second = 0;
        qint64 row = -1; // -1: free
    };
    size_t slotOf(qint64 second) const;
    void grow();

    // Open addressing, a power of two in size, never more than half full.
    std::vector<Slot> slots_;
    std::vector<qint64> earlier_;
    size_t seconds_ = 0;
};
