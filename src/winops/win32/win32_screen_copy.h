// A copy of the screen's pixels of one rectangle, in a 32-bit bitmap of our own, for a layered window of ours to show.
#pragma once

#include <cstddef>
#include <cstdint>

#include "winops/win32/windows_api.h"

namespace winops::win32 {

// The pixels of `r` (screen coordinates) as `screen` shows them, taken with `rop` (SRCCOPY, or
// NOTSRCCOPY for their inversion; CAPTUREBLT is added, so that layered windows are taken too), in
// a memory device context of their own. Wine's layered windows take a pixel's alpha even without
// AC_SRC_ALPHA, and an inversion turns the alpha too: MakeOpaque once the copy is complete.
class ScreenCopy {
public:
    ScreenCopy(HDC screen, const RECT& r, DWORD rop);
    ScreenCopy(const ScreenCopy&) = delete;
    ScreenCopy& operator=(const ScreenCopy&) = delete;
    ~ScreenCopy();

    // The memory context holding the copy; null where it could not be made.
    HDC dc() const { return old_ ? dc_ : nullptr; }
    // Every pixel opaque.
    void MakeOpaque();

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* pixels_ = nullptr;  // the bitmap's, 0x00RRGGBB with the alpha above
    std::size_t count_ = 0;
};

}  // namespace winops::win32
