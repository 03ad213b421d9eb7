// What the picture generator and the program agree on about the committed BMP files.
#pragma once

namespace pictures {

// The program icon is a 4-bit BMP, which has no alpha: the pixels of this palette index
// (magenta, 255/0/255, in the standard 16-colour order) are its transparent background.
inline constexpr int kIconTransparentIndex = 13;

}  // namespace pictures
