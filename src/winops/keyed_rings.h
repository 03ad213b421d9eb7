// The windows of ours that show each outline, kept by the window outlined, the first shown first.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "winops/records.h"

namespace winops {

// `Ring` is a backend's set of ring windows for one outline: not copied, not moved, and asked
// with Holds(window) whether a window of the system is one of its own.
template <class Ring>
class KeyedRings {
public:
    KeyedRings() = default;
    KeyedRings(const KeyedRings&) = delete;
    KeyedRings& operator=(const KeyedRings&) = delete;
    // The last shown goes first.
    ~KeyedRings() { Clear(); }

    template <class... Args>
    void Add(Hwnd hwnd, Args&&... args) {
        rings_.emplace_back(hwnd, std::make_unique<Ring>(std::forward<Args>(args)...));
    }
    void Remove(Hwnd hwnd) {
        std::erase_if(rings_, [hwnd](const auto& ring) { return ring.first == hwnd; });
    }
    void Clear() {
        while (!rings_.empty()) rings_.pop_back();
    }
    // Whether `window` is one of the windows that show an outline.
    template <class Window>
    bool Holds(Window window) const {
        return std::any_of(rings_.begin(), rings_.end(),
                           [window](const auto& ring) { return ring.second->Holds(window); });
    }
    // The rings shown, the first shown first.
    std::vector<const Ring*> InOrder() const {
        std::vector<const Ring*> rings;
        for (const auto& [hwnd, ring] : rings_) rings.push_back(ring.get());
        return rings;
    }

private:
    std::vector<std::pair<Hwnd, std::unique_ptr<Ring>>> rings_;
};

}  // namespace winops
