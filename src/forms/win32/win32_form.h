// One window of the Win32 forms: a fixed-size top-level window built from its layout, and its controls.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "forms/win32/disabled_windows.h"
#include "forms/win32/gdi_handles.h"
#include "forms/waiting_label_texts.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

class ChildWindow;
class Win32Label;
class Win32Toolkit;

class Win32Form final : public Form {
public:
    Win32Form(Win32Toolkit& toolkit, const FormLayout& layout);
    ~Win32Form() override;
    Win32Form(const Win32Form&) = delete;
    Win32Form& operator=(const Win32Form&) = delete;

    std::string_view Name() const override { return name_; }
    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view caption) override;
    void SetIcon(const Picture& icon) override;
    int Left() const override;
    int Top() const override;
    int Width() const override;
    int Height() const override;
    void Move(int left, int top) override;
    void Show(bool modal) override;
    bool IsShown() const override;
    void Unload() override;
    bool IsLoaded() const override { return window_ != nullptr; }
    std::int32_t WindowHandle() const override { return HandleToLong(window_); }
    void Refresh() override;
    void OnMouseMove(std::function<void(const MouseArgs&)> handler) override { mouseMove_ = std::move(handler); }
    void OnMouseUp(std::function<void(const MouseArgs&)> handler) override { mouseUp_ = std::move(handler); }
    void OnKeyDown(std::function<void(KeyArgs&)> handler) override { keyDown_ = std::move(handler); }
    void OnDesktopChange(std::function<void()> handler) override { desktopChange_ = std::move(handler); }

    Label& label(std::string_view name) override;
    CommandButton& button(std::string_view name) override;
    TextBox& textBox(std::string_view name) override;
    ImageBox& image(std::string_view name) override;
    Outline& outline(std::string_view name) override;

    // The top-level window (null once unloaded) and a control's window, for tests and the capture.
    HWND Window() const { return window_; }
    HWND ControlWindow(std::string_view name) const;
    Win32Toolkit& toolkit() const { return toolkit_; }

    // Twips and pixels at the DPI of the form's window.
    int Dpi() const;
    int ToPixels(int twips) const;
    int ToTwips(int pixels) const;

    // One handler of the form running: the labels' texts set meanwhile wait for the outermost to
    // return (forms/waiting_label_texts.h), or until the message loop next waits.
    class HandlerScope {
    public:
        explicit HandlerScope(Win32Form& form) : scope_(form.texts_) {}

    private:
        WaitingLabelTexts::Scope scope_;
    };
    void LabelTextChanged(Win32Label& label);
    void BeforeWait() { texts_.ShowAll(); }

    // A move and a release at `screen` (device pixels), `button` by MouseArgs' codes. A release
    // that the form's capture brings goes to the label beneath, where it has a mouse-up handler.
    void DeliverMouseMove(POINT screen, int button, int shift);
    void DeliverMouseUp(POINT screen, int button, int shift, bool captured);
    MouseArgs ArgsAt(HWND over, POINT screen, int button, int shift) const;
    // The form's look at a key pressed in its window, before the control with the focus; true
    // when the handler has kept the key from it.
    bool PreviewKey(WPARAM virtualKey);
    // Called by the toolkit for a desktop change it posted.
    void DeliverDesktopChange();
    // Enter or Esc: presses the default or the cancel button, if it takes input.
    bool PressRole(bool cancel);
    // The label's tooltip; an empty text takes it away.
    void SetToolTip(HWND label, const std::wstring& text);

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Entry {
        Kind kind;
        std::unique_ptr<Control> control;
        ChildWindow* child;  // the same object
    };
    Entry& Find(std::string_view name, Kind kind);
    ChildWindow* ChildOf(HWND window) const;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void MakeControls(const FormLayout& layout);
    void Destroyed();
    void FocusFirst();

    Win32Toolkit& toolkit_;
    std::string name_;
    std::string caption_;
    HWND window_ = nullptr;  // destroyed by Unload, or with the form
    OwnedBrush back_;
    OwnedIcon icon_;
    HWND toolTips_ = nullptr;  // owned by the form's window, which takes it along
    HWND focus_ = nullptr;     // the control that had the focus when the form was last active
    std::optional<DisabledWindows> modalOver_;
    bool modal_ = false;
    // Lets a modal Show tell, once its loop returns, whether the form still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::function<void(const MouseArgs&)> mouseMove_;
    std::function<void(const MouseArgs&)> mouseUp_;
    std::function<void(KeyArgs&)> keyDown_;
    std::function<void()> desktopChange_;
    std::vector<Entry> controls_;
    WaitingLabelTexts texts_;
};

}  // namespace forms::win32
