// The in-memory forms: state, the change log, and the user's events with modal blocking.
#include "forms/fake/fake_toolkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "forms/control_lookup.h"

namespace forms::fake {

namespace {

std::string BoolText(bool value) { return value ? "true" : "false"; }

std::string ColourText(Colour colour) {
    // Sixteen chars hold "0x", the eight hex digits of a 32-bit value and the terminator. Nothing
    // pads the number, so 255 is logged as "0xFF".
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(colour));
    return text;
}

// Pointers are logged by their numeric code: Hourglass gives "11".
std::string PointerText(Pointer pointer) { return std::to_string(static_cast<int>(pointer)); }

}  // namespace

// The control part is left out for a change of the form itself, so a move to 10, 20 reads
// "Form1.Move=10,20". It is hasValue, not an empty value, that drops the "=": a label set to empty
// text still reads "Form1.Label7.Text=".
std::string Change::Text() const {
    std::string text = form;
    if (!control.empty()) text += "." + control;
    text += "." + property;
    if (hasValue) text += "=" + value;
    return text;
}

// ---- controls ----

template <class State>
FakeControl<State>::FakeControl(FakeForm& form, const ControlLayout& layout)
    : State(layout), form_(form), layout_(layout) {}

// The value is read back from the state rather than passed in, so the state has to hold the new
// value before this hook runs.
template <class State>
void FakeControl<State>::ShowVisible() {
    Log("Visible", BoolText(this->Visible()));
}

template <class State>
void FakeControl<State>::ShowEnabled() {
    Log("Enabled", BoolText(this->Enabled()));
}

template <class State>
void FakeControl<State>::Log(std::string_view property, std::string value) const {
    form_.toolkit().Record(
        {std::string(form_.Name()), std::string(this->Name()), std::string(property), std::move(value)});
}

template <class State>
void FakeControl<State>::Log(std::string_view property) const {
    // The closing false is hasValue, which keeps "=" out of the entry's text.
    form_.toolkit().Record({std::string(form_.Name()), std::string(this->Name()), std::string(property), "", false});
}

// The member bodies exist only in this source file, so these lines emit them for code that sees
// just the header.
template class FakeControl<LabelState>;
template class FakeControl<ButtonState>;
template class FakeControl<TextBoxState>;
template class FakeControl<ImageBoxState>;
template class FakeControl<ControlState<Outline>>;

FakeLabel::FakeLabel(FakeForm& form, const ControlLayout& layout) : FakeControl(form, layout) {}

void FakeLabel::ShowText() { Log("Text", KeptText()); }

void FakeLabel::SetToolTipText(std::string_view text) {
    FakeControl::SetToolTipText(text);
    Log("ToolTipText", std::string(text));
}

void FakeLabel::ShowBackColor() { Log("BackColor", ColourText(BackColor())); }

bool FakeLabel::RaiseMouseUp(const MouseArgs& args) {
    // Only a loaded form blocked by a modal one adds to the dropped count. A hidden or disabled
    // label on a form that takes input refuses the event without counting it.
    if (!form().TakesInput() || !Visible() || !Enabled()) {
        if (form().IsLoaded() && form().toolkit().Blocks(form())) form().toolkit().CountDropped();
        return false;
    }
    RunMouseUp(args);
    return true;
}

FakeButton::FakeButton(FakeForm& form, const ControlLayout& layout) : FakeControl(form, layout) {}

void FakeButton::ShowText() { Log("Text", KeptText()); }

void FakeButton::SetValue(bool pressed) {
    // Logged before the press, because the click handler runs inside the base call: "Value=true"
    // then stands ahead of every change the handler makes.
    Log("Value", BoolText(pressed));
    FakeControl::SetValue(pressed);
}

bool FakeButton::Click() {
    // A form takes no input when it is unloaded or blocked, so a form still loaded here must be
    // blocked, and the click counts as dropped.
    if (!form().TakesInput()) {
        if (form().IsLoaded()) form().toolkit().CountDropped();
        return false;
    }
    if (!Enabled() || !Visible()) return false;
    RunClick();
    return true;
}

FakeTextBox::FakeTextBox(FakeForm& form, const ControlLayout& layout) : FakeControl(form, layout) {}

void FakeTextBox::ShowText() { Log("Text", KeptText()); }

FakeImageBox::FakeImageBox(FakeForm& form, const ControlLayout& layout) : FakeControl(form, layout) {}

void FakeImageBox::SetPicture(const Picture& picture) {
    picture_ = picture;
    Log("Picture", std::to_string(picture.width) + "x" + std::to_string(picture.height));
}

FakeOutline::FakeOutline(FakeForm& form, const ControlLayout& layout) : FakeControl(form, layout) {}

// The counter is mutable so that the const readers (List, Indent, Expanded) count their bad
// indexes too.
bool FakeOutline::InRange(int index) const {
    if (index >= 0 && index < ListCount()) return true;
    ++outOfRange_;
    return false;
}

// The selection is reset with the items, since the old index would point outside the empty list.
// The out-of-range count, the pictures and the index set by FailExpanding stay.
void FakeOutline::Clear() {
    items_.clear();
    selected_ = -1;
    Log("Clear");
}

void FakeOutline::AddItem(std::string_view text) {
    items_.push_back({std::string(text), 0, false});
    Log("AddItem", std::string(text));
}

std::string FakeOutline::List(int index) const { return InRange(index) ? items_[index].text : std::string(); }

void FakeOutline::SetListIndex(int index) {
    // -1 means no selection, so it skips the range check and is not counted as an out-of-range
    // call.
    if (index != -1 && !InRange(index)) return;
    selected_ = index;
    Log("ListIndex", std::to_string(index));
}

int FakeOutline::Indent(int index) const { return InRange(index) ? items_[index].depth : 0; }

void FakeOutline::SetIndent(int index, int depth) {
    if (!InRange(index)) return;
    items_[index].depth = depth;
    Log("Indent[" + std::to_string(index) + "]", std::to_string(depth));
}

bool FakeOutline::Expanded(int index) const { return InRange(index) && items_[index].expanded; }

void FakeOutline::SetExpanded(int index, bool expanded) {
    if (!InRange(index)) return;
    // The range check comes first, so the default of -1 matches no item. Throwing before the
    // assignment leaves the item as it was and writes no log entry.
    if (index == failExpanding_) throw std::runtime_error("item " + std::to_string(index) + " cannot be expanded");
    items_[index].expanded = expanded;
    Log("Expanded[" + std::to_string(index) + "]", BoolText(expanded));
}

void FakeOutline::SetPictures(const OutlinePictures& pictures) {
    pictures_ = pictures;
    Log("Pictures");
}

// ---- form ----

FakeForm::FakeForm(FakeToolkit& toolkit, const FormLayout& layout)
    : toolkit_(toolkit), layout_(layout), name_(layout.name), caption_(layout.caption) {
    for (const ControlLayout& control : layout.controls) {
        std::unique_ptr<Control> made;
        switch (control.kind) {
            case Kind::Label: made = std::make_unique<FakeLabel>(*this, control); break;
            case Kind::CommandButton: made = std::make_unique<FakeButton>(*this, control); break;
            case Kind::TextBox: made = std::make_unique<FakeTextBox>(*this, control); break;
            case Kind::ImageBox: made = std::make_unique<FakeImageBox>(*this, control); break;
            case Kind::Outline: made = std::make_unique<FakeOutline>(*this, control); break;
        }
        // The kind is stored beside the control so that a lookup can check it before Find casts to
        // the concrete class.
        controls_.push_back({control.kind, std::move(made)});
    }
}

// The toolkit holds plain pointers to its forms; removing them here keeps it from using a
// destroyed form.
FakeForm::~FakeForm() { toolkit_.Forget(*this); }

void FakeForm::SetCaption(std::string_view caption) {
    caption_ = caption;
    toolkit_.Record({name_, "", "Caption", caption_});
}

void FakeForm::SetIcon(const Picture& icon) {
    icon_ = icon;
    toolkit_.Record({name_, "", "Icon", std::to_string(icon.width) + "x" + std::to_string(icon.height)});
}

// The outer size is derived from the inside size and the toolkit's frame. With the default frame,
// an inside width of 200 pixels gives 200 + 8 + 8 = 216 pixels, expressed in twips.
int FakeForm::Width() const {
    return layout_.insideWidth + toolkit_.Frame().left + toolkit_.Frame().right;
}

int FakeForm::Height() const {
    return layout_.insideHeight + toolkit_.Frame().top + toolkit_.Frame().bottom;
}

void FakeForm::Move(int left, int top) {
    left_ = left;
    top_ = top;
    toolkit_.Record({name_, "", "Move", std::to_string(left) + "," + std::to_string(top)});
}

// A modal show here does not wait for the unload: it returns once the modal-show hook has run, and
// the form goes on blocking the others until it is unloaded.
void FakeForm::Show(bool modal) {
    if (!loaded_) return;
    shown_ = true;
    ++shows_;
    toolkit_.Record({name_, "", "Show", modal ? "modal" : "modeless"});
    // modal_ is never cleared, so a form enters the toolkit's modal list once. It is set before
    // the hook runs, so showing the form again from inside the hook does not start the hook a
    // second time.
    if (modal && !modal_) {
        modal_ = true;
        toolkit_.ShownModally(*this);
    }
}

// Nothing sets loaded_ back to true, so a form is unloaded once and later calls log nothing. The
// object and its place in the toolkit's lists remain until the destructor.
void FakeForm::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    shown_ = false;
    toolkit_.Record({name_, "", "Unload", "", false});
}

void FakeForm::Refresh() {
    ++refreshes_;
    toolkit_.Record({name_, "", "Refresh", "", false});
}

bool FakeForm::TakesInput() const { return loaded_ && !toolkit_.Blocks(*this); }

bool FakeForm::RaiseMouseMove(const MouseArgs& args) {
    if (!TakesInput()) {
        if (loaded_) toolkit_.CountDropped();
        return false;
    }
    Invoke(mouseMove_, args);
    return true;
}

bool FakeForm::RaiseMouseUp(const MouseArgs& args) {
    if (!TakesInput()) {
        if (loaded_) toolkit_.CountDropped();
        return false;
    }
    Invoke(mouseUp_, args);
    return true;
}

bool FakeForm::RaiseKeyDown(KeyArgs& args) {
    if (!TakesInput()) {
        if (loaded_) toolkit_.CountDropped();
        return false;
    }
    if (keyDown_) {
        // The handler runs from a copy, so it may replace itself through OnKeyDown without
        // destroying the function being executed. The arguments go by reference, which carries its
        // edits back to the caller.
        auto copy = keyDown_;
        copy(args);
    }
    return true;
}

bool FakeForm::PressRole(bool cancel) {
    if (!TakesInput()) {
        if (loaded_) toolkit_.CountDropped();
        return false;
    }
    return PressRoleButton(controls_, cancel);
}

bool FakeForm::PressEnter() { return PressRole(false); }
bool FakeForm::PressEscape() { return PressRole(true); }

bool FakeForm::CloseFromWindowSystem() {
    if (!TakesInput()) {
        if (loaded_) toolkit_.CountDropped();
        return false;
    }
    Unload();
    return true;
}

// The cast relies on FindControl matching the kind as well as the name, and on the constructor
// making one class for each kind. A new kind needs both its case there and an accessor with the
// same pairing.
template <class T>
T& FakeForm::Find(std::string_view name, Kind kind) {
    return static_cast<T&>(*FindControl(controls_, name_, name, kind).control);
}

FakeLabel& FakeForm::label(std::string_view name) { return Find<FakeLabel>(name, Kind::Label); }
FakeButton& FakeForm::button(std::string_view name) { return Find<FakeButton>(name, Kind::CommandButton); }
FakeTextBox& FakeForm::textBox(std::string_view name) { return Find<FakeTextBox>(name, Kind::TextBox); }
FakeImageBox& FakeForm::image(std::string_view name) { return Find<FakeImageBox>(name, Kind::ImageBox); }
FakeOutline& FakeForm::outline(std::string_view name) { return Find<FakeOutline>(name, Kind::Outline); }

// ---- screen ----

void FakeScreen::SetMousePointer(Pointer pointer) {
    // Setting the shape already in use still adds to the history and the log.
    pointer_ = pointer;
    pointers_.push_back(pointer);
    toolkit_.Record({"Screen", "", "MousePointer", PointerText(pointer)});
}

// Not logged. A work area given by SetWorkArea keeps its own size; without one, WorkArea follows
// the new size.
void FakeScreen::SetSize(int widthTwips, int heightTwips) {
    width_ = widthTwips;
    height_ = heightTwips;
}

// ---- clipboard ----

void FakeClipboard::SetText(std::string_view text) {
    text_ = text;
    ++sets_;
    toolkit_.Record({"Clipboard", "", "Text", text_});
}

// ---- toolkit ----

FakeToolkit::FakeToolkit(FrameSize frame) : frame_(frame), screen_(*this), clipboard_(*this) {}

// The list includes unloaded forms whose owners still keep them, so unloading is not enough: the
// objects must be destroyed, as their destructors call back into the toolkit.
FakeToolkit::~FakeToolkit() {
    // Forms that outlive the toolkit would point at it; their owners must drop them first.
    if (!forms_.empty()) {
        std::fprintf(stderr, "fake forms: the toolkit went before %zu of its forms\n", forms_.size());
        std::abort();
    }
}

std::unique_ptr<Form> FakeToolkit::Load(const FormLayout& layout) {
    auto form = std::make_unique<FakeForm>(*this, layout);
    // The caller owns the form. It is registered before the hook runs, so the hook can already
    // find it by name, and if the hook throws, the form's destructor takes it off the list again.
    forms_.push_back(form.get());
    loadedNames_.emplace_back(layout.name);
    Record({std::string(layout.name), "", "Load", "", false});
    if (onLoad_) {
        auto hook = onLoad_;
        hook(*form);
    }
    return form;
}

int FakeToolkit::Run() {
    // Both conditions are tested before each action: once the last form is unloaded, the remaining
    // actions stay queued. An empty queue also ends the run, even with forms still loaded.
    while (!posted_.empty() && LoadedCount() > 0) {
        auto action = std::move(posted_.front());
        // The action is taken off the queue before it runs, because it may post more actions or
        // run the queue itself; left at the front, it would run twice.
        posted_.pop_front();
        action();
    }
    return 0;
}

// No loaded form is required here, so this also runs actions that Run left behind.
void FakeToolkit::RunPosted() {
    while (!posted_.empty()) {
        auto action = std::move(posted_.front());
        posted_.pop_front();
        action();
    }
}

void FakeToolkit::PostDesktopChange() {
    if (desktopChangePosted_) return;
    desktopChangePosted_ = true;
    Post([this] {
        // Cleared before the handlers run, so a desktop change posted by one of them queues
        // another delivery instead of being merged into this one. The loop walks a copy of the
        // form list, so forms loaded meanwhile wait for the next delivery.
        desktopChangePosted_ = false;
        // A handler may unload a form, or drop one: each is looked for again before its turn.
        for (FakeForm* form : Forms())
            if (std::find(forms_.begin(), forms_.end(), form) != forms_.end() && form->IsLoaded() &&
                form->desktopChange_)
                Invoke(form->desktopChange_);
    });
}

FakeForm* FakeToolkit::FindLoaded(std::string_view name) const {
    // Searched from the newest, so a window rebuilt after an unload is found ahead of older forms
    // with its name.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if ((*it)->Name() == name && (*it)->IsLoaded()) return *it;
    return nullptr;
}

int FakeToolkit::LoadedCount() const {
    return static_cast<int>(std::count_if(forms_.begin(), forms_.end(), [](FakeForm* f) { return f->IsLoaded(); }));
}

// Names are kept after their forms are destroyed, so this counts every load, not the forms that
// exist now.
int FakeToolkit::LoadCount(std::string_view name) const {
    return static_cast<int>(std::count(loadedNames_.begin(), loadedNames_.end(), name));
}

std::vector<std::string> FakeToolkit::ChangeTexts() const {
    std::vector<std::string> texts;
    texts.reserve(changes_.size());
    for (const Change& change : changes_) texts.push_back(change.Text());
    return texts;
}

// The newest modal form still loaded decides. If A and then B are shown modally, B alone takes
// input; when B unloads, its entry is skipped and A blocks the rest.
bool FakeToolkit::Blocks(const FakeForm& form) const {
    for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
        if ((*it)->IsLoaded()) return *it != &form;
    return false;
}

void FakeToolkit::Forget(FakeForm& form) {
    std::erase(forms_, &form);
    std::erase(modal_, &form);
}

void FakeToolkit::ShownModally(FakeForm& form) {
    // Added before the hook runs, so that events the hook raises on other forms are already
    // blocked.
    modal_.push_back(&form);
    if (onModalShow_) {
        auto hook = onModalShow_;
        hook(form);
    }
}

}  // namespace forms::fake
