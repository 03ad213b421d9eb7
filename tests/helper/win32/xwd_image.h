// Test-side support on Windows: the X server's own picture of its screen, from xwd's dump format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fensterlot::testing {

// A picture in the dump format of xwd (X Window Dump, version 7): a ZPixmap of a true-colour
// visual (or what xwd labels direct-colour when it joins windows of several visuals, read by its
// channel masks too) with 3 or 4 bytes a pixel, either byte order. Pixels as 0x00RRGGBB, rows from the top.
class XwdImage {
public:
    // None for anything else, or for bytes that end too early.
    static std::optional<XwdImage> Parse(const std::string& bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    std::uint32_t At(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// The whole X screen that Wine's windows show on, as /usr/bin/xwd -root gives it (run under Wine
// by its Unix path, unix_command.h); none if it cannot be had.
std::optional<XwdImage> XRootScreen();

// Where a Windows screen point lies on the X screen: the place of Wine's virtual desktop (the X
// window "Default - Wine desktop", as scripts/with-wine names it), whose top-left corner is the
// Windows screen's 0,0. None where it is not found.
struct XOffset {
    int dx = 0, dy = 0;
};
std::optional<XOffset> FindXOffset();

}  // namespace fensterlot::testing
