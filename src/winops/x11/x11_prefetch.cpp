// Answers asked for ahead: a window's details, or a whole subtree in batches, in few round trips.
#include "winops/x11/x11_prefetch.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "winops/x11/x11_requests.h"
#include "winops/x11/x11_subtree_walk.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {

X11Prefetch X11Prefetch::Details(X11Connection& x, Hwnd hwnd) { return TakeDetails(AskDetails(x, hwnd)); }

X11Prefetch::DetailsRequest X11Prefetch::AskDetails(X11Connection& x, Hwnd hwnd) {
    DetailsRequest request;
    if (hwnd <= 0) return request;
    request.hwnd = hwnd;
    request.tree = AskTree(x, hwnd);
    request.attributes = AskWindowAttributes(x, hwnd);
    request.owner = AskOwner(x, hwnd);
    request.text = AskWindowText(x, hwnd);
    request.task = AskWindowTask(x, hwnd);
    return request;
}

X11Prefetch X11Prefetch::TakeDetails(DetailsRequest request) {
    X11Prefetch prefetch;
    if (request.hwnd <= 0) return prefetch;
    const std::uint32_t slot = prefetch.Slot(request.hwnd);
    prefetch.SetParent(slot, TakeTree(std::move(request.tree)).parent);
    const auto geometry = Take(std::move(request.attributes.geometry));
    const auto origin = Take(std::move(request.attributes.origin));
    const auto core = Take(std::move(request.attributes.attributes));
    const auto wmClass = Take(std::move(request.attributes.wmClass));
    // As the one-by-one queries answer: a window gone has no class and no attributes.
    std::string className;
    if (core) className = ClassFromWmClass(wmClass.get()).value_or(CoreClassName(*core));
    prefetch.SetClassName(slot, className);
    if (geometry && origin && core)
        prefetch.SetAttributes(slot, origin->dst_x, origin->dst_y, geometry.get(), core.get(), wmClass.get());
    else
        prefetch.SetAttributes(slot, 0, 0, nullptr, nullptr, nullptr);
    prefetch.owner_.emplace(request.hwnd, TakeOwner(std::move(request.owner)));
    prefetch.SetText(slot, TakeWindowText(std::move(request.text)));
    prefetch.SetTask(slot, TakeWindowTask(std::move(request.task)));
    return prefetch;
}

// The walk's answers, kept in the prefetch.
class X11Prefetch::SubtreeStore : public WalkStore {
public:
    SubtreeStore(X11Connection& x, X11Prefetch& prefetch, Hwnd top)
        : x_(x),
          prefetch_(prefetch),
          top_(top),
          atoms_(InternTextAtoms(x)),
          // Where the top window's inside begins on the screen; its descendants' follow from
          // their places in their parents.
          topOrigin_{x.get(), xcb_translate_coordinates(x.get(), static_cast<xcb_window_t>(top), x.root(), 0, 0)} {}

    WalkOptions Options() const {
        WalkOptions options;
        options.batch = kSubtreeBatch;
        options.netWmName = atoms_.netWmName;
        return options;
    }

    bool Admit(Hwnd hwnd) override {
        bool added = false;
        prefetch_.Slot(hwnd, &added);
        return added;
    }

    void Tree(Hwnd hwnd, unsigned int, const xcb_query_tree_reply_t* tree) override {
        // A window gone answers parent 0 and no children, as the one-by-one queries do.
        const std::uint32_t slot = prefetch_.Slot(hwnd);
        prefetch_.SetParent(slot, tree ? static_cast<Hwnd>(tree->parent) : 0);
        std::vector<Hwnd> children;
        if (tree) {
            const xcb_window_t* ids = xcb_query_tree_children(tree);
            for (int k = xcb_query_tree_children_length(tree); k-- > 0;) children.push_back(static_cast<Hwnd>(ids[k]));
        }
        prefetch_.SetChildren(slot, children);
    }

    void Details(WindowDetails& d) override {
        if (!origin_) origin_ = Take(std::move(topOrigin_));
        const std::uint32_t slot = prefetch_.Slot(d.hwnd);
        if (d.gone || !d.geometry || !d.attributes) {
            // A window gone meanwhile has no class, text or attributes, as the one-by-one queries
            // say.
            prefetch_.SetClassName(slot, {});
            prefetch_.SetText(slot, {});
            prefetch_.SetAttributes(slot, 0, 0, nullptr, nullptr, nullptr);
            return;
        }
        const std::optional<std::string> netText = TextFromNetWmName(d.netWmName.get(), atoms_);
        prefetch_.SetText(slot, netText ? *netText : TextFromWmName(d.wmName.get(), atoms_, x_.compoundText()));
        const std::optional<std::string> className = ClassFromWmClass(d.wmClass.get());
        prefetch_.SetClassName(slot, className ? *className : CoreClassName(*d.attributes));

        // Breadth first, a window's parent has come before it: its inside origin is known here.
        std::optional<std::pair<int, int>> inside;
        if (d.hwnd == top_) {
            if (origin_) inside.emplace(origin_->dst_x, origin_->dst_y);
        } else if (const auto parentInside = prefetch_.InsideOrigin(prefetch_.answers_[slot].parent)) {
            inside.emplace(parentInside->first + d.geometry->x + d.geometry->border_width,
                           parentInside->second + d.geometry->y + d.geometry->border_width);
        }
        // Where the place is not known (the parent changed meanwhile), the query asks afresh.
        if (inside)
            prefetch_.SetAttributes(slot, inside->first, inside->second, d.geometry.get(), d.attributes.get(),
                                    d.wmClass.get());
    }

private:
    X11Connection& x_;
    X11Prefetch& prefetch_;
    Hwnd top_;
    TextAtoms atoms_;
    OriginCookie topOrigin_;
    Reply<xcb_translate_coordinates_reply_t> origin_;
};

X11Prefetch X11Prefetch::Subtree(X11Connection& x, Hwnd top) {
    X11Prefetch prefetch;
    if (top <= 0) return prefetch;
    SubtreeStore store(x, prefetch, top);
    WalkSubtree(x, top, store.Options(), store);
    return prefetch;
}

std::uint32_t X11Prefetch::Slot(Hwnd hwnd, bool* added) {
    const auto [at, isNew] = slots_.try_emplace(hwnd, static_cast<std::uint32_t>(answers_.size()));
    if (isNew) answers_.emplace_back();
    if (added) *added = isNew;
    return at->second;
}

const X11Prefetch::Answers* X11Prefetch::Find(Hwnd hwnd, Known what) const {
    const auto found = slots_.find(hwnd);
    if (found == slots_.end()) return nullptr;
    const Answers& answers = answers_[found->second];
    return answers.known & what ? &answers : nullptr;
}

void X11Prefetch::SetParent(std::uint32_t slot, Hwnd parent) {
    answers_[slot].parent = parent;
    answers_[slot].known |= kParent;
}

void X11Prefetch::SetChildren(std::uint32_t slot, const std::vector<Hwnd>& children) {
    answers_[slot].children = {static_cast<std::uint32_t>(children_.size()), static_cast<std::uint32_t>(children.size())};
    children_.insert(children_.end(), children.begin(), children.end());
    answers_[slot].known |= kChildren;
}

void X11Prefetch::SetClassName(std::uint32_t slot, std::string_view name) {
    answers_[slot].className = {static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(name.size())};
    texts_.append(name);
    answers_[slot].known |= kClassName;
}

void X11Prefetch::SetText(std::uint32_t slot, std::string_view text) {
    answers_[slot].text = {static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
    texts_.append(text);
    answers_[slot].known |= kText;
}

void X11Prefetch::SetTask(std::uint32_t slot, Htask task) {
    answers_[slot].task = task;
    answers_[slot].known |= kTask;
}

void X11Prefetch::SetAttributes(std::uint32_t slot, int insideX, int insideY, const xcb_get_geometry_reply_t* geometry,
                                const xcb_get_window_attributes_reply_t* attributes,
                                const xcb_get_property_reply_t* wmClass) {
    Answers& a = answers_[slot];
    a.known |= kAttributes;
    a.state = 0;
    if (!geometry || !attributes) return;
    const Rect outer = OuterRectAt(insideX, insideY, *geometry);
    a.left = outer.left;
    a.top = outer.top;
    a.width = geometry->width;
    a.height = geometry->height;
    a.border = geometry->border_width;
    a.state = static_cast<std::uint8_t>(static_cast<std::uint8_t>(MapStateOf(*attributes)) | kExists);
    if (const std::optional<std::string> instance = InstanceFromWmClass(wmClass)) {
        a.instance = {static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(instance->size())};
        texts_.append(*instance);
        a.state |= kHasInstance;
    }
    if (ClassFromWmClass(wmClass)) a.state |= kOwnClass;
}

std::optional<std::pair<int, int>> X11Prefetch::InsideOrigin(Hwnd hwnd) const {
    const Answers* a = Find(hwnd, kAttributes);
    if (!a || !(a->state & kExists)) return std::nullopt;
    return std::pair<int, int>{a->left + a->border, a->top + a->border};
}

std::optional<bool> X11Prefetch::Attributes(Hwnd hwnd, WindowAttributes& attributes) const {
    const Answers* a = Find(hwnd, kAttributes);
    if (!a) return std::nullopt;
    attributes = {};
    if (!(a->state & kExists)) return false;
    const int outerWidth = a->width + 2 * a->border;
    const int outerHeight = a->height + 2 * a->border;
    attributes.outer = {a->left, a->top, a->left + outerWidth, a->top + outerHeight};
    attributes.borderWidth = a->border;
    attributes.mapState = static_cast<MapState>(a->state & kMapStateBits);
    if (a->state & kHasInstance) attributes.instance = std::string(texts_, a->instance.begin, a->instance.length);
    attributes.ownClass = (a->state & kOwnClass) != 0;
    return true;
}

std::optional<Hwnd> X11Prefetch::Parent(Hwnd hwnd) const {
    const Answers* a = Find(hwnd, kParent);
    return a ? std::optional<Hwnd>(a->parent) : std::nullopt;
}

std::optional<Hwnd> X11Prefetch::Owner(Hwnd hwnd) const {
    if (!owner_ || owner_->first != hwnd) return std::nullopt;
    return owner_->second;
}

std::optional<Htask> X11Prefetch::Task(Hwnd hwnd) const {
    const Answers* a = Find(hwnd, kTask);
    return a ? std::optional<Htask>(a->task) : std::nullopt;
}

std::optional<std::vector<Hwnd>> X11Prefetch::Children(Hwnd hwnd) const {
    const Answers* a = Find(hwnd, kChildren);
    if (!a) return std::nullopt;
    const auto begin = children_.begin() + a->children.begin;
    return std::vector<Hwnd>(begin, begin + a->children.length);
}

std::optional<std::string_view> X11Prefetch::ClassName(Hwnd hwnd) const {
    const Answers* a = Find(hwnd, kClassName);
    if (!a) return std::nullopt;
    return std::string_view(texts_).substr(a->className.begin, a->className.length);
}

std::optional<std::string_view> X11Prefetch::WindowText(Hwnd hwnd) const {
    const Answers* a = Find(hwnd, kText);
    if (!a) return std::nullopt;
    return std::string_view(texts_).substr(a->text.begin, a->text.length);
}

}  // namespace winops::x11
