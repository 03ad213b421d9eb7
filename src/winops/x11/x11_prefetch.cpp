// Answers asked for ahead: a window's details, or a whole subtree a level a round trip, kept compactly.
#include "winops/x11/x11_prefetch.h"

#include <xcb/res.h>

#include <deque>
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
    SubtreeStore(X11Connection& x, X11Prefetch& prefetch, Hwnd top, bool attributes)
        : x_(x), prefetch_(prefetch), top_(top), attributes_(attributes) {
        // Where the top window's inside begins on the screen; its descendants' follow from their
        // places in their parents. The top window's attributes are kept in any case: whether it
        // exists, and its rectangle, come with the walk's first round trip.
        const auto window = static_cast<xcb_window_t>(top);
        topOrigin_ = {x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0)};
        if (!attributes_) topGeometry_ = {x.get(), xcb_get_geometry(x.get(), window)};
        prefetch_.tree_ = true;
        prefetch_.withWmState_ = attributes_;
        prefetch_.resourceMask_ = resourceMask_;
        prefetch_.Slot(top);
    }

    WalkOptions Options() const {
        WalkOptions options;
        options.geometry = attributes_;
        return options;
    }

    // The text atoms, asked when the connection opened, come in with the top window's child list;
    // with the attributes, WM_STATE's too, which tells the client windows.
    void PrepareDetails(WalkOptions& options) override {
        atoms_ = InternTextAtoms(x_);
        options.netWmName = atoms_.netWmName;
        if (attributes_) options.wmState = x_.Atom("WM_STATE");
    }

    // With the attributes, the process of each client that owns a window of the subtree, asked of
    // X-Resource with each group: one request for all the clients new in it.
    void BeforeTree(Hwnd hwnd) override {
        if (!attributes_ || !resource_) return;
        const std::uint32_t client = static_cast<std::uint32_t>(hwnd) & ~resourceMask_;
        if (prefetch_.clientTasks_.emplace(client, 0).second)
            newClients_.push_back({static_cast<std::uint32_t>(hwnd), XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
    }
    void AskAlong() override {
        if (newClients_.empty()) return;
        clientsAsked_.emplace_back(x_.get(), xcb_res_query_client_ids(x_.get(), static_cast<std::uint32_t>(newClients_.size()),
                                                                      newClients_.data()));
        newClients_.clear();
    }
    void TakeAlong() override {
        if (clientsAsked_.empty()) return;
        const auto reply = Take(std::move(clientsAsked_.front()));
        clientsAsked_.pop_front();
        for (const ClientTask& client : ClientTasks(reply.get()))
            prefetch_.clientTasks_[client.id & ~resourceMask_] = client.task;
    }

    // Each window is asked once, in the list of the parent it was first found in (Tree).
    bool Admit(Hwnd hwnd) override {
        Answers& answers = prefetch_.answers_[prefetch_.Slot(hwnd)];
        if (answers.known & kChildren) return false;
        answers.known |= kChildren;  // its list comes with this walk
        return true;
    }

    void Tree(Hwnd hwnd, unsigned int, const xcb_query_tree_reply_t* tree) override {
        // A window gone answers parent 0 and no children, as the one-by-one queries do.
        const std::uint32_t slot = prefetch_.Slot(hwnd);
        if (attributes_) prefetch_.SetParent(slot, tree ? static_cast<Hwnd>(tree->parent) : 0);
        // A window already found elsewhere (it moved meanwhile) stays where it was found first.
        // The new ones take the next slots, one after another: the list is that stretch of them.
        const auto first = static_cast<std::uint32_t>(prefetch_.answers_.size());
        if (tree) {
            const xcb_window_t* ids = xcb_query_tree_children(tree);
            for (int k = xcb_query_tree_children_length(tree); k-- > 0;) prefetch_.Slot(static_cast<Hwnd>(ids[k]));
        }
        prefetch_.SetChildSlots(slot, first, static_cast<std::uint32_t>(prefetch_.answers_.size()) - first);
    }

    void Details(WindowDetails& d) override {
        const std::uint32_t slot = prefetch_.Slot(d.hwnd);
        const bool keep = attributes_ || d.hwnd == top_;
        if (d.hwnd == top_) {
            // In the order asked.
            origin_ = Take(std::move(topOrigin_));
            if (!attributes_) d.geometry = Take(std::move(topGeometry_));
        }
        if (d.gone || !d.attributes || (keep && !d.geometry)) {
            // A window gone meanwhile has no class, text or attributes, as the one-by-one queries
            // say.
            prefetch_.SetClassName(slot, {});
            prefetch_.SetText(slot, {});
            if (keep) prefetch_.SetAttributes(slot, 0, 0, nullptr, nullptr, nullptr);
            return;
        }
        const std::optional<std::string> netText = TextFromNetWmName(d.netWmName.get(), atoms_);
        prefetch_.SetText(slot, netText ? *netText : TextFromWmName(d.wmName.get(), atoms_, x_.compoundText()));
        const std::optional<std::string> className = ClassFromWmClass(d.wmClass.get());
        prefetch_.SetClassName(slot, className ? *className : CoreClassName(*d.attributes));
        if (keep) KeepAttributes(slot, d);
    }

private:
    void KeepAttributes(std::uint32_t slot, const WindowDetails& d) {
        // Breadth first, a window's parent has come before it: its inside origin is known here.
        std::optional<std::pair<int, int>> inside;
        if (d.hwnd == top_) {
            if (origin_) inside.emplace(origin_->dst_x, origin_->dst_y);
        } else if (const auto parentInside = prefetch_.InsideOrigin(prefetch_.PlacementOf(slot).parent)) {
            inside.emplace(parentInside->first + d.geometry->x + d.geometry->border_width,
                           parentInside->second + d.geometry->y + d.geometry->border_width);
        }
        // Where the place is not known (the parent changed meanwhile), the query asks afresh.
        if (inside)
            prefetch_.SetAttributes(slot, inside->first, inside->second, d.geometry.get(), d.attributes.get(),
                                    d.wmClass.get());
        if (d.wmState && d.wmState->type != XCB_ATOM_NONE) prefetch_.PlacementOf(slot).state |= kWmState;
    }

    X11Connection& x_;
    X11Prefetch& prefetch_;
    Hwnd top_;
    bool attributes_;
    const std::uint32_t resourceMask_ = xcb_get_setup(x_.get())->resource_id_mask;
    const bool resource_ = [this] {
        const xcb_query_extension_reply_t* res = xcb_get_extension_data(x_.get(), &xcb_res_id);
        return res != nullptr && res->present != 0;
    }();
    std::vector<xcb_res_client_id_spec_t> newClients_;
    std::deque<ClientIdsCookie> clientsAsked_;
    TextAtoms atoms_;
    OriginCookie topOrigin_;
    Cookie<xcb_get_geometry_reply> topGeometry_;  // without the attributes of every window
    Reply<xcb_translate_coordinates_reply_t> origin_;
};

X11Prefetch X11Prefetch::Subtree(X11Connection& x, Hwnd top, bool attributes) {
    X11Prefetch prefetch;
    if (top <= 0) return prefetch;
    SubtreeStore store(x, prefetch, top, attributes);
    WalkSubtree(x, top, store.Options(), store);
    return prefetch;
}

std::uint32_t X11Prefetch::Names::Intern(std::string_view name) {
    const auto [at, added] = numbers_.try_emplace(std::string(name), static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(&at->first);
    return at->second;
}

std::uint32_t X11Prefetch::Slot(Hwnd hwnd, bool* added) {
    const auto id = static_cast<std::uint32_t>(hwnd);
    const auto idOf = [this](std::uint32_t slot) { return static_cast<std::uint32_t>(ids_[slot]); };
    std::uint32_t slot = slots_.Find(id, idOf);
    if (added) *added = slot == WindowTable::kNone;
    if (slot == WindowTable::kNone) {
        slot = static_cast<std::uint32_t>(answers_.size());
        answers_.Grow(1);
        ids_.Append(&hwnd, 1);
        slots_.Insert(id, slot, idOf);
    }
    return slot;
}

std::uint32_t X11Prefetch::FindSlot(Hwnd hwnd, Known what) const {
    const std::uint32_t slot =
        slots_.Find(static_cast<std::uint32_t>(hwnd), [this](std::uint32_t s) { return static_cast<std::uint32_t>(ids_[s]); });
    if (slot == WindowTable::kNone || !(answers_[slot].known & what)) return WindowTable::kNone;
    return slot;
}

X11Prefetch::Placement& X11Prefetch::PlacementOf(std::uint32_t slot) {
    if (placements_.size() < answers_.size()) placements_.Grow(answers_.size() - placements_.size());
    return placements_[slot];
}

void X11Prefetch::SetParent(std::uint32_t slot, Hwnd parent) {
    PlacementOf(slot).parent = parent;
    answers_[slot].known |= kParent;
}

void X11Prefetch::SetChildSlots(std::uint32_t slot, std::uint32_t first, std::uint32_t count) {
    answers_[slot].children = {first, count};
    answers_[slot].known |= kChildren;
}

void X11Prefetch::SetClassName(std::uint32_t slot, std::string_view name) {
    answers_[slot].className = names_.Intern(name);
    answers_[slot].known |= kClassName;
}

void X11Prefetch::SetText(std::uint32_t slot, std::string_view text) {
    answers_[slot].text = {static_cast<std::uint32_t>(texts_.size()), static_cast<std::uint32_t>(text.size())};
    texts_.Append(text.data(), text.size());
    answers_[slot].known |= kText;
}

void X11Prefetch::SetTask(std::uint32_t slot, Htask task) {
    task_.emplace(ids_[slot], task);
}

void X11Prefetch::SetAttributes(std::uint32_t slot, int insideX, int insideY, const xcb_get_geometry_reply_t* geometry,
                                const xcb_get_window_attributes_reply_t* attributes,
                                const xcb_get_property_reply_t* wmClass) {
    answers_[slot].known |= kAttributes;
    Placement& a = PlacementOf(slot);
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
        a.instance = names_.Intern(*instance);
        a.state |= kHasInstance;
    }
    if (ClassFromWmClass(wmClass)) a.state |= kOwnClass;
}

std::optional<std::pair<int, int>> X11Prefetch::InsideOrigin(Hwnd hwnd) const {
    const std::uint32_t slot = FindSlot(hwnd, kAttributes);
    if (slot == WindowTable::kNone) return std::nullopt;
    const Placement& a = placements_[slot];
    if (!(a.state & kExists)) return std::nullopt;
    return std::pair<int, int>{a.left + a.border, a.top + a.border};
}

std::optional<bool> X11Prefetch::Attributes(Hwnd hwnd, WindowAttributes& attributes) const {
    const std::uint32_t slot = FindSlot(hwnd, kAttributes);
    if (slot == WindowTable::kNone) return std::nullopt;
    const Placement& a = placements_[slot];
    attributes = {};
    if (!(a.state & kExists)) return false;
    const int outerWidth = a.width + 2 * a.border;
    const int outerHeight = a.height + 2 * a.border;
    attributes.outer = {a.left, a.top, a.left + outerWidth, a.top + outerHeight};
    attributes.borderWidth = a.border;
    attributes.mapState = static_cast<MapState>(a.state & kMapStateBits);
    if (a.state & kHasInstance) attributes.instance = std::string(names_.Name(a.instance));
    attributes.ownClass = (a.state & kOwnClass) != 0;
    return true;
}

std::optional<Hwnd> X11Prefetch::Parent(Hwnd hwnd) const {
    const std::uint32_t slot = FindSlot(hwnd, kParent);
    return slot == WindowTable::kNone ? std::nullopt : std::optional<Hwnd>(placements_[slot].parent);
}

std::optional<bool> X11Prefetch::ClientWindow(Hwnd hwnd) const {
    if (!withWmState_) return std::nullopt;
    const std::uint32_t slot = FindSlot(hwnd, kAttributes);
    if (slot == WindowTable::kNone) return std::nullopt;
    return (placements_[slot].state & kWmState) != 0;
}

std::optional<Hwnd> X11Prefetch::Owner(Hwnd hwnd) const {
    if (!owner_ || owner_->first != hwnd) return std::nullopt;
    return owner_->second;
}

std::optional<Htask> X11Prefetch::Task(Hwnd hwnd) const {
    if (task_ && task_->first == hwnd) return task_->second;
    // A window of a subtree asked with its attributes: its client's process, where X-Resource
    // told one (else _NET_WM_PID is asked, as the one-by-one query does).
    WindowAttributes attributes;
    const auto known = Attributes(hwnd, attributes);
    if (!known) return std::nullopt;
    if (!*known) return 0;  // gone
    const auto client = clientTasks_.find(static_cast<std::uint32_t>(hwnd) & ~resourceMask_);
    if (client == clientTasks_.end() || client->second == 0) return std::nullopt;
    return client->second;
}

std::optional<std::vector<Hwnd>> X11Prefetch::Children(Hwnd hwnd) const {
    const std::uint32_t slot = FindSlot(hwnd, kChildren);
    if (slot == WindowTable::kNone) return std::nullopt;
    const Hwnd* begin = ids_.data() + answers_[slot].children.begin;
    return std::vector<Hwnd>(begin, begin + answers_[slot].children.length);
}

std::optional<std::string_view> X11Prefetch::ClassName(Hwnd hwnd) const {
    const std::uint32_t slot = FindSlot(hwnd, kClassName);
    if (slot == WindowTable::kNone) return std::nullopt;
    return names_.Name(answers_[slot].className);
}

std::optional<std::string_view> X11Prefetch::WindowText(Hwnd hwnd) const {
    const std::uint32_t slot = FindSlot(hwnd, kText);
    if (slot == WindowTable::kNone) return std::nullopt;
    return std::string_view(texts_.data() + answers_[slot].text.begin, answers_[slot].text.length);
}

}  // namespace winops::x11
