// One browser line per window: "Classname:…/Caption:…/HWND:…", appended to the outline at a depth.
#pragma once

#include <string>
#include <string_view>

#include "forms/forms.h"
#include "winops/window_system.h"

namespace more {

// What a line shows for the text of a window without one.
inline constexpr std::string_view kNoCaption = "(none)";

// The line of one window: "Classname:" and the class name, "/Caption:" and the first
// `textCount` characters of `windowText` (or kNoCaption when the count is 0 or less), "/HWND:" and
// the handle's text (" 500", "-200"). Nothing in the class name or text is quoted or replaced.
std::string WindowLine(std::string_view className, std::string_view windowText, int textCount,
                       winops::Hwnd hwnd);

// Asks for the window's class name and text (each into a buffer of 255 blanks, told 255),
// appends its line at the end of `list1`, selects it and gives it the depth `Level`.
void AddWindowLine(winops::WindowSystem& ws, forms::Outline& list1, int Level, winops::Hwnd hwnd);

}  // namespace more
