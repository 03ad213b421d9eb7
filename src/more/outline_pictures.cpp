// Where the browser's outline gets its five pictures: the ones built into the program.
#include "more/outline_pictures.h"

#include "pictures/pictures.h"

namespace more {

void GiveOutlinePictures(forms::Outline& list1) { list1.SetPictures(pictures::OutlinePictures()); }

}  // namespace more
