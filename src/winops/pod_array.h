// An array of plain records that grows in place where it can: realloc, not a copy beside the old one.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace winops {

// For a store of many small records or bytes: std::vector grows by allocating anew and copying,
// so for a moment the old and the new block are both there, three times what is kept. realloc
// grows a large block by moving its pages (mremap), never holding both. T must be trivially
// copyable; its new elements are zeroed.
template <typename T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(PodArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    PodArray& operator=(PodArray&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    PodArray(const PodArray&) = delete;
    PodArray& operator=(const PodArray&) = delete;
    ~PodArray() { std::free(data_); }

    std::size_t size() const { return size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    // `count` more elements, zeroed; the first of them.
    T* Grow(std::size_t count) {
        if (size_ + count > capacity_) {
            std::size_t capacity = capacity_ < 16 ? 16 : capacity_ + capacity_ / 2;
            if (capacity < size_ + count) capacity = size_ + count;
            void* grown = std::realloc(data_, capacity * sizeof(T));
            if (grown == nullptr) throw std::bad_alloc();
            data_ = static_cast<T*>(grown);
            capacity_ = capacity;
        }
        T* added = data_ + size_;
        std::memset(static_cast<void*>(added), 0, count * sizeof(T));
        size_ += count;
        return added;
    }
    void Append(const T* values, std::size_t count) {
        if (count != 0) std::memcpy(static_cast<void*>(Grow(count)), values, count * sizeof(T));
    }

    // Drops the first `count` elements; the rest move to the front.
    void EraseFront(std::size_t count) {
        if (count == 0) return;
        std::memmove(static_cast<void*>(data_), data_ + count, (size_ - count) * sizeof(T));
        size_ -= count;
    }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace winops
