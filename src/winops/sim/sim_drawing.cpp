// The simulated desktop's drawing: the pixel screen, device contexts, pens and stock objects.
#include "winops/sim/sim_desktop.h"

#include <algorithm>
#include <utility>

#include "winops/frame_ring.h"

namespace winops::sim {
namespace {

// Stock objects by GetStockObject's index; NULL_BRUSH is in records.h. Indices up to 16 name
// stock objects (the fonts and the palette among them), though only pens and brushes draw.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int kStockCount = 17;

// Stock objects have handles of their own, above those of contexts and pens.
constexpr Hgdiobj kStockBase = 0x4000;

// Screen pixels are 0x00RRGGBB: these bits hold the colour, and R2_NOT flips all of them.
constexpr std::uint32_t kColourBits = 0xFFFFFF;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// Multiplying by 2^32 divided by the golden ratio spreads neighbouring indices far apart.
constexpr std::size_t kSpreadFactor = 2654435761u;

bool IsStock(Hgdiobj object) { return object >= kStockBase && object < kStockBase + kStockCount; }

bool IsStockPen(Hgdiobj object) {
    return IsStock(object) && object - kStockBase >= WHITE_PEN && object - kStockBase <= NULL_PEN;
}

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

std::uint32_t ColourRefToRgb(std::uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The colour of a solid stock brush (0x00RRGGBB); none for the hollow brush and for pens.
bool StockBrushColour(int index, std::uint32_t& rgb) {
    switch (index) {
        case WHITE_BRUSH: rgb = kWhite; return true;
        case LTGRAY_BRUSH: rgb = 0xC0C0C0; return true;
        case GRAY_BRUSH: rgb = 0x808080; return true;
        case DKGRAY_BRUSH: rgb = 0x404040; return true;
        case BLACK_BRUSH: rgb = kBlack; return true;
        default: return false;
    }
}

}  // namespace

// --- The screen ---

std::uint32_t SimDesktop::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void SimDesktop::SetPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = rgb & kColourBits;
}

void SimDesktop::PaintDistinctPattern() {
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = static_cast<std::uint32_t>((i * kSpreadFactor) & kColourBits);
}

ResourceCounts SimDesktop::Resources() const {
    return {static_cast<int>(dcs_.size()), dcsObtained_, static_cast<int>(pens_.size()), pensCreated_};
}

// --- Contexts, pens and stock objects ---

Hdc SimDesktop::GetWindowDC(Hwnd hwnd) {
    Count("GetWindowDC");
    DeviceContext dc;
    dc.hwnd = hwnd;
    const Rect screen{0, 0, width_, height_};
    if (const Window* window = Find(hwnd)) {
        dc.originX = window->facts.rect.left;
        dc.originY = window->facts.rect.top;
        dc.clip = Intersect(window->facts.rect, screen);
    } else {
        dc.clip = screen;  // no window: the context of the whole screen
    }
    dc.pen = kStockBase + BLACK_PEN;
    dc.brush = kStockBase + WHITE_BRUSH;
    const Hdc handle = nextDc_++;
    dcs_.emplace(handle, dc);
    ++dcsObtained_;
    return handle;
}

int SimDesktop::ReleaseDC(Hwnd hwnd, Hdc dc) {
    Count("ReleaseDC");
    auto it = dcs_.find(dc);
    if (it == dcs_.end() || it->second.hwnd != hwnd) return 0;
    dcs_.erase(it);
    return 1;
}

int SimDesktop::SetROP2(Hdc dc, int mode) {
    Count("SetROP2");
    auto it = dcs_.find(dc);
    if (it == dcs_.end()) return 0;
    return std::exchange(it->second.mode, mode);
}

Hpen SimDesktop::CreatePen(int style, int width, std::uint32_t colour) {
    Count("CreatePen");
    const Hpen handle = nextPen_++;
    pens_.emplace(handle, Pen{style, width, colour});
    ++pensCreated_;
    return handle;
}

Hgdiobj SimDesktop::GetStockObject(int object) {
    Count("GetStockObject");
    return object >= 0 && object < kStockCount ? kStockBase + object : 0;
}

Hgdiobj SimDesktop::SelectObject(Hdc dc, Hgdiobj object) {
    Count("SelectObject");
    auto it = dcs_.find(dc);
    if (it == dcs_.end()) return 0;
    const bool stockPen = IsStockPen(object);
    const bool stockBrush = IsStock(object) && !stockPen;
    if (pens_.contains(object) || stockPen) return std::exchange(it->second.pen, object);
    if (stockBrush) return std::exchange(it->second.brush, object);
    return 0;
}

bool SimDesktop::DeleteObject(Hgdiobj object) {
    Count("DeleteObject");
    if (IsStock(object)) return true;  // stock objects belong to the system and stay
    auto it = pens_.find(object);
    if (it == pens_.end()) return false;
    // A pen still selected into an open context cannot be deleted.
    for (const auto& [handle, dc] : dcs_)
        if (dc.pen == object) return false;
    pens_.erase(it);
    return true;
}

// --- Drawing ---

void SimDesktop::Paint(const DeviceContext& dc, const Rect& dcRect, std::uint32_t rgb) {
    const Rect area = Intersect({dcRect.left + dc.originX, dcRect.top + dc.originY,
                                 dcRect.right + dc.originX, dcRect.bottom + dc.originY},
                                dc.clip);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            SetPixel(x, y, dc.mode == R2_NOT ? Pixel(x, y) ^ kColourBits : rgb);
}

bool SimDesktop::Rectangle(Hdc dcHandle, int left, int top, int right, int bottom) {
    Count("Rectangle");
    auto it = dcs_.find(dcHandle);
    if (it == dcs_.end()) return false;
    const DeviceContext& dc = it->second;

    int penWidth = 1;
    std::uint32_t penRgb = kBlack;
    bool drawsOutline = true;
    if (auto pen = pens_.find(dc.pen); pen != pens_.end()) {
        penWidth = std::max(pen->second.width, 1);
        penRgb = ColourRefToRgb(pen->second.colour);
    } else {
        const int index = dc.pen - kStockBase;
        drawsOutline = index != NULL_PEN;
        penRgb = index == WHITE_PEN ? kWhite : kBlack;
    }

    // Each covered pixel is drawn once: the ring first, then the inside it leaves.
    const int clipWidth = dc.clip.right - dc.originX;
    const int clipHeight = dc.clip.bottom - dc.originY;
    Rect inside{left, top, right, bottom};
    if (drawsOutline) {
        for (const Rect& part : FrameRing(left, top, right, bottom, penWidth, clipWidth, clipHeight))
            Paint(dc, part, penRgb);
        const int half = penWidth / 2;
        inside = {left + half + 1, top + half + 1, right - 1 - half, bottom - 1 - half};
    }
    if (dc.mode == R2_NOT && drawsOutline) {
        // The second inversion takes the outline away.
        if (!outlines_.erase(dc.hwnd)) {
            const Window* window = Find(dc.hwnd);
            outlines_[dc.hwnd] = window ? window->facts.rect : Rect{};
        }
    }
    std::uint32_t brushRgb = 0;
    if (StockBrushColour(dc.brush - kStockBase, brushRgb) && inside.right > inside.left &&
        inside.bottom > inside.top)
        Paint(dc, inside, brushRgb);
    return true;
}

bool SimDesktop::OutlineOutdated(Hwnd hwnd) {
    Count("OutlineOutdated");
    const auto outline = outlines_.find(hwnd);
    if (outline == outlines_.end()) return false;
    const Window* window = Find(hwnd);
    if (!window || window->facts.rect != outline->second) return true;
    // Hidden, or below a hidden ancestor.
    for (const Window* w = window; w; w = Find(w->parent))
        if (!w->facts.visible) return true;
    return false;
}

}  // namespace winops::sim
