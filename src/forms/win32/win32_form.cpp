// The Win32 forms' windows: the top-level window built from a layout, where it stands, where its events go.
#include "forms/win32/win32_form.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "forms/control_lookup.h"
#include "forms/control_state.h"
#include "forms/win32/captured_pointer.h"
#include "forms/win32/input_codes.h"
#include "forms/win32/picture_bitmaps.h"
#include "forms/win32/text_conversion.h"
#include "forms/win32/win32_controls.h"
#include "forms/win32/win32_outline.h"
#include "forms/win32/win32_toolkit.h"

namespace forms::win32 {
namespace {

// A caption and the system menu with its close command, at a fixed size; a window has a
// minimise box too, a dialog a dialog's frame and no box. Tab and the arrow keys move among the
// controls as in a dialog.
DWORD StyleOf(Frame frame) {
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    return frame == Frame::Dialog ? style : style | WS_MINIMIZEBOX;
}
DWORD ExStyleOf(Frame frame) {
    return frame == Frame::Dialog ? WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME : WS_EX_CONTROLPARENT;
}
// The controls' identifiers start above IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;

// A label's text is one line: a left-aligned one is cut off at the right edge rather than broken
// at a blank into lines that the label has no room for (a path with a blank in it, say).
DWORD AlignStyle(Align align) {
    switch (align) {
        case Align::Right: return SS_RIGHT;
        case Align::Centre: return SS_CENTER;
        case Align::Left: break;
    }
    return SS_LEFTNOWORDWRAP;
}

// What differs between the kinds of child window; MakeControls adds the styles they have in
// common.
struct ChildClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

ChildClass ClassOf(const ControlLayout& control) {
    switch (control.kind) {
        case Kind::Label:
            // Without SS_NOTIFY a STATIC is transparent to the mouse: moves and releases would go
            // straight to the form, and the label's subclass would not see them.
            return {L"STATIC", SS_NOPREFIX | SS_NOTIFY | AlignStyle(control.align) | (control.border ? WS_BORDER : 0u), 0};
        case Kind::CommandButton:
            return {L"BUTTON", WS_TABSTOP | static_cast<DWORD>(control.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
        case Kind::TextBox: return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case Kind::ImageBox: return {L"STATIC", SS_BITMAP, 0};
        case Kind::Outline:
            // With LBS_NODATA the list box stores no items, only their number, which requires a
            // fixed owner-drawn list. The rows are painted when WM_DRAWITEM reaches the control's
            // DrawItem.
            return {L"LISTBOX",
                    WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOINTEGRALHEIGHT |
                        LBS_NOTIFY,
                    WS_EX_CLIENTEDGE};
    }
    return {L"STATIC", 0, 0};
}

// These are the kinds that ClassOf gives WS_TABSTOP; the two have to agree, since MakeControls
// puts these windows in tab order ahead of the rest.
bool TakesFocus(Kind kind) { return kind == Kind::CommandButton || kind == Kind::TextBox || kind == Kind::Outline; }

POINT ScreenPoint(HWND window, LPARAM lParam) {
    // The macros keep the sign, which matters for points left of or above the client area: a low
    // word of 0xFFFB is -5, where LOWORD would give 65531.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    return point;
}

int KeysShift(WPARAM keys) {
    return (keys & MK_SHIFT ? MouseArgs::kShiftKey : 0) | (keys & MK_CONTROL ? MouseArgs::kCtrlKey : 0) |
           ((GetKeyState(VK_MENU) & 0x8000) ? MouseArgs::kAltKey : 0);
}

}  // namespace

Win32Form::Win32Form(Win32Toolkit& toolkit, const FormLayout& layout)
    : toolkit_(toolkit), name_(layout.name), caption_(layout.caption),
      back_(CreateSolidBrush(ToColorRef(layout.back))) {
    const int dpi = toolkit.Dpi();
    const DWORD style = StyleOf(layout.frame), exStyle = ExStyleOf(layout.frame);
    RECT outer{0, 0, TwipsToPixels(layout.insideWidth, dpi), TwipsToPixels(layout.insideHeight, dpi)};
    AdjustWindowRectExForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
    CreateWindowExW(exStyle, toolkit.FormClass().Name(), Wide(caption_).c_str(), style, CW_USEDEFAULT,
                    CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                    toolkit.FormClass().Instance(), this);
    if (!window_) {
        std::fprintf(stderr, "forms: the window of %s cannot be made (error %lu)\n", name_.c_str(), GetLastError());
        std::abort();
    }
    MakeControls(layout);
}

Win32Form::~Win32Form() {
    // Comes before the controls are cleared, because WM_DESTROY calls Detach on each of them. The
    // alive_ token goes with the members afterwards, which tells a modal Show still waiting
    // further out that the form is gone.
    Unload();
    controls_.clear();
    toolkit_.Forget(*this);
}

void Win32Form::MakeControls(const FormLayout& layout) {
    // The order of the child windows is the order of Tab and of lying above each other: first
    // the controls that take the focus, by their tab index, then the others with the later ones
    // of the layout above the earlier ones. The buttons thus lie above everything.
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& control : layout.controls)
        if (TakesFocus(control.kind)) order.push_back(&control);
    std::stable_sort(order.begin(), order.end(),
                     [](const ControlLayout* a, const ControlLayout* b) { return a->tabIndex < b->tabIndex; });
    for (auto control = layout.controls.rbegin(); control != layout.controls.rend(); ++control)
        if (!TakesFocus(control->kind)) order.push_back(&*control);

    const int dpi = Dpi();
    int id = kFirstControlId;
    for (const ControlLayout* control : order) {
        const ChildClass made = ClassOf(*control);
        const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | made.style | (control->visible ? WS_VISIBLE : 0u) |
                            (control->enabled ? 0u : WS_DISABLED);
        const PixelRect place = ControlPixels(layout, *control, dpi);
        HWND child = CreateWindowExW(made.exStyle, made.name, L"", style, place.left, place.top, place.width,
                                     place.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)),
                                     toolkit_.FormClass().Instance(), nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(toolkit_.Font()), FALSE);
        Entry entry{control->kind, nullptr, nullptr};
        switch (control->kind) {
            case Kind::Label: {
                auto label = std::make_unique<Win32Label>(*this, *control, child);
                entry.child = label.get();
                entry.control = std::move(label);
                break;
            }
            case Kind::CommandButton: {
                auto button = std::make_unique<Win32Button>(*this, *control, child);
                entry.child = button.get();
                entry.control = std::move(button);
                break;
            }
            case Kind::TextBox: {
                auto text = std::make_unique<Win32TextBox>(*this, *control, child);
                entry.child = text.get();
                entry.control = std::move(text);
                break;
            }
            case Kind::ImageBox: {
                auto image = std::make_unique<Win32ImageBox>(*this, *control, child);
                entry.child = image.get();
                entry.control = std::move(image);
                break;
            }
            case Kind::Outline: {
                auto outline = std::make_unique<Win32Outline>(*this, *control, child);
                entry.child = outline.get();
                entry.control = std::move(outline);
                break;
            }
        }
        controls_.push_back(std::move(entry));
    }
}

LRESULT CALLBACK Win32Form::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that Windows sends before this one, such as WM_GETMINMAXINFO, find no form stored
    // and take the default path below.
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->window_ = window;
    }
    auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // After WM_DESTROY the form has set window_ to null but is still stored with the window until
    // WM_NCDESTROY; this comparison sends what comes in between to the default procedure.
    if (!form || form->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return form->Handle(message, wParam, lParam);
}

LRESULT Win32Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        // The default would destroy the window straight away; Unload first lets the forms disabled
        // by a modal Show take input again.
        case WM_CLOSE: Unload(); return 0;
        case WM_DESTROY: Destroyed(); return 0;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, back_.get());
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            if (ChildWindow* child = ChildOf(reinterpret_cast<HWND>(lParam)))
                if (HBRUSH brush = child->Colours(reinterpret_cast<HDC>(wParam)))
                    return reinterpret_cast<LRESULT>(brush);
            break;
        case WM_COMMAND:
            // For a control's notification lParam is its window. For the dialog keys it is null,
            // because no control has the identifier IDOK or IDCANCEL, and they pass on to the role
            // checks below.
            if (ChildWindow* child = ChildOf(reinterpret_cast<HWND>(lParam))) {
                child->Command(HIWORD(wParam));
                return 0;
            }
            // The dialog keys: Esc sends IDCANCEL, Enter IDOK where no default button answers.
            if (LOWORD(wParam) == IDCANCEL) PressRole(true);
            if (LOWORD(wParam) == IDOK) PressRole(false);
            return 0;
        // The dialog keys ask this when Enter is pressed. With a visible default button the answer
        // holds its identifier, 100 if it was made first; 0 makes them send IDOK instead.
        case DM_GETDEFID:
            for (const Entry& entry : controls_) {
                if (entry.kind != Kind::CommandButton) continue;
                const auto& button = static_cast<const Win32Button&>(*entry.control);
                if (button.IsDefault() && button.Visible())
                    return MAKELRESULT(GetDlgCtrlID(button.Hwnd()), DC_HASDEFID);
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (ChildWindow* child = ChildOf(item.hwndItem)) child->DrawItem(item);
            return TRUE;
        }
        case WM_MOUSEMOVE: DeliverMouseMove(ScreenPoint(window, lParam), ButtonOfKeys(wParam), KeysShift(wParam)); return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            DeliverMouseUp(ScreenPoint(window, lParam), ButtonOfMessage(message), KeysShift(wParam), false);
            return 0;
        // The two captured messages carry screen positions already, so nothing is converted. Their
        // wParam has no mouse key flags: Shift, Ctrl and Alt come from ShiftState, a move counts
        // as one with the left button, and a release names its button by virtual key.
        case kCapturedMove:
            DeliverMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, MouseArgs::kLeftButton, ShiftState());
            return 0;
        case kCapturedRelease:
            DeliverMouseUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, ButtonOfVirtualKey(wParam), ShiftState(), true);
            return 0;
        case WM_SETCURSOR:
            // Controls pass this message to their parent before they set a cursor of their own, so
            // a cursor set on the screen object covers them too, and TRUE stops them from
            // replacing it. Without one the default applies.
            if (HCURSOR cursor = toolkit_.screen().Cursor()) {
                SetCursor(cursor);
                return TRUE;
            }
            break;
        case WM_ACTIVATE:
            // On deactivation the focus is still where the user left it, so it can be noted here.
            // On activation it goes back there only if that control still exists and is enabled
            // and visible, as it may have changed in between.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(window, focus)) focus_ = focus;
            } else if (focus_ && IsWindow(focus_) && IsChild(window, focus_) && IsWindowEnabled(focus_) &&
                       IsWindowVisible(focus_)) {
                SetFocus(focus_);
            } else {
                FocusFirst();
            }
            // The default handling would give the focus to the form's window itself and undo the
            // choice made above.
            return 0;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Form::Destroyed() {
    window_ = nullptr;
    toolTips_ = nullptr;
    focus_ = nullptr;
    texts_.Forget();
    for (Entry& entry : controls_) entry.child->Detach();
}

void Win32Form::FocusFirst() {
    // Starting from no control, this finds the first tab stop that is visible and enabled, which
    // is the one with the lowest tab index thanks to the order in MakeControls.
    if (HWND first = GetNextDlgTabItem(window_, nullptr, FALSE)) SetFocus(first);
}

int Win32Form::Dpi() const {
    // Once the window is gone the toolkit's DPI stands in, so that conversions still work on an
    // unloaded form.
    const UINT dpi = window_ ? GetDpiForWindow(window_) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : toolkit_.Dpi();
}

int Win32Form::ToPixels(int twips) const { return TwipsToPixels(twips, Dpi()); }

int Win32Form::ToTwips(int pixels) const {
    // Computed in floating point and rounded to the nearest twip: at 168 dpi, 3 pixels are 25.7
    // twips and give 26, where whole-number division would give 25.
    return static_cast<int>(std::lround(pixels * double{kTwipsPerInch} / Dpi()));
}

void Win32Form::SetCaption(std::string_view caption) {
    caption_ = caption;
    if (window_) SetWindowTextW(window_, Wide(caption_).c_str());
}

void Win32Form::SetIcon(const Picture& icon) {
    if (!window_) return;
    OwnedIcon made = IconOf(icon);
    // The window keeps the handle and not a copy, so icon_ must own the icon while it is in use.
    // The old one is released only after both sizes point to the new one.
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made.get()));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made.get()));
    icon_ = std::move(made);  // the one before is no longer in use
}

namespace {
// An empty rectangle for a null window makes position and size read 0 after Unload.
RECT OuterOf(HWND window) {
    RECT outer{};
    if (window) GetWindowRect(window, &outer);
    return outer;
}
}  // namespace

int Win32Form::Left() const { return ToTwips(OuterOf(window_).left); }
int Win32Form::Top() const { return ToTwips(OuterOf(window_).top); }
// Measured over the whole window with its frame and caption, so it is more than the layout's
// insideWidth.
int Win32Form::Width() const {
    const RECT outer = OuterOf(window_);
    return ToTwips(outer.right - outer.left);
}
int Win32Form::Height() const {
    const RECT outer = OuterOf(window_);
    return ToTwips(outer.bottom - outer.top);
}

void Win32Form::Move(int left, int top) {
    if (!window_) return;
    SetWindowPos(window_, nullptr, ToPixels(left), ToPixels(top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Show(bool modal) {
    if (!window_) return;
    // The other forms are disabled before this one appears, and only by the outermost modal Show;
    // a nested call leaves the existing list alone.
    if (modal && !modal_) modalOver_.emplace(toolkit_.OtherEnabledForms(*this));
    ShowWindow(window_, SW_SHOW);
    if (modal) SetForegroundWindow(window_);
    if (!modal || modal_) return;  // a modal Show of this form further out waits already
    modal_ = true;
    // Any message may run a handler that deletes this form. The weak pointer is a local, so it can
    // be asked without touching the object, and the loop has to ask it before it looks at window_.
    const std::weak_ptr<int> alive = alive_;
    while (!alive.expired() && window_ && toolkit_.HandleNextMessage()) {
    }
    if (alive.expired()) return;  // its owner has dropped the form meanwhile
    modal_ = false;
    // Unload has usually done this already; here it covers a loop that ended because
    // HandleNextMessage returned false, with the window still open.
    modalOver_.reset();
}

bool Win32Form::IsShown() const { return window_ && IsWindowVisible(window_); }

void Win32Form::Unload() {
    // Makes a second call do nothing, as when the destructor runs after the user has closed the
    // window.
    if (!window_) return;
    // The other forms take input again before this window goes, so that one of them is activated.
    modalOver_.reset();
    DestroyWindow(window_);  // WM_DESTROY detaches the controls
    window_ = nullptr;
}

void Win32Form::Refresh() {
    texts_.ShowAll();
    if (!window_) return;
    for (Entry& entry : controls_) entry.child->Flush();
    if (!IsWindowVisible(window_)) return;
    RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

void Win32Form::LabelTextChanged(Win32Label& label) { texts_.Changed(label); }

Win32Form::Entry& Win32Form::Find(std::string_view name, Kind kind) { return FindControl(controls_, name_, name, kind); }

// The casts in these accessors rest on MakeControls pairing each Kind with one class; a new kind
// needs a case there as well as an accessor.
Label& Win32Form::label(std::string_view name) { return static_cast<Label&>(*Find(name, Kind::Label).control); }
CommandButton& Win32Form::button(std::string_view name) {
    return static_cast<CommandButton&>(*Find(name, Kind::CommandButton).control);
}
TextBox& Win32Form::textBox(std::string_view name) {
    return static_cast<TextBox&>(*Find(name, Kind::TextBox).control);
}
ImageBox& Win32Form::image(std::string_view name) {
    return static_cast<ImageBox&>(*Find(name, Kind::ImageBox).control);
}
Outline& Win32Form::outline(std::string_view name) {
    return static_cast<Outline&>(*Find(name, Kind::Outline).control);
}

// Null means either an unknown name or a control whose window is gone.
HWND Win32Form::ControlWindow(std::string_view name) const {
    for (const Entry& entry : controls_)
        if (entry.control->Name() == name) return entry.child->Hwnd();
    return nullptr;
}

ChildWindow* Win32Form::ChildOf(HWND window) const {
    // Needed because detached controls have a null window themselves: without this test a null
    // handle would match the first of them.
    if (!window) return nullptr;
    for (const Entry& entry : controls_)
        if (entry.child->Hwnd() == window) return entry.child;
    return nullptr;
}

MouseArgs Win32Form::ArgsAt(HWND over, POINT screen, int button, int shift) const {
    MouseArgs args;
    args.button = button;
    args.shift = shift;
    POINT local = screen;
    // Turns the point into one relative to the client area of the given window. At 96 dpi, with
    // that area's corner at (300, 200), a release at (310, 204) gives x 150 and y 60 in twips.
    // With no window the screen position is used as it is.
    if (over) ScreenToClient(over, &local);
    args.x = ToTwips(local.x);
    args.y = ToTwips(local.y);
    return args;
}

void Win32Form::DeliverMouseMove(POINT screen, int button, int shift) {
    if (!window_) return;
    const PointerEventPosition::Scope scope(toolkit_.EventPositions(), screen);
    const HandlerScope handler(*this);
    Invoke(mouseMove_, ArgsAt(window_, screen, button, shift));
}

void Win32Form::DeliverMouseUp(POINT screen, int button, int shift, bool captured) {
    if (!window_) return;
    // An uncaptured release skips the search: the window under the pointer got it, and a label
    // with a handler has dealt with it in its own subclass.
    if (captured) {
        // The capture brings every release here: one over a label with a handler is the label's.
        // The controls lie in the order of their windows, the one above first.
        for (Entry& entry : controls_) {
            if (entry.kind != Kind::Label) continue;
            auto& label = static_cast<Win32Label&>(*entry.control);
            // A label that is hidden, disabled or without a handler lets the release through to
            // what lies beneath, in the end to the form.
            if (!label.HasMouseUp() || !label.Visible() || !label.Enabled() || !label.Hwnd()) continue;
            RECT rect{};
            GetWindowRect(label.Hwnd(), &rect);
            if (!PtInRect(&rect, screen)) continue;
            label.RaiseMouseUp(screen, button, shift);
            // The label's handler takes the place of the form's; only one of them runs for a
            // release.
            return;
        }
    }
    const PointerEventPosition::Scope scope(toolkit_.EventPositions(), screen);
    const HandlerScope handler(*this);
    Invoke(mouseUp_, ArgsAt(window_, screen, button, shift));
}

bool Win32Form::PreviewKey(WPARAM virtualKey) {
    if (!window_ || !keyDown_) return false;
    std::optional<KeyArgs> args = KeyArgsOf(virtualKey);
    if (!args) return false;
    const HandlerScope handler(*this);
    // Invoke cannot be used here, since it passes its arguments as const and this handler has to
    // be able to change them: setting keyCode to 0 keeps the key from the focused control.
    auto copy = keyDown_;  // a handler may replace itself
    copy(*args);
    return args->keyCode == 0;
}

void Win32Form::DeliverDesktopChange() {
    if (!window_ || !desktopChange_) return;
    const HandlerScope handler(*this);
    auto copy = desktopChange_;  // a handler may replace itself
    copy();
}

bool Win32Form::PressRole(bool cancel) { return window_ && PressRoleButton(controls_, cancel); }

void Win32Form::SetToolTip(HWND label, const std::wstring& text) {
    if (!window_ || !label) return;
    // Taking away a tooltip needs no tooltip window, so none is made for it.
    if (!toolTips_ && text.empty()) return;
    if (!toolTips_) {
        // Plain text: no & prefixes taken out. The form's window owns it and takes it along.
        toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                    toolkit_.FormClass().Instance(), nullptr);
        if (!toolTips_) return;
    }
    TTTOOLINFOW tool{};
    // The size without the structure's last reserved field; older versions of the common controls
    // reject the full size, and the tool would not be added.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // The tool is named by its window instead of by a number and a rectangle, and the tooltip
    // subclasses that window to follow the mouse over it.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(label);
    // Removing first makes a changed text a plain replacement, without a second tool for the same
    // label. For a label that has none yet this does nothing.
    SendMessageW(toolTips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (text.empty()) return;
    std::wstring copy = text;  // the tooltip keeps its own copy
    tool.lpszText = copy.data();
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace forms::win32
