/*
 * Links rows of one second backwards, newest first.
 */
#include "records/trend/EventRowIndex.h"

void EventRowIndex::clear()
{
    lastOf_.clear();
    earlier_.clear();
}

void EventRowIndex::add(qint64 second)
{
    const qint64 row = size();
    // Read before the insert replaces it: rows 0 and 3 of one second link 3 to 0.
    earlier_.push_back(last(second));
    lastOf_.insert(second, row);
}
