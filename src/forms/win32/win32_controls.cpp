// The Win32 forms' controls over their child windows, and the colour conversion they share with the form.
#include "forms/win32/win32_controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include "forms/win32/input_codes.h"
#include "forms/win32/picture_bitmaps.h"
#include "forms/win32/text_conversion.h"
#include "forms/win32/win32_form.h"
#include "forms/win32/win32_toolkit.h"

namespace forms::win32 {

// Keeps the text of labels, buttons and text boxes in the objects and mirrors it to their child
// windows, so that it can still be read once the window is gone. Input comes back along two paths:
// the form passes WM_COMMAND notifications to Command, while a label sees its mouse messages
// through a window subclass. Handlers run through Invoke and, except for a label's change handler,
// inside a HandlerScope of the form, which holds back label texts until the outermost handler
// returns. ToColorRef gives the GDI value for a label's brush and text background.
COLORREF ToColorRef(Colour colour) {
    // The forms' system colours carry the system's own indices (COLOR_BTNFACE, ...).
    if (IsSystemColour(colour)) return GetSysColor(static_cast<int>(SystemColourOf(colour)));
    // GDI reads the top byte of a COLORREF as flags, so only the three colour bytes go through:
    // 0x00C08040 is blue C0, green 80, red 40.
    return colour & 0x00FFFFFF;
}

// --- Label ---

namespace {
constexpr UINT_PTR kLabelSubclass = 1;
}  // namespace

Win32Label::Win32Label(Win32Form& form, const ControlLayout& layout, HWND window)
    : Win32Control(layout, window), form_(form), brush_(CreateSolidBrush(ToColorRef(layout.back))),
      accessible_(window, *this) {
    SetWindowTextW(window, ShownText(KeptText()).c_str());
    SetWindowSubclass(window, Subclass, kLabelSubclass, reinterpret_cast<DWORD_PTR>(this));
}

Win32Label::~Win32Label() { Unhook(); }

void Win32Label::Unhook() {
    if (window_) RemoveWindowSubclass(window_, Subclass, kLabelSubclass);
}

void Win32Label::Detach() {
    Unhook();
    accessible_.Detach();
    Win32Control::Detach();
}

void Win32Label::ShowText() { form_.LabelTextChanged(*this); }

void Win32Label::ApplyText() {
    if (!window_) return;
    const std::wstring shown = ShownText(KeptText());
    if (WindowText(window_) == shown) return;
    SetWindowTextW(window_, shown.c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void Win32Label::ShowBackColor() {
    brush_.reset(CreateSolidBrush(ToColorRef(BackColor())));
    if (window_) InvalidateRect(window_, nullptr, TRUE);
}

HBRUSH Win32Label::Colours(HDC dc) {
    SetBkColor(dc, ToColorRef(BackColor()));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    return brush_.get();
}

void Win32Label::ShowToolTip() {
    form_.SetToolTip(window_, ShownText(KeptToolTip()));
    if (window_) NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

std::wstring Win32Label::AccessibleName() const { return window_ ? WindowText(window_) : std::wstring(); }

std::wstring Win32Label::AccessibleDescription() const { return ShownText(KeptToolTip()); }

bool Win32Label::OffersPress() const {
    return window_ && form_.IsLoaded() && forms::OffersPress(HasMouseUp(), Visible(), Enabled());
}

void Win32Label::Press() {
    RECT inside{};
    GetClientRect(window_, &inside);
    POINT middle{(inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2};
    ClientToScreen(window_, &middle);
    RaiseMouseUp(middle, MouseArgs::kLeftButton, 0);
}

void Win32Label::RaiseMouseUp(POINT screen, int button, int shift) {
    const PointerEventPosition::Scope scope(form_.toolkit().EventPositions(), screen);
    const Win32Form::HandlerScope handler(form_);
    RunMouseUp(form_.ArgsAt(window_, screen, button, shift));
}

LRESULT CALLBACK Win32Label::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self) {
    auto& label = *reinterpret_cast<Win32Label*>(self);
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(window, &screen);
            // The message's key flags cover Shift and Ctrl but not Alt, which is therefore read
            // from the keyboard state; the high bit means down.
            const int shift = (wParam & MK_SHIFT ? MouseArgs::kShiftKey : 0) |
                              (wParam & MK_CONTROL ? MouseArgs::kCtrlKey : 0) |
                              ((GetKeyState(VK_MENU) & 0x8000) ? MouseArgs::kAltKey : 0);
            // What the label has no handler for is the form's, as over the form itself.
            if (message == WM_MOUSEMOVE)
                label.form_.DeliverMouseMove(screen, ButtonOfKeys(wParam), shift);
            else if (label.HasMouseUp())
                label.RaiseMouseUp(screen, ButtonOfMessage(message), shift);
            else
                label.form_.DeliverMouseUp(screen, ButtonOfMessage(message), shift, false);
            return 0;
        }
        case WM_NCDESTROY: RemoveWindowSubclass(window, Subclass, kLabelSubclass); break;
        default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// --- Button ---

Win32Button::Win32Button(Win32Form& form, const ControlLayout& layout, HWND window)
    : Win32Control(layout, window), form_(form), accessible_(window, *this) {
    SetWindowTextW(window, Wide(KeptText()).c_str());
}

void Win32Button::Detach() {
    accessible_.Detach();
    Win32Control::Detach();
}

std::wstring Win32Button::AccessibleName() const { return window_ ? WindowText(window_) : std::wstring(); }

bool Win32Button::OffersPress() const { return window_ && form_.IsLoaded() && Visible() && Enabled(); }

void Win32Button::ShowText() {
    if (window_) SetWindowTextW(window_, Wide(KeptText()).c_str());
}

void Win32Button::RunHandler(const std::function<void()>& handler) {
    const Win32Form::HandlerScope scope(form_);
    Invoke(handler);
}

void Win32Button::Command(WORD code) {
    if (code == BN_CLICKED && form_.IsLoaded()) RunClick();
}

// --- Text box ---

Win32TextBox::Win32TextBox(Win32Form& form, const ControlLayout& layout, HWND window)
    : Win32Control(layout, window), form_(form) {
    ShowText();
}

void Win32TextBox::ShowText() {
    if (!window_) return;
    // The EN_CHANGE this sends is not a change of the user's: the handler runs once, for the set.
    setting_ = true;
    SetWindowTextW(window_, Wide(KeptText()).c_str());
    setting_ = false;
}

void Win32TextBox::RunHandler(const std::function<void()>& handler) {
    const Win32Form::HandlerScope scope(form_);
    Invoke(handler);
}

void Win32TextBox::Command(WORD code) {
    if (code != EN_CHANGE || setting_ || !window_) return;
    Edited(Utf8(WindowText(window_)));
}

// --- Image box ---

Win32ImageBox::Win32ImageBox(Win32Form& form, const ControlLayout& layout, HWND window)
    : Win32Control(layout, window), form_(form), face_(CreateSolidBrush(GetSysColor(COLOR_BTNFACE))) {}

// Without a window the picture is dropped, not kept for later. Otherwise the size follows the DPI:
// 32 picture pixels become 48 screen pixels at 144 dpi.
void Win32ImageBox::SetPicture(const Picture& picture) {
    if (!window_) return;
    // One picture pixel is one pixel at 96 dpi.
    const int width = form_.ToPixels(picture.width * kTwipsPerPixel);
    const int height = form_.ToPixels(picture.height * kTwipsPerPixel);
    OwnedBitmap bitmap = BlendedBitmap(picture, GetSysColor(COLOR_BTNFACE), width, height);
    // The STATIC does not take over the bitmap, so bitmap_ has to hold it while it is shown, and
    // the old one may go only after this message.
    SendMessageW(window_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
    bitmap_ = std::move(bitmap);  // the one before is no longer shown
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH Win32ImageBox::Colours(HDC dc) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return face_.get();
}

}  // namespace forms::win32
