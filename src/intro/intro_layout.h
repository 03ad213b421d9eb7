// The stored layout of the About window intro.
#pragma once

#include "forms/layout.h"

namespace intro {

const forms::FormLayout& IntroLayout();

}  // namespace intro
