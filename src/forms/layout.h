// Stored window layouts as data: each control's kind, text, place and state, in twips.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

namespace forms {

// 0x00BBGGRR, red in the lowest byte. A system colour carries the high bit, as the forms runtime
// marks them, and its index among the system's colours in the lowest byte.
using Colour = std::uint32_t;
inline constexpr Colour kSystemColourBit = 0x80000000;

// The system colours' indices that the forms know.
enum class SystemColour : std::uint8_t { Window = 0x05, WindowText = 0x08, ButtonFace = 0x0F, ButtonText = 0x12 };

inline constexpr Colour ToColour(SystemColour index) { return kSystemColourBit | static_cast<Colour>(index); }
inline constexpr bool IsSystemColour(Colour colour) { return (colour & kSystemColourBit) != 0; }
inline constexpr SystemColour SystemColourOf(Colour colour) { return static_cast<SystemColour>(colour & 0xFF); }

inline constexpr Colour kButtonFace = ToColour(SystemColour::ButtonFace);

// A twip is a twentieth of a point: 1440 to the inch, 15 to the pixel at the standard logical
// resolution of 96 dots per inch.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr double kStandardDpi = 96.0;
inline constexpr int kTwipsPerPixel = 15;
static_assert(kTwipsPerPixel * kStandardDpi == kTwipsPerInch);

enum class Kind { Label, CommandButton, TextBox, ImageBox, Outline };
enum class Align { Left, Right, Centre };

struct ControlLayout {
    std::string_view name;
    Kind kind;
    std::string_view text;  // caption of a label or button, contents of a text box
    int left, top, width, height;  // twips, from the top-left corner of the inside area
    Align align = Align::Left;
    Colour back = kButtonFace;
    bool border = false;
    bool visible = true;
    bool enabled = true;
    bool isDefault = false;  // Enter presses it
    bool isCancel = false;   // Esc presses it
    int tabIndex = 0;        // focus order among the controls that take the focus
};

// The frame around a form's window; neither can be resized. A window's frame has a minimise
// command beside the close command; a dialog's frame (the About window's) has only the close
// command.
enum class Frame { Window, Dialog };

struct FormLayout {
    std::string_view name;
    std::string_view caption;
    int insideWidth, insideHeight;  // twips
    Colour back = kButtonFace;
    std::span<const ControlLayout> controls;
    Frame frame = Frame::Window;
};

// Twips to pixels at `dotsPerInch` logical dots per inch (96 gives 15 twips a pixel), rounded.
inline constexpr int TwipsToPixels(int twips, double dotsPerInch = kStandardDpi) {
    const double pixels = twips * dotsPerInch / kTwipsPerInch;
    return static_cast<int>(pixels < 0 ? pixels - 0.5 : pixels + 0.5);
}

struct PixelRect {
    int left, top, width, height;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A control's place in pixels at `dotsPerInch`, cut to its form's inside area. A child window
// shows nothing outside its parent's inside area, but the rectangle it reports would reach past
// the parent's frame (the start field, laid out wider and lower than the main window's inside, by
// up to several pixels at high DPI): the control ends where the inside area ends.
inline constexpr PixelRect ControlPixels(const FormLayout& form, const ControlLayout& control,
                                         double dotsPerInch = kStandardDpi) {
    const int left = TwipsToPixels(control.left, dotsPerInch);
    const int top = TwipsToPixels(control.top, dotsPerInch);
    const int right = left + TwipsToPixels(control.width, dotsPerInch);
    const int bottom = top + TwipsToPixels(control.height, dotsPerInch);
    const int insideRight = TwipsToPixels(form.insideWidth, dotsPerInch);
    const int insideBottom = TwipsToPixels(form.insideHeight, dotsPerInch);
    return {left, top, std::max(0, std::min(right, insideRight) - left),
            std::max(0, std::min(bottom, insideBottom) - top)};
}

}  // namespace forms
