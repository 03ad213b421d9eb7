// The forms' pictures as GDI objects: a bitmap blended onto a background, and an icon.
#pragma once

#include "forms/picture.h"
#include "forms/win32/gdi_handles.h"

namespace forms::win32 {

// The picture at `width` x `height` pixels (scaled by the nearest pixel), each pixel blended by
// its alpha onto `background` (0x00BBGGRR); an opaque 32-bit bitmap.
OwnedBitmap BlendedBitmap(const Picture& picture, COLORREF background, int width, int height);

// The picture as an icon, its alpha kept; null for an empty picture.
OwnedIcon IconOf(const Picture& picture);

}  // namespace forms::win32
