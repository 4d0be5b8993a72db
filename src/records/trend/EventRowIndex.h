#pragma once
// The event rows of an interval trend by their whole second, so that filing
// an event finds the rows of its moment without walking every row: a log
// parsed from a full ring holds thousands of events.
#include <QHash>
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
    qint64 last(qint64 second) const { return lastOf_.value(second, -1); }
    // The row of the same second before `row`, -1 when none.
    qint64 earlier(qint64 row) const { return earlier_[static_cast<size_t>(row)]; }

private:
    // The rows of one second form a chain: the last one here, each one's
    // predecessor in earlier_.
    QHash<qint64, qint64> lastOf_;
    std::vector<qint64> earlier_;
};
