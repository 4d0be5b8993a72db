#pragma once
// The items of an event record, made as they come: a record of a few events
// does not pay for every slot it may address, which a scan of many records
// did. A slot not made yet reads as the record last left every slot.
#include <cstddef>
#include <vector>

template <typename Item>
class EventItems {
public:
    // The item at `index`, or what an unmade slot reads as (also for an
    // index below 0).
    Item at(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < items_.size() ? items_[static_cast<size_t>(index)] : unmade_;
    }
    // The slot to write, made (with the slots before it) when missing; the
    // caller keeps `index` within the record's slots.
    Item& slot(int index)
    {
        const size_t needed = static_cast<size_t>(index) + 1;
        if (items_.size() < needed)
            items_.resize(needed, unmade_);
        return items_[static_cast<size_t>(index)];
    }
    // What a slot not made yet reads as from now on.
    void setUnmade(const Item& item) { unmade_ = item; }
    const Item& unmade() const { return unmade_; }
    // The slots made so far, first to last.
    std::vector<Item>& made() { return items_; }
    // Forgets every slot made.
    void clear() { items_.clear(); }

private:
    std::vector<Item> items_;
    Item unmade_{};
};
