// The Win32 toolkit: loading forms, the message loop with the dialog keys, and the twips conversion.
#include "forms/win32/win32_toolkit.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "forms/win32/win32_form.h"

namespace forms::win32 {
namespace {

// The stored layouts were made for the system's dialog font at 8 points.
constexpr int kFontPoints = 8;

// Takes the face from the system's message font but sets its own size. A negative height means
// character height without internal leading: 8 points at 96 DPI give -11, at 144 DPI -16. If the
// query fails, the zeroed LOGFONTW leaves the face to the system.
OwnedFont DialogFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) font = metrics.lfMessageFont;
    font.lfHeight = -MulDiv(kFontPoints, dpi, 72);
    font.lfWidth = 0;
    return OwnedFont(CreateFontIndirectW(&font));
}

// The message that carries a posted desktop change to the toolkit's message window.
constexpr UINT kDesktopChangeMessage = WM_APP + 1;

}  // namespace

// messageWindow_ must be declared before clipboard_, which takes its handle during construction.
Win32Toolkit::Win32Toolkit()
    : formClass_(L"FensterlotForm", Win32Form::WindowProcedure),
      messageWindow_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr)),
      screen_(*this),
      clipboard_(messageWindow_.get()),
      font_(DialogFont(Dpi())) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
}

Win32Toolkit::~Win32Toolkit() = default;

// The caller owns the form while forms_ keeps a bare pointer, which Forget must remove before the
// form is gone.
std::unique_ptr<Form> Win32Toolkit::Load(const FormLayout& layout) {
    auto form = std::make_unique<Win32Form>(*this, layout);
    forms_.push_back(form.get());
    return form;
}

int Win32Toolkit::Run() {
    quitting_ = false;
    while (LoadedCount() > 0 && HandleNextMessage()) {
    }
    quitting_ = false;
    return 0;
}

bool Win32Toolkit::HandleNextMessage() {
    if (quitting_) return false;
    // What the handlers left waiting is shown before the loop waits.
    const std::vector<Win32Form*> forms = forms_;
    // Walks a copy, so that a change to forms_ during BeforeWait does not upset the iteration.
    for (Win32Form* form : forms) form->BeforeWait();
    MSG message{};
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loops.
    if (got <= 0) {
        quitting_ = true;
        return false;
    }
    Handle(message);
    return true;
}

void Win32Toolkit::HandlePendingMessages() {
    MSG message{};
    while (!quitting_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW removes WM_QUIT like any other message, so it must be recorded in quitting_
        // or the loops outside would go on waiting.
        if (message.message == WM_QUIT) {
            quitting_ = true;
            break;
        }
        Handle(message);
    }
    const std::vector<Win32Form*> forms = forms_;
    for (Win32Form* form : forms) form->BeforeWait();
}

void Win32Toolkit::PostDesktopChange() {
    if (desktopChangePosted_) return;
    desktopChangePosted_ = PostMessageW(messageWindow_.get(), kDesktopChangeMessage, 0, 0) != 0;
}

void Win32Toolkit::Handle(MSG& message) {
    if (message.hwnd == messageWindow_.get() && message.message == kDesktopChangeMessage) {
        desktopChangePosted_ = false;
        // A handler may unload a form, or drop one: each is looked for again before its turn.
        const std::vector<Win32Form*> forms = forms_;
        for (Win32Form* form : forms)
            if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) form->DeliverDesktopChange();
        return;
    }
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    Win32Form* form = root ? FindByHandle(HandleToLong(root)) : nullptr;
    if (form && (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
        form->PreviewKey(message.wParam))
        return;
    if (form && IsWindow(root) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int Win32Toolkit::Dpi() const {
    const UINT dpi = GetDpiForSystem();
    return dpi > 0 ? static_cast<int>(dpi) : static_cast<int>(kStandardDpi);
}

int Win32Toolkit::ToTwips(int pixels) const {
    // With 1440 twips to the inch, 100 pixels are 1500 twips at 96 DPI and 1000 at 144.
    return static_cast<int>(std::lround(pixels * double{kTwipsPerInch} / Dpi()));
}

Win32Form* Win32Toolkit::FindByHandle(std::int32_t handle) const {
    if (handle == 0) return nullptr;
    for (Win32Form* form : forms_)
        if (form->IsLoaded() && form->WindowHandle() == handle) return form;
    return nullptr;
}

int Win32Toolkit::LoadedCount() const {
    return static_cast<int>(std::count_if(forms_.begin(), forms_.end(), [](Win32Form* f) { return f->IsLoaded(); }));
}

// Windows that are already disabled are left out.
std::vector<HWND> Win32Toolkit::OtherEnabledForms(const Win32Form& form) const {
    std::vector<HWND> windows;
    for (Win32Form* other : forms_) {
        if (other == &form || !other->IsLoaded()) continue;
        HWND window = other->Window();
        if (window && IsWindowEnabled(window)) windows.push_back(window);
    }
    return windows;
}

void Win32Toolkit::Forget(Win32Form& form) { std::erase(forms_, &form); }

}  // namespace forms::win32
