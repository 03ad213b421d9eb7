// Where the browser's outline gets its five pictures.
#pragma once

#include "forms/forms.h"

namespace more {

// Gives `list1` the plus, minus, leaf, open-folder and closed-folder pictures.
void GiveOutlinePictures(forms::Outline& list1);

}  // namespace more
