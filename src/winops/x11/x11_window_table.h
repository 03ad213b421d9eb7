// A table from window ids to record numbers: open addressing, linear probing, eight bytes a slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace winops::x11 {

// X window ids are never 0, so 0 marks a free slot. The table keeps at most three quarters of its
// slots used and shifts entries back on erasing, so that no slot is ever left marked as deleted.
class WindowTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The record number of `id`; kNone where it has none.
    std::uint32_t Find(std::uint32_t id) const;
    // `id` must not be in the table yet, and not be 0.
    void Insert(std::uint32_t id, std::uint32_t index);
    void Erase(std::uint32_t id);
    std::size_t Size() const { return size_; }
    std::size_t BytesHeld() const { return slots_.capacity() * sizeof(Slot); }

private:
    struct Slot {
        std::uint32_t id = 0;
        std::uint32_t index = 0;
    };
    std::size_t Home(std::uint32_t id) const;
    void Grow();

    std::vector<Slot> slots_;  // a power of two of them, or none
    std::size_t size_ = 0;
    int bits_ = 0;
};

}  // namespace winops::x11
