// One window of the Qt forms: a fixed-size top-level widget built from its layout, and its controls.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "forms/qt/form_window.h"
#include "forms/waiting_label_texts.h"

class QEventLoop;
class QMouseEvent;

namespace forms::qt {

class QtLabel;
class QtToolkit;

class QtForm final : public Form {
public:
    QtForm(QtToolkit& toolkit, const FormLayout& layout);
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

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
    bool IsLoaded() const override { return loaded_; }
    std::int32_t WindowHandle() const override;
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

    // The top-level widget (null once unloaded) and a control's widget, for tests and the capture.
    QWidget* Widget() const { return widget_.data(); }
    QWidget* ControlWidget(std::string_view name) const;
    QtToolkit& toolkit() const { return toolkit_; }

    // One handler of the form running: the labels' texts set meanwhile wait for the outermost to
    // return (forms/waiting_label_texts.h), or for the event loop's next turn.
    class HandlerScope {
    public:
        explicit HandlerScope(QtForm& form) : scope_(form.texts_) {}

    private:
        WaitingLabelTexts::Scope scope_;
    };
    // Called by a label whose text was set.
    void LabelTextChanged(QtLabel& label);

    // Called by the form's widget, and by a capture the window system receives itself. A release
    // while the form holds the capture goes to the label beneath, where it has a mouse-up handler.
    // `screen` is the event's screen position in device pixels, where Qt cannot tell it.
    void DeliverMouseMove(QMouseEvent& event, std::optional<QPoint> screen = std::nullopt);
    void DeliverMouseUp(QMouseEvent& event, std::optional<QPoint> screen = std::nullopt, bool captured = false);
    // Called by the form's key preview, before the control with the focus has the key.
    void DeliverKeyDown(KeyArgs& args);
    // Called by the toolkit for a desktop change it posted.
    void DeliverDesktopChange();
    bool PressRole(bool cancel);
    // The frame's margins once the window manager has framed the window, else none.
    QMargins Frame() const;
    MouseArgs ArgsFor(const QMouseEvent& event, const QWidget& over) const;

private:
    struct Entry {
        Kind kind;
        std::unique_ptr<Control> control;
        QWidget* widget;  // owned by the form's widget
    };
    Entry& Find(std::string_view name, Kind kind);
    // The outer rectangle in pixels: the real frame where there is one, else the frame last seen.
    QRect Outer() const;

    QtToolkit& toolkit_;
    std::string name_;
    std::string caption_;
    QPointer<FormWindow> widget_;
    bool loaded_ = true;
    QEventLoop* modalLoop_ = nullptr;
    // Lets a modal Show tell, once its loop returns, whether the form still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::function<void(const MouseArgs&)> mouseMove_;
    std::function<void(const MouseArgs&)> mouseUp_;
    std::function<void(KeyArgs&)> keyDown_;
    std::function<void()> desktopChange_;
    QObject* keyPreview_ = nullptr;  // owned by the form's widget
    std::vector<Entry> controls_;
    WaitingLabelTexts texts_;
    bool applyPosted_ = false;
    // Puts the key preview on the native window.
    void PreviewKeys();
    // Where the window system places the windows itself, asks it to put this one at placeAt_.
    void PlaceByWindowSystem();
    std::optional<QPoint> placeAt_;  // the outer top-left corner last moved to, in pixels
};

}  // namespace forms::qt
