// The program's pictures, built into the program: the About picture, the icon, the outline pictures.
#pragma once

#include "forms/picture.h"

namespace pictures {

forms::Picture AboutPicture();  // 274 x 182, opaque
forms::Picture ProgramIcon();   // 32 x 32, its background transparent
forms::OutlinePictures OutlinePictures();  // five pictures of 13 x 13, opaque

}  // namespace pictures
