// The Win32 forms' controls: label, button, text box and image box, each over its child window.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/control_state.h"
#include "forms/waiting_label_texts.h"
#include "forms/forms.h"
#include "forms/win32/control_accessible.h"
#include "forms/win32/gdi_handles.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

class Win32Form;

// 0x00BBGGRR, a system colour by the system's own value.
COLORREF ToColorRef(Colour colour);

// What the form asks of each of its controls' child windows.
class ChildWindow {
public:
    virtual ~ChildWindow() = default;
    virtual HWND Hwnd() const = 0;
    // The window is gone; the control keeps its state.
    virtual void Detach() = 0;
    // A WM_COMMAND notification from the window.
    virtual void Command(WORD) {}
    // The brush of the window's background for WM_CTLCOLORSTATIC; null for the default.
    virtual HBRUSH Colours(HDC) { return nullptr; }
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    // Brings the window up to date with the control's state now (Refresh).
    virtual void Flush() {}
};

// A control's state (see ControlState) shown on its child window, which may go before the control.
template <class State>
class Win32Control : public State, public ChildWindow {
public:
    Win32Control(const ControlLayout& layout, HWND window) : State(layout), window_(window) {}
    HWND Hwnd() const override { return window_; }
    void Detach() override { window_ = nullptr; }

protected:
    void ShowVisible() override {
        if (window_) ShowWindow(window_, this->Visible() ? SW_SHOWNA : SW_HIDE);
    }
    void ShowEnabled() override {
        if (window_) EnableWindow(window_, this->Enabled() ? TRUE : FALSE);
    }

    HWND window_;
};

// A STATIC that shows its text as it is (SS_NOPREFIX), on its back colour. Its mouse messages
// come to it (SS_NOTIFY); those it has no handler for go on to the form. A screen reader reads it
// as a static text named by its text shown and described by its tooltip's, and hears each change.
class Win32Label final : public Win32Control<LabelState>, public WaitingLabel, private AccessibleSource {
public:
    Win32Label(Win32Form& form, const ControlLayout& layout, HWND window);
    ~Win32Label() override;
    Win32Label(const Win32Label&) = delete;
    Win32Label& operator=(const Win32Label&) = delete;

    // The release of `button` (MouseArgs' code) at `screen` (device pixels).
    void RaiseMouseUp(POINT screen, int button, int shift);
    // Shows the text kept, if the window shows another.
    void ApplyText() override;
    HBRUSH Colours(HDC dc) override;
    void Detach() override;

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    void Unhook();
    void ShowText() override;
    void ShowBackColor() override;
    void ShowToolTip() override;

    // What a screen reader reads; the press action releases the left button in the label's middle.
    AccessibleRole Role() const override { return RoleOf(Kind::Label); }
    std::wstring AccessibleName() const override;
    std::wstring AccessibleDescription() const override;
    bool OffersPress() const override;
    void Press() override;

    Win32Form& form_;
    OwnedBrush brush_;
    ControlAccessible accessible_;  // last: it goes first
};

// A screen reader reads it as a push button named by its text, whose press action clicks it.
class Win32Button final : public Win32Control<ButtonState>, private AccessibleSource {
public:
    Win32Button(Win32Form& form, const ControlLayout& layout, HWND window);
    void Command(WORD code) override;
    void Detach() override;

private:
    void ShowText() override;
    void RunHandler(const std::function<void()>& handler) override;

    AccessibleRole Role() const override { return RoleOf(Kind::CommandButton); }
    std::wstring AccessibleName() const override;
    std::wstring AccessibleDescription() const override { return {}; }
    bool OffersPress() const override;
    void Press() override { RunClick(); }

    Win32Form& form_;
    ControlAccessible accessible_;  // last: it goes first
};

// An EDIT; its change handler runs once for each text set, and for each edit the user makes.
class Win32TextBox final : public Win32Control<TextBoxState> {
public:
    Win32TextBox(Win32Form& form, const ControlLayout& layout, HWND window);
    void Command(WORD code) override;

private:
    void ShowText() override;
    void RunHandler(const std::function<void()>& handler) override;

    Win32Form& form_;
    bool setting_ = false;  // EN_CHANGE of our own SetWindowTextW
};

// A STATIC showing a bitmap: the picture blended onto the button face, at its own size scaled
// with the DPI.
class Win32ImageBox final : public Win32Control<ImageBoxState> {
public:
    Win32ImageBox(Win32Form& form, const ControlLayout& layout, HWND window);
    void SetPicture(const Picture& picture) override;
    HBRUSH Colours(HDC dc) override;

private:
    Win32Form& form_;
    OwnedBitmap bitmap_;
    OwnedBrush face_;
};

}  // namespace forms::win32
