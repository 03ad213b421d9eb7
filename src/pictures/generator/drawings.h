// The program's pictures, drawn in code: the About picture, the icon and the outline pictures.
#pragma once

#include <string_view>

#include "canvas.h"

namespace pictures::generator {

// The standard 16-colour palette, in its usual order.
enum Vga16 {
    kBlack, kMaroon, kDarkGreen, kOlive, kNavy, kPurple, kTeal, kSilver,
    kGrey, kRed, kLime, kYellow, kBlue, kMagenta, kAqua, kWhite
};

// 274 x 182, 8 bits per pixel; the version and the year of release go into its text.
Canvas AboutPicture(std::string_view version, int year);
Canvas ProgramIcon();     // 32 x 32, 16 colours, background kMagenta (transparent)
Canvas PlusPicture();     // 13 x 13 each, 16 colours, on white
Canvas MinusPicture();
Canvas LeafPicture();
Canvas OpenFolderPicture();
Canvas ClosedFolderPicture();

}  // namespace pictures::generator
