// The state of the controls and the rules on it, kept once for every toolkit; a toolkit only shows it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "forms/forms.h"
#include "forms/layout.h"
#include "forms/run_handler.h"

namespace forms {

// Name, visibility and enabled state, kept here so that they answer after the window is gone.
// Each setter keeps the new state first, then has the toolkit show it.
template <class Base>
class ControlState : public Base {
public:
    explicit ControlState(const ControlLayout& layout)
        : name_(layout.name), visible_(layout.visible), enabled_(layout.enabled) {}

    std::string_view Name() const final { return name_; }
    bool Visible() const final { return visible_; }
    void SetVisible(bool visible) final {
        visible_ = visible;
        ShowVisible();
    }
    bool Enabled() const final { return enabled_; }
    void SetEnabled(bool enabled) final {
        enabled_ = enabled;
        ShowEnabled();
    }

protected:
    virtual void ShowVisible() = 0;
    virtual void ShowEnabled() = 0;
    // Runs one of the control's own handlers. A toolkit whose form keeps a scope around the
    // handlers it runs (the labels' texts wait in it) runs it inside that scope.
    virtual void RunHandler(const std::function<void()>& handler) { Invoke(handler); }

private:
    std::string name_;
    bool visible_;
    bool enabled_;
};

using ImageBoxState = ControlState<ImageBox>;

// A label's text, back colour, tooltip and handlers. Setting the text keeps it, has the toolkit
// show it (at once or when its form says), and runs the change handler inside the call.
class LabelState : public ControlState<Label> {
public:
    explicit LabelState(const ControlLayout& layout) : ControlState(layout), text_(layout.text), back_(layout.back) {}

    std::string Text() const final { return text_; }
    void SetText(std::string_view text) final {
        text_ = text;
        ShowText();
        RunHandler(change_);
    }
    Colour BackColor() const final { return back_; }
    void SetBackColor(Colour colour) final {
        back_ = colour;
        ShowBackColor();
    }
    void OnChange(std::function<void()> handler) final { change_ = std::move(handler); }
    void OnMouseUp(std::function<void(const MouseArgs&)> handler) final {
        mouseUp_ = std::move(handler);
        MouseUpChanged();
    }
    std::string ToolTipText() const final { return toolTip_; }
    // The same tooltip again changes nothing and shows nothing anew.
    void SetToolTipText(std::string_view text) override {
        if (text == toolTip_) return;
        toolTip_ = text;
        ShowToolTip();
    }
    bool HasMouseUp() const { return static_cast<bool>(mouseUp_); }

protected:
    const std::string& KeptText() const { return text_; }
    const std::string& KeptToolTip() const { return toolTip_; }
    // A release over the label, as the toolkit has translated it.
    void RunMouseUp(const MouseArgs& args) const { Invoke(mouseUp_, args); }

    virtual void ShowText() = 0;
    virtual void ShowBackColor() = 0;
    virtual void ShowToolTip() = 0;
    // A mouse-up handler was set or taken away (a screen reader's press action follows it).
    virtual void MouseUpChanged() {}

private:
    std::string text_;
    std::string toolTip_;
    Colour back_;
    std::function<void()> change_;
    std::function<void(const MouseArgs&)> mouseUp_;
};

// A button's caption, its default and cancel roles, and its click handler, which a press and a
// value set to true run inside the call.
class ButtonState : public ControlState<CommandButton> {
public:
    explicit ButtonState(const ControlLayout& layout)
        : ControlState(layout), text_(layout.text), isDefault_(layout.isDefault), isCancel_(layout.isCancel) {}

    std::string Text() const final { return text_; }
    void SetText(std::string_view text) final {
        text_ = text;
        ShowText();
    }
    void SetValue(bool pressed) override {
        if (pressed) RunClick();
    }
    void OnClick(std::function<void()> handler) final { click_ = std::move(handler); }

    bool IsDefault() const { return isDefault_; }
    bool IsCancel() const { return isCancel_; }
    // What a press of the button runs: the user's, Enter or Esc for its role, a screen reader's.
    void RunClick() { RunHandler(click_); }

protected:
    const std::string& KeptText() const { return text_; }
    virtual void ShowText() = 0;

private:
    std::string text_;
    bool isDefault_;
    bool isCancel_;
    std::function<void()> click_;
};

// A text box's text and change handler, which runs once for each text set, inside the call, and
// once for each edit of the user's.
class TextBoxState : public ControlState<TextBox> {
public:
    explicit TextBoxState(const ControlLayout& layout) : ControlState(layout), text_(layout.text) {}

    std::string Text() const final { return text_; }
    void SetText(std::string_view text) final {
        text_ = text;
        ShowText();
        RunHandler(change_);
    }
    void OnChange(std::function<void()> handler) final { change_ = std::move(handler); }

protected:
    const std::string& KeptText() const { return text_; }
    // The user has edited the text to `text`.
    void Edited(std::string text) {
        text_ = std::move(text);
        RunHandler(change_);
    }
    virtual void ShowText() = 0;

private:
    std::string text_;
    std::function<void()> change_;
};

// Enter or Esc in a form: presses its default or cancel button, as the form's controls are kept
// (entries with a kind and the control); false where there is none, or it takes no input.
template <class Entries>
bool PressRoleButton(Entries& entries, bool cancel) {
    for (auto& entry : entries) {
        if (entry.kind != Kind::CommandButton) continue;
        auto& button = static_cast<ButtonState&>(*entry.control);
        if (!(cancel ? button.IsCancel() : button.IsDefault())) continue;
        if (!button.Enabled() || !button.Visible()) return false;
        button.RunClick();
        return true;
    }
    return false;
}

}  // namespace forms
