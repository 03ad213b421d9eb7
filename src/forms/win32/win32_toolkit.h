// The forms on plain Win32 controls: the toolkit, its one message loop, and twips at the system's DPI.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "forms/forms.h"
#include "forms/win32/com_apartment.h"
#include "forms/win32/gdi_handles.h"
#include "forms/win32/pointer_event_position.h"
#include "forms/win32/win32_clipboard.h"
#include "forms/win32/win32_screen.h"
#include "forms/win32/window_class.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

class Win32Form;

// Lives on the thread whose messages it handles, and must outlive every form it loads.
class Win32Toolkit final : public Toolkit {
public:
    Win32Toolkit();
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    std::unique_ptr<Form> Load(const FormLayout& layout) override;
    Win32Screen& screen() override { return screen_; }
    Win32Clipboard& clipboard() override { return clipboard_; }
    // Handles messages until no loaded form remains, or until WM_QUIT comes.
    int Run() override;
    // Posted to the toolkit's message window, delivered when the loop comes to it.
    void PostDesktopChange() override;

    // Twips and pixels at the system's DPI, for what has no window yet (the screen, a form's
    // outer size before it exists). A form converts at its own window's DPI.
    int Dpi() const;
    int ToPixels(int twips) const { return TwipsToPixels(twips, Dpi()); }
    int ToTwips(int pixels) const;

    // The loaded form whose window has this handle (as WindowHandle gives it); null if none.
    // The capture's input source finds the form that holds the capture by it.
    Win32Form* FindByHandle(std::int32_t handle) const;
    int LoadedCount() const;

    // The screen position (device pixels) of the pointer event whose handler runs, if one does.
    std::optional<POINT> EventPosition() const { return eventPosition_.Get(); }
    // Where the forms say which pointer event they handle (PointerEventPosition::Scope).
    PointerEventPosition& EventPositions() { return eventPosition_; }

    // Used by the forms.
    const WindowClass& FormClass() const { return formClass_; }
    HFONT Font() const { return font_.get(); }
    // Waits for one message and handles it as the loop does: the form's key preview first, then
    // the dialog keys (Tab, Enter, Esc), then the window. False once WM_QUIT has come; every
    // loop, modal ones included, then ends.
    bool HandleNextMessage();
    // Handles the messages that wait now, as the loop does, without waiting for more.
    void HandlePendingMessages();
    bool Quitting() const { return quitting_; }
    // The windows of the loaded forms other than `form` that take input now.
    std::vector<HWND> OtherEnabledForms(const Win32Form& form) const;
    void Forget(Win32Form& form);

private:
    void Handle(MSG& message);

    ComApartment apartment_;  // first in, last out: it outlives every window
    WindowClass formClass_;
    OwnedWindow messageWindow_;  // the clipboard's owner
    Win32Screen screen_;
    Win32Clipboard clipboard_;
    OwnedFont font_;
    std::vector<Win32Form*> forms_;
    PointerEventPosition eventPosition_;
    bool quitting_ = false;
    bool desktopChangePosted_ = false;
};

}  // namespace forms::win32
