// The window system's handle types, records and fixed values, as the windows pass them around.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace winops {

// A window handle is the platform's window id held as a signed 32-bit integer; 0 means no window.
// The simulated desktop hands out 16-bit values sign-extended (0xFF38 is -200 there); an X11 id is
// always positive and is never cut to 16 bits, since that would name another window.
using Hwnd = std::int32_t;
using Htask = std::int32_t;    // the owning task (on X11: the process id); 0 means none
using Hdc = std::int32_t;      // a device context obtained by GetWindowDC; 0 means none
using Hgdiobj = std::int32_t;  // a pen or a brush; 0 means none
using Hpen = Hgdiobj;

// A window's outer rectangle in screen coordinates; right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Whether a window is shown: not mapped, mapped below an ancestor that is not, or mapped all the
// way up to the screen.
enum class MapState : std::uint8_t { Unmapped, Unviewable, Viewable };

// What GetWindowAttributes tells of a window besides its class and text.
struct WindowAttributes {
    Rect outer;  // as GetWindowRect gives it: border included, screen coordinates
    int borderWidth = 0;
    MapState mapState = MapState::Unmapped;
    // The program's name for the window (X11: WM_CLASS's instance part); none where it gives none.
    std::optional<std::string> instance = std::nullopt;
    // Whether the class GetClassName gives is the window's own; false where the window names none
    // and the window system puts one of its own in its place (X11: the core class, "InputOutput"
    // or "InputOnly", for a window without WM_CLASS).
    bool ownClass = true;
    friend bool operator==(const WindowAttributes&, const WindowAttributes&) = default;
};

// The task record: the caller sets dwSize; TaskFindHandle fills the rest.
struct TaskEntry {
    std::uint32_t dwSize = 0;
    Htask hTask = 0;
    std::string szModule;  // the task's module name
};

// The module record: the caller sets dwSize; ModuleFindName fills the rest.
struct ModuleEntry {
    std::uint32_t dwSize = 0;
    std::string szModule;
    std::string szExePath;  // the program file the module was loaded from
};

inline constexpr std::uint32_t kTaskEntrySize = 40;
inline constexpr std::uint32_t kModuleEntrySize = 276;

// Drawing modes, pen styles and stock objects the windows use. A device
// context draws with R2_COPYPEN until SetROP2 changes its mode.
inline constexpr int R2_NOT = 6;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int PS_SOLID = 0;
inline constexpr int NULL_BRUSH = 5;

// The size of the query buffers the windows pass: it includes the terminating NUL, so at most
// kQueryBufferSize - 1 characters come back.
inline constexpr int kQueryBufferSize = 255;

// A screen position packed as GetMessagePos gives it: x in the low 16 bits, y in the high 16 bits,
// each a signed 16-bit value.
inline constexpr std::uint32_t MakePointValue(int x, int y) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
           static_cast<std::uint16_t>(x);
}
inline constexpr int PointX(std::uint32_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
inline constexpr int PointY(std::uint32_t value) { return static_cast<std::int16_t>(value >> 16); }

}  // namespace winops
