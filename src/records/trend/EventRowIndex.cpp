#include "records/trend/EventRowIndex.h"

namespace {

size_t hashOf(qint64 second)
{
    // Seconds of one log lie close together; the multiply spreads them over
    // the high bits, which the shift then takes.
    return static_cast<size_t>(static_cast<quint64>(second) * 0x9E3779B97F4A7C15ull >> 17);
}

} // namespace

void EventRowIndex::clear()
{
    slots_.clear();
    earlier_.clear();
    seconds_ = 0;
}

size_t EventRowIndex::slotOf(qint64 second) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = hashOf(second) & mask;
    while (slots_[i].row >= 0 && slots_[i].second != second)
        i = (i + 1) & mask;
    return i;
}

void EventRowIndex::grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& s : old)
        if (s.row >= 0)
            slots_[slotOf(s.second)] = s;
}

void EventRowIndex::add(qint64 second)
{
    if ((seconds_ + 1) * 2 > slots_.size())
        grow();
    const qint64 row = size();
    Slot& slot = slots_[slotOf(second)];
    if (slot.row < 0) {
        slot.second = second;
        ++seconds_;
    }
    earlier_.push_back(slot.row);
    slot.row = row;
}

qint64 EventRowIndex::last(qint64 second) const
{
    if (slots_.empty())
        return -1;
    return slots_[slotOf(second)].row;
}
