// Answers asked for ahead: a window's details, or a whole subtree in batches, in few round trips.
#include "winops/x11/x11_prefetch.h"

#include <utility>

#include "winops/x11/x11_requests.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {

X11Prefetch X11Prefetch::Details(X11Connection& x, Hwnd hwnd) { return TakeDetails(AskDetails(x, hwnd)); }

X11Prefetch::DetailsRequest X11Prefetch::AskDetails(X11Connection& x, Hwnd hwnd) {
    DetailsRequest request;
    if (hwnd <= 0) return request;
    request.hwnd = hwnd;
    request.tree = AskTree(x, hwnd);
    request.className = AskClassName(x, hwnd);
    request.text = AskWindowText(x, hwnd);
    request.task = AskWindowTask(x, hwnd);
    return request;
}

X11Prefetch X11Prefetch::TakeDetails(DetailsRequest request) {
    X11Prefetch prefetch;
    if (request.hwnd <= 0) return prefetch;
    const std::uint32_t slot = prefetch.Slot(request.hwnd);
    prefetch.SetParent(slot, TakeTree(std::move(request.tree)).parent);
    prefetch.SetClassName(slot, TakeClassName(std::move(request.className)));
    prefetch.SetText(slot, TakeWindowText(std::move(request.text)));
    prefetch.SetTask(slot, TakeWindowTask(std::move(request.task)));
    return prefetch;
}

X11Prefetch X11Prefetch::Subtree(X11Connection& x, Hwnd top) {
    X11Prefetch prefetch;
    if (top <= 0) return prefetch;
    const TextAtoms atoms = InternTextAtoms(x);
    // Where the top window's inside begins on the screen; its descendants' follow from their
    // places in their parents.
    OriginCookie topOrigin{x.get(), xcb_translate_coordinates(x.get(), static_cast<xcb_window_t>(top), x.root(), 0, 0)};
    // The one pass for one window: the child list, WM_CLASS, both names, the geometry and the core
    // attributes (the map state, and the core class for a window without WM_CLASS). WM_NAME is
    // asked along with _NET_WM_NAME, not after it: many programs set only WM_NAME, and waiting for
    // a second pass would cost more than the request.
    struct Asked {
        Hwnd hwnd;
        std::uint32_t slot;
        TreeCookie tree;
        PropertyCookie wmClass;
        PropertyCookie netWmName;
        PropertyCookie wmName;
        GeometryCookie geometry;
        AttributesCookie attributes;
    };
    // The windows still to be asked, breadth first: each batch's child lists join the end.
    std::vector<Hwnd> waiting{top};
    std::size_t nextWaiting = 0;
    // Asks for the next windows not asked before (a window moved to another parent meanwhile may
    // turn up twice): all the child lists, then all the rest, so that the child lists can be taken
    // first and every reply is still taken in the order asked. xcb finds a reply taken out of
    // order only by searching all those it holds.
    auto askBatch = [&] {
        std::vector<Asked> asked;
        while (nextWaiting < waiting.size() && asked.size() < kSubtreeBatch) {
            const Hwnd hwnd = waiting[nextWaiting++];
            bool added = false;
            const std::uint32_t slot = prefetch.Slot(hwnd, &added);
            if (added) asked.push_back({hwnd, slot, AskTree(x, hwnd), {}, {}, {}, {}, {}});
        }
        for (Asked& a : asked) {
            const auto window = static_cast<xcb_window_t>(a.hwnd);
            a.wmClass = AskTextProperty(x, a.hwnd, XCB_ATOM_WM_CLASS);
            a.netWmName = AskTextProperty(x, a.hwnd, atoms.netWmName);
            a.wmName = AskTextProperty(x, a.hwnd, XCB_ATOM_WM_NAME);
            a.geometry = {x.get(), xcb_get_geometry(x.get(), window)};
            a.attributes = {x.get(), xcb_get_window_attributes(x.get(), window)};
        }
        return asked;
    };

    std::vector<Asked> batch = askBatch();
    const auto origin = Take(std::move(topOrigin));
    while (!batch.empty()) {
        // The child lists first, so that the next batch is asked at once: the server answers it
        // while this batch's names are read here.
        std::vector<bool> gone(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // A window gone answers parent 0 and no children, as the one-by-one queries do.
            const TreeAnswer tree = TakeTree(std::move(batch[i].tree));
            gone[i] = !tree.exists;
            prefetch.SetParent(batch[i].slot, tree.parent);
            prefetch.SetChildren(batch[i].slot, tree.childrenTopFirst);
            waiting.insert(waiting.end(), tree.childrenTopFirst.begin(), tree.childrenTopFirst.end());
        }
        std::vector<Asked> nextBatch = askBatch();

        // Breadth first, a window's parent has come before it: its inside origin is known here.
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Asked& a = batch[i];
            const auto wmClass = Take(std::move(a.wmClass));
            const auto netWmName = Take(std::move(a.netWmName));
            const auto wmName = Take(std::move(a.wmName));
            const auto geometry = Take(std::move(a.geometry));
            const auto core = Take(std::move(a.attributes));
            if (gone[i] || !geometry || !core) {
                // A window gone meanwhile has no class, text or attributes, as the one-by-one
                // queries say.
                prefetch.SetClassName(a.slot, {});
                prefetch.SetText(a.slot, {});
                prefetch.SetAttributes(a.slot, 0, 0, nullptr, nullptr, nullptr);
                continue;
            }
            const std::optional<std::string> netText = TextFromNetWmName(netWmName.get(), atoms);
            prefetch.SetText(a.slot, netText ? *netText : TextFromWmName(wmName.get(), atoms, x.compoundText()));
            const std::optional<std::string> className = ClassFromWmClass(wmClass.get());
            prefetch.SetClassName(a.slot, className ? *className : CoreClassName(*core));

            std::optional<std::pair<int, int>> inside;
            if (a.hwnd == top) {
                if (origin) inside.emplace(origin->dst_x, origin->dst_y);
            } else if (const auto parentInside = prefetch.InsideOrigin(prefetch.answers_[a.slot].parent)) {
                inside.emplace(parentInside->first + geometry->x + geometry->border_width,
                               parentInside->second + geometry->y + geometry->border_width);
            }
            // Where the place is not known (the parent changed meanwhile), the query asks afresh.
            if (inside)
                prefetch.SetAttributes(a.slot, inside->first, inside->second, geometry.get(), core.get(), wmClass.get());
        }
        batch = std::move(nextBatch);
    }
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
