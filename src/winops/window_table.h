// A table from window handles to record numbers: open addressing, linear probing, four bytes a slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace winops {

// The table holds record numbers only; the handle of a record is the caller's, told by `idOf`
// (a callable from a record number to its handle), which must give the same handle for a record
// from its Insert to its Erase. Window handles are never 0 (0 names no window). The table keeps
// at most three quarters of its slots used and shifts entries back on erasing, so that no slot is
// ever left marked as deleted.
class WindowTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The record number of `id`; kNone where it has none.
    template <typename IdOf>
    std::uint32_t Find(std::uint32_t id, const IdOf& idOf) const {
        if (slots_.empty() || id == 0) return kNone;
        for (std::size_t i = Home(id);; i = Next(i)) {
            if (slots_[i] == kNone) return kNone;
            if (idOf(slots_[i]) == id) return slots_[i];
        }
    }
    // `id` must not be in the table yet, and not be 0; `idOf(index)` gives it already.
    template <typename IdOf>
    void Insert(std::uint32_t id, std::uint32_t index, const IdOf& idOf) {
        if ((size_ + 1) * 4 > slots_.size() * 3) Grow(idOf);
        std::size_t i = Home(id);
        while (slots_[i] != kNone) i = Next(i);
        slots_[i] = index;
        ++size_;
    }
    template <typename IdOf>
    void Erase(std::uint32_t id, const IdOf& idOf) {
        if (slots_.empty() || id == 0) return;
        std::size_t i = Home(id);
        while (slots_[i] == kNone || idOf(slots_[i]) != id) {
            if (slots_[i] == kNone) return;
            i = Next(i);
        }
        // Entries after the hole that would no longer be found move back into it.
        for (std::size_t j = Next(i); slots_[j] != kNone; j = Next(j)) {
            const std::size_t home = Home(idOf(slots_[j]));
            // Whether j's home lies cyclically in (i, j]: then it stays.
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = kNone;
        --size_;
    }
    std::size_t Size() const { return size_; }
    std::size_t BytesHeld() const { return slots_.capacity() * sizeof(std::uint32_t); }

private:
    std::size_t Home(std::uint32_t id) const {
        // Ids of one client run in sequence: Fibonacci hashing spreads them over the table.
        return static_cast<std::size_t>((id * 0x9E3779B9u) >> (32 - bits_));
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }
    template <typename IdOf>
    void Grow(const IdOf& idOf) {
        std::vector<std::uint32_t> old = std::move(slots_);
        bits_ = old.empty() ? 4 : bits_ + 1;
        slots_.assign(std::size_t{1} << bits_, kNone);
        size_ = 0;
        for (const std::uint32_t index : old)
            if (index != kNone) Insert(idOf(index), index, idOf);
    }

    std::vector<std::uint32_t> slots_;  // a power of two of them, or none
    std::size_t size_ = 0;
    int bits_ = 0;
};

}  // namespace winops
