// The main window's fixed values: how the outline is drawn and the start field's colours.
#pragma once

#include <cstdint>

#include "forms/layout.h"
#include "winops/records.h"

namespace wndpeek {

// The outline: a solid pen this many device pixels wide, inverting what it covers, with a hollow
// brush so that the inside of the window stays untouched.
inline constexpr int kFramePenWidth = 3;
inline constexpr int kFrameDrawMode = winops::R2_NOT;
inline constexpr int kFramePenStyle = winops::PS_SOLID;
inline constexpr std::uint32_t kFramePenColour = 0;  // black; no part under R2_NOT
inline constexpr int kFrameBrush = winops::NULL_BRUSH;

// The start field's background (0x00BBGGRR): green while idle, red during inspection mode.
inline constexpr forms::Colour kIdleColour = 0x0000FF00;
inline constexpr forms::Colour kInspectingColour = 0x000000FF;

}  // namespace wndpeek
