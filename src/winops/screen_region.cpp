// A set of screen pixels held as rectangles that never overlap: intersected, cut and measured.
#include "winops/screen_region.h"

#include <algorithm>
#include <utility>

namespace winops {
namespace {

// The runs of one band: [left, right) pairs from left to right, never touching.
using Spans = std::vector<std::pair<int, int>>;

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The runs that the rectangles cover across the whole of the band [top, bottom).
Spans CoveredSpans(const std::vector<Rect>& rects, int top, int bottom) {
    Spans spans;
    for (const Rect& r : rects)
        if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    std::sort(spans.begin(), spans.end());
    Spans merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, span.second);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

Spans IntersectSpans(const Spans& a, const Spans& b) {
    Spans out;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int left = std::max(a[i].first, b[j].first);
        const int right = std::min(a[i].second, b[j].second);
        if (left < right) out.emplace_back(left, right);
        // The run that ends first can meet nothing further on.
        if (a[i].second < b[j].second) {
            ++i;
        } else {
            ++j;
        }
    }
    return out;
}

Spans SubtractSpans(const Spans& a, const Spans& b) {
    Spans out;
    std::size_t j = 0;
    for (auto [left, right] : a) {
        while (j < b.size() && b[j].second <= left) ++j;
        for (std::size_t k = j; k < b.size() && b[k].first < right; ++k) {
            if (b[k].first > left) out.emplace_back(left, b[k].first);
            left = std::max(left, b[k].second);
            if (left >= right) break;
        }
        if (left < right) out.emplace_back(left, right);
    }
    return out;
}

// Writes bands from the top down, making one band of two that touch and have the same runs.
class BandWriter {
public:
    void Add(int top, int bottom, Spans spans) {
        if (!spans.empty() && spans == lastSpans_ && lastBottom_ == top) {
            for (std::size_t k = rects_.size() - spans.size(); k < rects_.size(); ++k) rects_[k].bottom = bottom;
        } else {
            for (const auto& [left, right] : spans) rects_.push_back({left, top, right, bottom});
        }
        lastSpans_ = std::move(spans);
        lastBottom_ = bottom;
    }
    std::vector<Rect> Take() { return std::move(rects_); }

private:
    std::vector<Rect> rects_;
    Spans lastSpans_;
    int lastBottom_ = 0;
};

// The band edges of both sets, from the top down, each once.
std::vector<int> Edges(const std::vector<Rect>& a, const std::vector<Rect>& b) {
    std::vector<int> edges;
    edges.reserve(2 * (a.size() + b.size()));
    for (const auto* rects : {&a, &b})
        for (const Rect& r : *rects) {
            edges.push_back(r.top);
            edges.push_back(r.bottom);
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// Band by band, the runs that `combine` makes of the runs of `a` and `b` there. Neither needs to
// be banded or free of overlaps; the result is both.
template <typename Combine>
std::vector<Rect> Combined(const std::vector<Rect>& a, const std::vector<Rect>& b, Combine combine) {
    const std::vector<int> edges = Edges(a, b);
    BandWriter out;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k];
        const int bottom = edges[k + 1];
        out.Add(top, bottom, combine(CoveredSpans(a, top, bottom), CoveredSpans(b, top, bottom)));
    }
    return out.Take();
}

std::vector<Rect> WithoutEmpty(std::vector<Rect> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), IsEmpty), rects.end());
    return rects;
}

}  // namespace

ScreenRegion::ScreenRegion(const Rect& rect) {
    if (!IsEmpty(rect)) rects_.push_back(rect);
}

ScreenRegion::ScreenRegion(std::vector<Rect> anyRects)
    : rects_(Combined(WithoutEmpty(std::move(anyRects)), {}, [](Spans a, const Spans&) { return a; })) {}

ScreenRegion ScreenRegion::Union(const std::vector<Rect>& rects) { return ScreenRegion(rects); }

void ScreenRegion::Intersect(const Rect& rect) { Intersect(ScreenRegion(rect)); }

void ScreenRegion::Intersect(const ScreenRegion& other) { rects_ = Combined(rects_, other.rects_, IntersectSpans); }

void ScreenRegion::Subtract(const Rect& rect) { Subtract(ScreenRegion(rect)); }

void ScreenRegion::Subtract(const ScreenRegion& other) {
    if (other.Empty() || Empty()) return;
    rects_ = Combined(rects_, other.rects_, SubtractSpans);
}

void ScreenRegion::Translate(int dx, int dy) {
    for (Rect& r : rects_) r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

std::int64_t ScreenRegion::Area() const {
    std::int64_t area = 0;
    for (const Rect& r : rects_)
        area += static_cast<std::int64_t>(r.right - r.left) * static_cast<std::int64_t>(r.bottom - r.top);
    return area;
}

bool ScreenRegion::Contains(int x, int y) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

Rect ScreenRegion::Bounds() const {
    if (rects_.empty()) return {};
    Rect box = rects_.front();
    for (const Rect& r : rects_) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

}  // namespace winops
