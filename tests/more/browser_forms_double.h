// A small in-memory forms toolkit for the browser tests: controls from the layout, recorded state.
#pragma once

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace more::testing {

// Implements the forms interfaces in memory, with nothing drawn and no event loop.
// DoubleToolkit::Load makes a DoubleForm, which builds its buttons, text boxes and outlines from
// the layout and finds them again by name. Setters store their value in plain members, and a press
// or a text change runs its handler before the call returns, so a test can check the outcome on
// the next line. Run() returns at once; a test that has to act while a form is open does so in the
// toolkit's onShow callback.
class ControlBase {
public:
    explicit ControlBase(const forms::ControlLayout& layout)
        : name_(layout.name), visible_(layout.visible), enabled_(layout.enabled) {}
    std::string_view BaseName() const { return name_; }

protected:
    std::string name_;
    bool visible_;
    bool enabled_;
};

// These overrides cannot live in ControlBase: it does not derive from the forms interfaces, and a
// function in a sibling base overrides nothing. The macro therefore repeats them in each control
// class, on top of ControlBase's fields.
#define FENSTERLOT_CONTROL_BASICS                                              \
    std::string_view Name() const override { return name_; }                    \
    bool Visible() const override { return visible_; }                          \
    void SetVisible(bool visible) override { visible_ = visible; }              \
    bool Enabled() const override { return enabled_; }                          \
    void SetEnabled(bool enabled) override { enabled_ = enabled; }

class DoubleButton : public forms::CommandButton, public ControlBase {
public:
    explicit DoubleButton(const forms::ControlLayout& layout) : ControlBase(layout), text_(layout.text) {}
    FENSTERLOT_CONTROL_BASICS
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override { text_ = text; }
    // True is a press and runs the handler straight away; false does nothing. Neither enabled_ nor
    // visible_ is consulted, so a test that cares about them has to ask for them itself.
    void SetValue(bool pressed) override {
        if (pressed && onClick_) onClick_();
    }
    void OnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }

private:
    std::string text_;
    std::function<void()> onClick_;
};

class DoubleTextBox : public forms::TextBox, public ControlBase {
public:
    explicit DoubleTextBox(const forms::ControlLayout& layout) : ControlBase(layout), text_(layout.text) {}
    FENSTERLOT_CONTROL_BASICS
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override {
        // Stored before the handler runs, so a handler that reads Text() gets the new text. The
        // handler also runs when the text is the same as before, and one that calls SetText on
        // this box would re-enter it.
        text_ = text;
        if (onChange_) onChange_();
    }
    void OnChange(std::function<void()> handler) override { onChange_ = std::move(handler); }

private:
    std::string text_;
    std::function<void()> onChange_;
};

class DoubleOutline : public forms::Outline, public ControlBase {
public:
    struct Item {
        std::string text;
        int depth = 0;
        bool expanded = false;
    };
    explicit DoubleOutline(const forms::ControlLayout& layout) : ControlBase(layout) {}
    FENSTERLOT_CONTROL_BASICS
    void Clear() override {
        items.clear();
        // Back to no selection, or the index would point at an item that is gone.
        index_ = -1;
    }
    // The new item goes to the end, at depth 0 and collapsed; SetIndent gives it its depth
    // afterwards, at index ListCount() - 1.
    void AddItem(std::string_view text) override { items.push_back({std::string(text)}); }
    int ListCount() const override { return static_cast<int>(items.size()); }
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge unsigned
    // value and is caught the same way.
    std::string List(int index) const override { return items.at(static_cast<std::size_t>(index)).text; }
    int ListIndex() const override { return index_; }
    void SetListIndex(int index) override {
        // -1 is allowed and means no selection: with three items, -1 to 2 pass.
        if (index < -1 || index >= ListCount()) throw std::out_of_range("no such item");
        index_ = index;
    }
    int Indent(int index) const override { return items.at(static_cast<std::size_t>(index)).depth; }
    void SetIndent(int index, int depth) override { items.at(static_cast<std::size_t>(index)).depth = depth; }
    bool Expanded(int index) const override { return items.at(static_cast<std::size_t>(index)).expanded; }
    void SetExpanded(int index, bool expanded) override {
        // Throws before the item is touched, so it keeps its old state. With no failExpanding set,
        // expanding succeeds for any valid index.
        if (failExpanding && failExpanding(index)) throw std::runtime_error("cannot expand");
        items.at(static_cast<std::size_t>(index)).expanded = expanded;
    }
    // Keeps just the width of the plus picture, enough to tell that pictures were set; it is 0
    // until then.
    void SetPictures(const forms::OutlinePictures& pictures) override { pictureWidth = pictures.plus.width; }

    std::vector<Item> items;
    std::function<bool(int)> failExpanding;
    int pictureWidth = 0;

private:
    int index_ = -1;
};

class DoubleScreen : public forms::Screen {
public:
    // In twips: at 15 to the pixel, 19200 by 14400 is 1280 by 960 pixels.
    int Width() const override { return 19200; }
    int Height() const override { return 14400; }
    forms::Pointer MousePointer() const override { return pointer_; }
    void SetMousePointer(forms::Pointer pointer) override {
        pointer_ = pointer;
        // Records each setting in order, repeats included, so a pointer that was changed and put
        // back can still be seen afterwards. The initial Default is not in it.
        history.push_back(pointer);
    }
    std::vector<forms::Pointer> history;

private:
    forms::Pointer pointer_ = forms::Pointer::Default;
};

class DoubleForm : public forms::Form {
public:
    DoubleForm(const forms::FormLayout& layout, std::function<void(DoubleForm&)> onShow)
        : name_(layout.name), caption_(layout.caption), onShow_(std::move(onShow)) {
        // Controls are filed by kind and name; if two of a kind share a name, emplace keeps the
        // first. Kinds without a double are skipped, and label() and image() abort when asked for
        // one.
        for (const forms::ControlLayout& control : layout.controls) {
            switch (control.kind) {
            case forms::Kind::CommandButton: buttons_.emplace(control.name, std::make_unique<DoubleButton>(control)); break;
            case forms::Kind::TextBox: texts_.emplace(control.name, std::make_unique<DoubleTextBox>(control)); break;
            case forms::Kind::Outline: outlines_.emplace(control.name, std::make_unique<DoubleOutline>(control)); break;
            default: break;
            }
        }
    }
    std::string_view Name() const override { return name_; }
    std::string Caption() const override { return caption_; }
    void SetCaption(std::string_view caption) override { caption_ = caption; }
    void SetIcon(const forms::Picture&) override {}
    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override { return 9300; }
    int Height() const override { return 6300; }
    void Move(int left, int top) override {
        left_ = left;
        top_ = top;
    }
    void Show(bool modal) override {
        // Set before the callback, so IsShown() is already true inside it. Show returns when the
        // callback does, which lets the callback stand for what a user does while a modal form is
        // open.
        shown_ = true;
        modalShows += modal ? 1 : 0;
        if (onShow_) onShow_(*this);
    }
    // Unload leaves shown_ as it was, so both flags are needed: a form shown and then unloaded is
    // no longer shown.
    bool IsShown() const override { return shown_ && loaded_; }
    void Unload() override { loaded_ = false; }
    bool IsLoaded() const override { return loaded_; }
    std::int32_t WindowHandle() const override { return 0; }
    void Refresh() override {}
    void OnMouseMove(std::function<void(const forms::MouseArgs&)>) override {}
    void OnMouseUp(std::function<void(const forms::MouseArgs&)>) override {}
    forms::Label& label(std::string_view) override { std::abort(); }
    forms::CommandButton& button(std::string_view name) override { return *Find(buttons_, name); }
    forms::TextBox& textBox(std::string_view name) override { return *Find(texts_, name); }
    forms::ImageBox& image(std::string_view) override { std::abort(); }
    forms::Outline& outline(std::string_view name) override { return *Find(outlines_, name); }
    // The same object as outline() gives, but as the double's own type, so tests can reach items
    // and failExpanding.
    DoubleOutline& list(std::string_view name) { return *Find(outlines_, name); }

    int modalShows = 0;

private:
    template <class T>
    static T* Find(std::map<std::string, std::unique_ptr<T>>& map, std::string_view name) {
        auto it = map.find(std::string(name));
        // A wrong name ends the test process here, so callers can use the result without a null
        // check.
        if (it == map.end()) std::abort();
        return it->second.get();
    }

    std::string name_;
    std::string caption_;
    std::function<void(DoubleForm&)> onShow_;
    int left_ = 4000;
    int top_ = 3000;
    bool shown_ = false;
    bool loaded_ = true;
    std::map<std::string, std::unique_ptr<DoubleButton>> buttons_;
    std::map<std::string, std::unique_ptr<DoubleTextBox>> texts_;
    std::map<std::string, std::unique_ptr<DoubleOutline>> outlines_;
};

#undef FENSTERLOT_CONTROL_BASICS

class DoubleToolkit : public forms::Toolkit {
public:
    std::unique_ptr<forms::Form> Load(const forms::FormLayout& layout) override {
        // The form gets its own copy of onShow. Set the callback before Load; a later change does
        // not reach forms already loaded.
        auto form = std::make_unique<DoubleForm>(layout, onShow);
        // Not owned: the caller holds the form, and this pointer dangles once the caller destroys
        // it.
        lastLoaded = form.get();
        ++loads;
        return form;
    }
    forms::Screen& screen() override { return screen_; }
    int Run() override { return 0; }

    DoubleScreen& doubleScreen() { return screen_; }
    std::function<void(DoubleForm&)> onShow;  // runs inside each Show
    DoubleForm* lastLoaded = nullptr;
    int loads = 0;

private:
    DoubleScreen screen_;
};

}  // namespace more::testing
