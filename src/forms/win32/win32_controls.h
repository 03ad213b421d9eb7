// The Win32 forms' controls: label, button, text box and image box, each over its child window.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "forms/forms.h"
#include "forms/win32/control_accessible.h"
#include "forms/win32/gdi_handles.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

class Win32Form;

// Runs a copy of the handler, so that a handler that replaces itself does not destroy what runs.
template <class F, class... Args>
void Invoke(const F& handler, const Args&... args) {
    if (!handler) return;
    F copy = handler;
    copy(args...);
}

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

// Name, visibility and enabled state, kept here so that they answer after the window is gone.
template <class Base>
class Win32Control : public Base, public ChildWindow {
public:
    Win32Control(const ControlLayout& layout, HWND window)
        : name_(layout.name), visible_(layout.visible), enabled_(layout.enabled), window_(window) {}
    std::string_view Name() const override { return name_; }
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override {
        visible_ = visible;
        if (window_) ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
    }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        if (window_) EnableWindow(window_, enabled ? TRUE : FALSE);
    }
    HWND Hwnd() const override { return window_; }
    void Detach() override { window_ = nullptr; }

protected:
    std::string name_;
    bool visible_;
    bool enabled_;
    HWND window_;
};

// A STATIC that shows its text as it is (SS_NOPREFIX), on its back colour. Its mouse messages
// come to it (SS_NOTIFY); those it has no handler for go on to the form. A screen reader reads it
// as a static text named by its text shown and described by its tooltip's, and hears each change.
class Win32Label final : public Win32Control<Label>, private AccessibleSource {
public:
    Win32Label(Win32Form& form, const ControlLayout& layout, HWND window);
    ~Win32Label() override;
    Win32Label(const Win32Label&) = delete;
    Win32Label& operator=(const Win32Label&) = delete;

    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    Colour BackColor() const override { return back_; }
    void SetBackColor(Colour colour) override;
    void OnChange(std::function<void()> handler) override { change_ = std::move(handler); }
    void OnMouseUp(std::function<void(const MouseArgs&)> handler) override { mouseUp_ = std::move(handler); }
    std::string ToolTipText() const override { return toolTip_; }
    void SetToolTipText(std::string_view text) override;

    bool HasMouseUp() const { return static_cast<bool>(mouseUp_); }
    // The release of `button` (MouseArgs' code) at `screen` (device pixels).
    void RaiseMouseUp(POINT screen, int button, int shift);
    // Shows the text kept, if the window shows another.
    void ApplyText();
    HBRUSH Colours(HDC dc) override;
    void Detach() override;

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    void Unhook();

    // What a screen reader reads; the press action releases the left button in the label's middle.
    AccessibleRole Role() const override { return RoleOf(Kind::Label); }
    std::wstring AccessibleName() const override;
    std::wstring AccessibleDescription() const override;
    bool OffersPress() const override;
    void Press() override;

    Win32Form& form_;
    std::string text_;
    std::string toolTip_;
    Colour back_;
    OwnedBrush brush_;
    std::function<void()> change_;
    std::function<void(const MouseArgs&)> mouseUp_;
    ControlAccessible accessible_;  // last: it goes first
};

// A screen reader reads it as a push button named by its text, whose press action clicks it.
class Win32Button final : public Win32Control<CommandButton>, private AccessibleSource {
public:
    Win32Button(Win32Form& form, const ControlLayout& layout, HWND window);
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    void SetValue(bool pressed) override {
        if (pressed) RunClick();
    }
    void OnClick(std::function<void()> handler) override { click_ = std::move(handler); }

    bool IsDefault() const { return isDefault_; }
    bool IsCancel() const { return isCancel_; }
    void RunClick();
    void Command(WORD code) override;
    void Detach() override;

private:
    AccessibleRole Role() const override { return RoleOf(Kind::CommandButton); }
    std::wstring AccessibleName() const override;
    std::wstring AccessibleDescription() const override { return {}; }
    bool OffersPress() const override;
    void Press() override { RunClick(); }

    Win32Form& form_;
    std::string text_;
    bool isDefault_;
    bool isCancel_;
    std::function<void()> click_;
    ControlAccessible accessible_;  // last: it goes first
};

// An EDIT; its change handler runs once for each text set, and for each edit the user makes.
class Win32TextBox final : public Win32Control<TextBox> {
public:
    Win32TextBox(Win32Form& form, const ControlLayout& layout, HWND window);
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    void OnChange(std::function<void()> handler) override { change_ = std::move(handler); }
    void Command(WORD code) override;

private:
    Win32Form& form_;
    std::string text_;
    bool setting_ = false;  // EN_CHANGE of our own SetWindowTextW
    std::function<void()> change_;
};

// A STATIC showing a bitmap: the picture blended onto the button face, at its own size scaled
// with the DPI.
class Win32ImageBox final : public Win32Control<ImageBox> {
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
