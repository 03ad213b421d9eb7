// In-memory forms for tests: records every change in order and lets a test raise the user's events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control_state.h"
#include "forms/forms.h"

namespace forms::fake {

class FakeToolkit;
class FakeForm;

// One entry of the toolkit's change log. Control is empty for a change of the form itself, form
// is "Screen" for the screen, "Clipboard" for the clipboard and "Note" for a test's own marker.
struct Change {
    std::string form;
    std::string control;
    std::string property;
    std::string value;
    bool hasValue = true;  // false for an action such as Refresh, Load, Unload or Clear
    // "Form1.Label7.Text=..." ("Form1.Refresh" where there is no value).
    std::string Text() const;
};

// The frame around a form's inside area, in twips.
struct FrameSize {
    int left = 8 * kTwipsPerPixel;
    int right = 8 * kTwipsPerPixel;
    int top = 30 * kTwipsPerPixel;  // the caption bar
    int bottom = 8 * kTwipsPerPixel;
};

// A control's state (see ControlState) with every change of it logged, and its layout kept.
template <class State>
class FakeControl : public State {
public:
    FakeControl(FakeForm& form, const ControlLayout& layout);

    // The control as laid out (place in twips, alignment, border, default and cancel roles).
    const ControlLayout& Layout() const { return layout_; }
    FakeForm& form() const { return form_; }

protected:
    void ShowVisible() override;
    void ShowEnabled() override;
    void Log(std::string_view property, std::string value) const;
    void Log(std::string_view property) const;  // an action without a value

private:
    FakeForm& form_;
    ControlLayout layout_;
};

class FakeLabel final : public FakeControl<LabelState> {
public:
    FakeLabel(FakeForm& form, const ControlLayout& layout);
    // Each call is logged, the same tooltip again included.
    void SetToolTipText(std::string_view text) override;

    // A mouse button released over the label; false if the event was not delivered.
    bool RaiseMouseUp(const MouseArgs& args = {});

private:
    void ShowText() override;
    void ShowBackColor() override;
    void ShowToolTip() override {}
};

class FakeButton final : public FakeControl<ButtonState> {
public:
    FakeButton(FakeForm& form, const ControlLayout& layout);
    void SetValue(bool pressed) override;

    // The user clicks the button: its handler runs only if the button is enabled and visible and
    // its form takes input. False if the click was not delivered.
    bool Click();

private:
    void ShowText() override;
};

class FakeTextBox final : public FakeControl<TextBoxState> {
public:
    FakeTextBox(FakeForm& form, const ControlLayout& layout);

private:
    void ShowText() override;
};

class FakeImageBox final : public FakeControl<ImageBoxState> {
public:
    FakeImageBox(FakeForm& form, const ControlLayout& layout);
    void SetPicture(const Picture& picture) override;
    const Picture& CurrentPicture() const { return picture_; }

private:
    Picture picture_;
};

// Keeps its items in a list of its own, and counts the calls that name an index outside it.
class FakeOutline final : public FakeControl<ControlState<Outline>> {
public:
    struct Item {
        std::string text;
        int depth = 0;
        bool expanded = false;
    };

    FakeOutline(FakeForm& form, const ControlLayout& layout);
    void Clear() override;
    void AddItem(std::string_view text) override;
    int ListCount() const override { return static_cast<int>(items_.size()); }
    std::string List(int index) const override;
    int ListIndex() const override { return selected_; }
    void SetListIndex(int index) override;
    int Indent(int index) const override;
    void SetIndent(int index, int depth) override;
    bool Expanded(int index) const override;
    void SetExpanded(int index, bool expanded) override;
    void SetPictures(const OutlinePictures& pictures) override;

    const std::vector<Item>& Items() const { return items_; }
    const std::optional<OutlinePictures>& Pictures() const { return pictures_; }
    // Calls that named an index outside the list (they change nothing).
    int OutOfRangeCalls() const { return outOfRange_; }
    // Makes expanding the item at `index` raise an error (std::runtime_error), as an outline
    // control may for an item it cannot expand.
    void FailExpanding(int index) { failExpanding_ = index; }

private:
    bool InRange(int index) const;
    std::vector<Item> items_;
    int failExpanding_ = -1;
    int selected_ = -1;
    std::optional<OutlinePictures> pictures_;
    mutable int outOfRange_ = 0;
};

class FakeForm final : public Form {
public:
    FakeForm(FakeToolkit& toolkit, const FormLayout& layout);
    ~FakeForm() override;
    FakeForm(const FakeForm&) = delete;
    FakeForm& operator=(const FakeForm&) = delete;

    std::string_view Name() const override { return name_; }
    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view caption) override;
    void SetIcon(const Picture& icon) override;
    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override;
    int Height() const override;
    void Move(int left, int top) override;
    void Show(bool modal) override;
    bool IsShown() const override { return shown_; }
    void Unload() override;
    bool IsLoaded() const override { return loaded_; }
    std::int32_t WindowHandle() const override { return handle_; }
    void Refresh() override;
    void OnMouseMove(std::function<void(const MouseArgs&)> handler) override { mouseMove_ = std::move(handler); }
    void OnMouseUp(std::function<void(const MouseArgs&)> handler) override { mouseUp_ = std::move(handler); }
    void OnKeyDown(std::function<void(KeyArgs&)> handler) override { keyDown_ = std::move(handler); }
    void OnDesktopChange(std::function<void()> handler) override { desktopChange_ = std::move(handler); }

    // Unknown names and wrong kinds abort, printing the name.
    FakeLabel& label(std::string_view name) override;
    FakeButton& button(std::string_view name) override;
    FakeTextBox& textBox(std::string_view name) override;
    FakeImageBox& image(std::string_view name) override;
    FakeOutline& outline(std::string_view name) override;

    // What the test sets and reads.
    void SetWindowHandle(std::int32_t handle) { handle_ = handle; }
    const FormLayout& Layout() const { return layout_; }
    Colour BackColor() const { return layout_.back; }
    const std::optional<Picture>& Icon() const { return icon_; }
    bool ShownModal() const { return shown_ && modal_; }
    int ShowCount() const { return shows_; }
    int RefreshCount() const { return refreshes_; }
    FakeToolkit& toolkit() const { return toolkit_; }

    // The user's events. Each returns whether it was delivered: an unloaded form, or one that a
    // modal form blocks, takes none.
    bool RaiseMouseMove(const MouseArgs& args = {});
    bool RaiseMouseUp(const MouseArgs& args = {});
    // A key pressed while the form has the focus: the key-down handler sees `args` and may change
    // them; what it leaves is what the focused control would get (a keyCode of 0: nothing).
    bool RaiseKeyDown(KeyArgs& args);
    bool PressEnter();   // presses the default button if it is enabled and visible
    bool PressEscape();  // presses the cancel button if it is enabled and visible
    // The window system's close command (the frame's close button): unloads the form.
    bool CloseFromWindowSystem();

    // Whether the form takes input now (loaded, and not blocked by a modal form).
    bool TakesInput() const;

private:
    friend class FakeToolkit;
    template <class T>
    T& Find(std::string_view name, Kind kind);
    bool PressRole(bool cancel);

    FakeToolkit& toolkit_;
    FormLayout layout_;
    std::string name_;
    std::string caption_;
    std::optional<Picture> icon_;
    int left_ = 0;
    int top_ = 0;
    bool loaded_ = true;
    bool shown_ = false;
    bool modal_ = false;
    int shows_ = 0;
    int refreshes_ = 0;
    std::int32_t handle_ = 0;
    std::function<void(const MouseArgs&)> mouseMove_;
    std::function<void(const MouseArgs&)> mouseUp_;
    std::function<void(KeyArgs&)> keyDown_;
    std::function<void()> desktopChange_;
    struct Entry {
        Kind kind;
        std::unique_ptr<Control> control;
    };
    std::vector<Entry> controls_;
};

class FakeScreen final : public Screen {
public:
    explicit FakeScreen(FakeToolkit& toolkit) : toolkit_(toolkit) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // The whole screen until SetWorkArea gives one.
    ScreenArea WorkArea() const override { return workArea_.value_or(ScreenArea{0, 0, width_, height_}); }
    Pointer MousePointer() const override { return pointer_; }
    void SetMousePointer(Pointer pointer) override;

    void SetSize(int widthTwips, int heightTwips);
    // A work area smaller than the screen, as a panel keeps room for itself.
    void SetWorkArea(ScreenArea area) { workArea_ = area; }
    // Every shape set, in order.
    const std::vector<Pointer>& PointerHistory() const { return pointers_; }

private:
    FakeToolkit& toolkit_;
    int width_ = 1024 * kTwipsPerPixel;
    int height_ = 768 * kTwipsPerPixel;
    std::optional<ScreenArea> workArea_;
    Pointer pointer_ = Pointer::Default;
    std::vector<Pointer> pointers_;
};

// Keeps the text put on it; every SetText is logged as "Clipboard.Text=...".
class FakeClipboard final : public Clipboard {
public:
    explicit FakeClipboard(FakeToolkit& toolkit) : toolkit_(toolkit) {}
    void SetText(std::string_view text) override;

    const std::string& Text() const { return text_; }
    int SetCount() const { return sets_; }

private:
    FakeToolkit& toolkit_;
    std::string text_;
    int sets_ = 0;
};

class FakeToolkit final : public Toolkit {
public:
    explicit FakeToolkit(FrameSize frame = {});
    ~FakeToolkit() override;
    FakeToolkit(const FakeToolkit&) = delete;
    FakeToolkit& operator=(const FakeToolkit&) = delete;

    std::unique_ptr<Form> Load(const FormLayout& layout) override;
    FakeScreen& screen() override { return screen_; }
    FakeClipboard& clipboard() override { return clipboard_; }
    // Runs the posted actions in order while a loaded form remains, then gives 0.
    int Run() override;

    // An action for Run to perform, as the user's next event.
    void Post(std::function<void()> action) { posted_.push_back(std::move(action)); }
    // Posts the delivery of a desktop-change event to every loaded form with a handler, unless one
    // is posted already and not yet run.
    void PostDesktopChange() override;
    // Runs the posted actions now, in order, the ones they post included, as Run does.
    void RunPosted();
    // Runs inside each Load, on the new form, before Load returns (to set its window handle).
    void OnLoad(std::function<void(FakeForm&)> hook) { onLoad_ = std::move(hook); }
    // Runs inside a modal Show, standing in for the events delivered while it waits.
    void OnModalShow(std::function<void(FakeForm&)> hook) { onModalShow_ = std::move(hook); }

    const FrameSize& Frame() const { return frame_; }
    // The forms that exist now, in load order (unloaded ones whose owner keeps them included).
    std::vector<FakeForm*> Forms() const { return forms_; }
    // The most recently loaded form of that name that is still loaded; null if none.
    FakeForm* FindLoaded(std::string_view name) const;
    int LoadedCount() const;
    int LoadCount(std::string_view name) const;

    // The change log, oldest first; a change's index in it is its sequence number.
    const std::vector<Change>& Changes() const { return changes_; }
    std::vector<std::string> ChangeTexts() const;
    std::size_t Sequence() const { return changes_.size(); }
    // A marker of the test's own in the log (for example a drawing call of the window system).
    void Note(std::string text) { Record({"Note", "", std::move(text), "", false}); }
    void ClearChanges() { changes_.clear(); }
    // Events that a modal form kept from another form.
    int DroppedEvents() const { return dropped_; }

    // Used by the fake forms.
    void Record(Change change) { changes_.push_back(std::move(change)); }
    bool Blocks(const FakeForm& form) const;
    void CountDropped() { ++dropped_; }
    void Forget(FakeForm& form);
    void ShownModally(FakeForm& form);

private:
    FrameSize frame_;
    FakeScreen screen_;
    FakeClipboard clipboard_;
    std::vector<FakeForm*> forms_;
    std::vector<FakeForm*> modal_;  // forms shown modally, in the order they were shown
    std::vector<std::string> loadedNames_;
    std::vector<Change> changes_;
    std::deque<std::function<void()>> posted_;
    bool desktopChangePosted_ = false;
    std::function<void(FakeForm&)> onLoad_;
    std::function<void(FakeForm&)> onModalShow_;
    int dropped_ = 0;
};

}  // namespace forms::fake
