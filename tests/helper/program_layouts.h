// The program's three windows, by a short name each, with their stored layouts: what each toolkit's layout tests build.
#pragma once

#include "forms/layout.h"
#include "intro/intro_layout.h"
#include "more/form2_layout.h"
#include "wndpeek/form1_layout.h"

namespace fensterlot::testing {

struct ProgramWindow {
    const char* name;  // names the test case
    const forms::FormLayout& (*layout)();
};

inline constexpr ProgramWindow kProgramWindows[] = {
    {"about", &intro::IntroLayout},
    {"main", &wndpeek::Form1Layout},
    {"browser", &more::Form2Layout},
};

}  // namespace fensterlot::testing
