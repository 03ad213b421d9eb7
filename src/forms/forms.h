// The forms runtime the three windows are written against: windows, their controls, the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "forms/layout.h"
#include "forms/picture.h"

namespace forms {

// The arguments that come with a mouse event, as the runtime delivers them. Of these the windows
// read only the keys held: Shift held while the main window follows the pointer picks a
// program's top-level window in place of the deepest window there. The position is not read:
// where the pointer is, the window system tells.
struct MouseArgs {
    // The runtime's codes: one button, and the keys held as a sum of bits.
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 2;
    static constexpr int kMiddleButton = 4;
    static constexpr int kShiftKey = 1;
    static constexpr int kCtrlKey = 2;
    static constexpr int kAltKey = 4;

    int button = kLeftButton;
    int shift = 0;
    int x = 0;  // twips, in the control
    int y = 0;
};

// The arguments of a key-down event: the key by the runtime's key codes (a letter or digit by its
// upper-case character, 'C' for the C key, whatever the shift state) and the keys held, as for
// the mouse. A handler that sets keyCode to 0 keeps the key from the control that has the focus.
struct KeyArgs {
    static constexpr int kShiftKey = MouseArgs::kShiftKey;
    static constexpr int kCtrlKey = MouseArgs::kCtrlKey;
    static constexpr int kAltKey = MouseArgs::kAltKey;

    int keyCode = 0;
    int shift = 0;
};

// A rectangle of the screen in twips, from the screen's top-left corner.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// Pointer shapes by the runtime's codes.
enum class Pointer { Default = 0, Hourglass = 11 };

class Control {
public:
    virtual ~Control() = default;
    virtual std::string_view Name() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// A label shows its text as plain text, never as markup.
class Label : public Control {
public:
    virtual std::string Text() const = 0;
    // Runs the change handler at once, inside this call.
    virtual void SetText(std::string_view text) = 0;
    virtual Colour BackColor() const = 0;
    virtual void SetBackColor(Colour colour) = 0;
    virtual void OnChange(std::function<void()> handler) = 0;
    virtual void OnMouseUp(std::function<void(const MouseArgs&)> handler) = 0;
    // The text shown while the pointer rests on the label, plain text as the label's own; empty
    // for none.
    virtual std::string ToolTipText() const = 0;
    virtual void SetToolTipText(std::string_view text) = 0;
};

class CommandButton : public Control {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    // Setting the value to true presses the button: its click handler runs inside this call.
    virtual void SetValue(bool pressed) = 0;
    virtual void OnClick(std::function<void()> handler) = 0;
};

class TextBox : public Control {
public:
    virtual std::string Text() const = 0;
    // Runs the change handler at once, inside this call.
    virtual void SetText(std::string_view text) = 0;
    virtual void OnChange(std::function<void()> handler) = 0;
};

// Shows a picture at its own size.
class ImageBox : public Control {
public:
    virtual void SetPicture(const Picture& picture) = 0;
};

// A tree list of one-line items, each with a depth and an expanded state, addressed by index from 0.
class Outline : public Control {
public:
    virtual void Clear() = 0;
    virtual void AddItem(std::string_view text) = 0;  // appended at the end
    virtual int ListCount() const = 0;
    virtual std::string List(int index) const = 0;
    virtual int ListIndex() const = 0;  // the selected item, -1 for none
    virtual void SetListIndex(int index) = 0;
    virtual int Indent(int index) const = 0;
    virtual void SetIndent(int index, int depth) = 0;
    virtual bool Expanded(int index) const = 0;
    virtual void SetExpanded(int index, bool expanded) = 0;
    virtual void SetPictures(const OutlinePictures& pictures) = 0;
};

// One loaded window, built from its layout. Destroying the object destroys the window.
class Form {
public:
    virtual ~Form() = default;
    virtual std::string_view Name() const = 0;

    virtual std::string Caption() const = 0;
    virtual void SetCaption(std::string_view caption) = 0;
    virtual void SetIcon(const Picture& icon) = 0;

    // The outer rectangle, frame included, in twips.
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Move(int left, int top) = 0;  // the size stays

    // Shows the window. A modal show returns when the window has been unloaded, and meanwhile no
    // other window of the program takes input.
    virtual void Show(bool modal) = 0;
    virtual bool IsShown() const = 0;
    // Closes the window at once: it leaves the screen and takes no more events, and a modal Show
    // of it returns. The window system's close command (the frame's close button) does the same.
    // The object stays until its owner drops it (see FormSlot), so a handler may unload its own window.
    virtual void Unload() = 0;
    virtual bool IsLoaded() const = 0;

    // The window system's handle of the window, as winops names windows.
    virtual std::int32_t WindowHandle() const = 0;

    // Paints what is waiting to be painted now, and waits until the window system has it.
    virtual void Refresh() = 0;

    // Mouse events of the window itself. While the window holds the capture every movement
    // anywhere on the screen arrives as its mouse-move and every release as its mouse-up, except
    // a release over a label that has a mouse-up handler, which arrives as that label's.
    virtual void OnMouseMove(std::function<void(const MouseArgs&)> handler) = 0;
    virtual void OnMouseUp(std::function<void(const MouseArgs&)> handler) = 0;
    // A key pressed while the window has the focus. The form sees it before the control that
    // has the focus, whichever that is; see KeyArgs for keeping the key from the control.
    virtual void OnKeyDown(std::function<void(KeyArgs&)> handler) = 0;
    // The desktop changed under the program's windows (Toolkit::PostDesktopChange).
    virtual void OnDesktopChange(std::function<void()> handler) = 0;

    // The controls, by their layout names. Asking for a name that the layout lacks, or for a
    // control of another kind, is a programming error (it aborts).
    virtual Label& label(std::string_view name) = 0;
    virtual CommandButton& button(std::string_view name) = 0;
    virtual TextBox& textBox(std::string_view name) = 0;
    virtual ImageBox& image(std::string_view name) = 0;
    virtual Outline& outline(std::string_view name) = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual int Width() const = 0;   // twips
    virtual int Height() const = 0;  // twips
    // The work area: the part of the screen where windows go, without the room that panels and
    // task bars keep for themselves; the whole screen where none does.
    virtual ScreenArea WorkArea() const = 0;
    virtual Pointer MousePointer() const = 0;
    virtual void SetMousePointer(Pointer pointer) = 0;
};

// The window system's clipboard, shared with every other program.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts a text (UTF-8) on the clipboard, in place of what it held; other programs can paste
    // it while this program runs.
    virtual void SetText(std::string_view text) = 0;
};

// Makes windows from layouts and runs the event loop.
class Toolkit {
public:
    virtual ~Toolkit() = default;
    // Builds a window from its layout; it is loaded but not shown.
    virtual std::unique_ptr<Form> Load(const FormLayout& layout) = 0;
    virtual Screen& screen() = 0;
    virtual Clipboard& clipboard() = 0;
    // Delivers events until no loaded window remains, then gives the exit code 0.
    virtual int Run() = 0;
    // Delivers a desktop-change event to every loaded window that has a handler for it, from the
    // event loop, once the handler running now has ended; posts made before it is delivered come
    // as one event. What changed is the window system's to tell (winops::WindowSystem).
    virtual void PostDesktopChange() = 0;
};

}  // namespace forms
