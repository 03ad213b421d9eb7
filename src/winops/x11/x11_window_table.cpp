// A table from window ids to record numbers: open addressing, linear probing, eight bytes a slot.
#include "winops/x11/x11_window_table.h"

#include <utility>

namespace winops::x11 {

std::size_t WindowTable::Home(std::uint32_t id) const {
    // Ids of one client run in sequence: Fibonacci hashing spreads them over the table.
    return static_cast<std::size_t>((id * 0x9E3779B9u) >> (32 - bits_));
}

std::uint32_t WindowTable::Find(std::uint32_t id) const {
    if (slots_.empty() || id == 0) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(id);; i = (i + 1) & mask) {
        if (slots_[i].id == id) return slots_[i].index;
        if (slots_[i].id == 0) return kNone;
    }
}

void WindowTable::Insert(std::uint32_t id, std::uint32_t index) {
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(id);
    while (slots_[i].id != 0) i = (i + 1) & mask;
    slots_[i] = {id, index};
    ++size_;
}

void WindowTable::Erase(std::uint32_t id) {
    if (slots_.empty() || id == 0) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(id);
    while (slots_[i].id != id) {
        if (slots_[i].id == 0) return;
        i = (i + 1) & mask;
    }
    // Entries after the hole that would no longer be found move back into it.
    for (std::size_t j = (i + 1) & mask; slots_[j].id != 0; j = (j + 1) & mask) {
        const std::size_t home = Home(slots_[j].id);
        // Whether j's home lies cyclically in (i, j]: then it stays.
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = {};
    --size_;
}

void WindowTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    bits_ = old.empty() ? 4 : bits_ + 1;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    size_ = 0;
    for (const Slot& slot : old)
        if (slot.id != 0) Insert(slot.id, slot.index);
}

}  // namespace winops::x11
