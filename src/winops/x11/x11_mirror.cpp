// The X11 mirror's store and its questions: built with the subtree walk, answered without a round trip.
#include "winops/x11/x11_mirror.h"

#include <xcb/res.h>
#include <xcb/shape.h>

#include <utility>

#include "winops/x11/x11_mirror_state.h"
#include "winops/x11/x11_subtree_walk.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {
namespace {

constexpr std::uint32_t kNone = MirrorNode::kNone;

// The build's side of the walk: each window's events chosen before its children are asked for,
// the answers applied in the server's order among the events that arrive meanwhile, and the
// clients' processes and the shaped windows' rectangles asked along with the next group.
class BuildStore : public WalkStore {
public:
    explicit BuildStore(MirrorState& s) : s_(s) {}

    bool Admit(Hwnd hwnd) override {
        const std::uint32_t index = s_.Find(hwnd);
        if (index == kNone || !s_.nodes[index].Has(MirrorNode::kWalkPending)) return false;
        s_.nodes[index].Set(MirrorNode::kWalkPending, false);
        return true;
    }

    void BeforeTree(Hwnd hwnd) override {
        s_.Select(hwnd);
        groupIds_.push_back(static_cast<std::uint32_t>(hwnd));
    }

    void Tree(Hwnd hwnd, unsigned int sequence, const xcb_query_tree_reply_t* tree) override {
        s_.Advance(sequence);
        const std::uint32_t index = s_.Find(hwnd);
        if (index == kNone) return;
        if (index == s_.topIndex && tree) s_.topParent = static_cast<Hwnd>(tree->parent);
        s_.ApplyTree(index, tree, true);
    }

    void AskAlong() override { along_.push_back(AskAlongNow()); }

    void Details(WindowDetails& details) override {
        s_.Advance(details.sequence);
        const std::uint32_t index = s_.Find(details.hwnd);
        if (index == kNone) return;
        if (index == s_.topIndex) TakeTopOrigin(details);
        if (details.gone || !s_.ApplyDetails(index, details, true)) return;
        if (details.properties) NoteProperties(index, *details.properties);
        const MirrorNode& node = s_.nodes[index];
        if (node.Has(MirrorNode::kBoundingShaped)) shaped_.push_back({details.hwnd, XCB_SHAPE_SK_BOUNDING});
        if (node.Has(MirrorNode::kClipShaped)) shaped_.push_back({details.hwnd, XCB_SHAPE_SK_CLIP});
    }

    void TakeAlong() override {
        if (along_.empty()) return;
        Along along = std::move(along_.front());
        along_.pop_front();
        TakeAnswers(along);
    }

    // What is left once the walk is done: the rectangles of the last levels' shaped windows.
    void Finish() {
        while (!along_.empty()) TakeAlong();
        Along last = AskAlongNow();
        TakeAnswers(last);
    }

    OriginCookie topOrigin;

private:
    struct ShapeAsked {
        Hwnd hwnd;
        std::uint8_t kind;
        Cookie<xcb_shape_get_rectangles_reply> rectangles;
    };
    // The values of the properties a window was found to have.
    struct PropertiesAsked {
        Hwnd hwnd;
        PropertyCookie wmClass, netWmName, wmName;
    };
    struct Along {
        ClientIdsCookie clients;
        std::vector<ShapeAsked> shapes;
        std::vector<PropertiesAsked> properties;
    };
    struct Found {
        Hwnd hwnd;
        bool wmClass, netWmName, wmName;
    };

    // WM_STATE's presence; which texts are there to be asked for.
    void NoteProperties(std::uint32_t index, const xcb_list_properties_reply_t& list) {
        const xcb_atom_t* atoms = xcb_list_properties_atoms(&list);
        Found found{static_cast<Hwnd>(s_.nodes[index].id), false, false, false};
        bool wmState = false;
        for (int i = xcb_list_properties_atoms_length(&list); i-- > 0;) {
            found.wmClass = found.wmClass || atoms[i] == XCB_ATOM_WM_CLASS;
            found.netWmName = found.netWmName || atoms[i] == s_.atoms.netWmName;
            found.wmName = found.wmName || atoms[i] == XCB_ATOM_WM_NAME;
            wmState = wmState || atoms[i] == s_.wmStateAtom;
        }
        s_.nodes[index].Set(MirrorNode::kWmState, wmState);
        if (found.wmClass || found.netWmName || found.wmName) properties_.push_back(found);
    }

    Along AskAlongNow() {
        Along along;
        along.clients = s_.AskClients(groupIds_);
        groupIds_.clear();
        for (auto& [hwnd, kind] : shaped_)
            along.shapes.push_back({hwnd, kind,
                                    {s_.x.get(), xcb_shape_get_rectangles(s_.x.get(), static_cast<xcb_window_t>(hwnd), kind)}});
        shaped_.clear();
        for (const Found& found : properties_) {
            PropertiesAsked& asked = along.properties.emplace_back();
            asked.hwnd = found.hwnd;
            if (found.wmClass) asked.wmClass = AskTextProperty(s_.x, found.hwnd, XCB_ATOM_WM_CLASS);
            if (found.netWmName) asked.netWmName = AskTextProperty(s_.x, found.hwnd, s_.atoms.netWmName);
            if (found.wmName) asked.wmName = AskTextProperty(s_.x, found.hwnd, XCB_ATOM_WM_NAME);
        }
        properties_.clear();
        return along;
    }

    void TakeAnswers(Along& along) {
        if (const unsigned int sequence = along.clients.sequence()) {
            auto reply = Take(std::move(along.clients));
            s_.Advance(sequence);
            s_.ApplyClients(reply.get());
        }
        for (ShapeAsked& shape : along.shapes) {
            const unsigned int sequence = shape.rectangles.sequence();
            auto reply = Take(std::move(shape.rectangles));
            s_.Advance(sequence);
            const std::uint32_t index = s_.Find(shape.hwnd);
            if (index != kNone) s_.ApplyShape(index, shape.kind, reply.get(), false);
        }
        for (PropertiesAsked& asked : along.properties) {
            const unsigned int sequence = asked.wmClass.sequence() ? asked.wmClass.sequence()
                                          : asked.netWmName.sequence() ? asked.netWmName.sequence()
                                                                       : asked.wmName.sequence();
            const auto wmClass = Take(std::move(asked.wmClass));
            const auto netWmName = Take(std::move(asked.netWmName));
            const auto wmName = Take(std::move(asked.wmName));
            s_.Advance(sequence);
            const std::uint32_t index = s_.Find(asked.hwnd);
            if (index == kNone) continue;
            s_.ApplyClass(index, wmClass.get());
            s_.ApplyText(index, netWmName.get(), wmName.get());
        }
    }

    void TakeTopOrigin(const WindowDetails& details) {
        const auto origin = Take(std::move(topOrigin));
        if (!origin || !details.geometry || !details.attributes) return;
        s_.topParentLeft = origin->dst_x - details.geometry->x - details.geometry->border_width;
        s_.topParentTop = origin->dst_y - details.geometry->y - details.geometry->border_width;
        // A top window that the server calls unviewable has an ancestor unmapped; of an unmapped
        // one nothing is known, and its ancestors are taken as mapped.
        s_.aboveTopMapped = details.attributes->map_state != XCB_MAP_STATE_UNVIEWABLE;
    }

    MirrorState& s_;
    std::vector<std::uint32_t> groupIds_;
    std::vector<std::pair<Hwnd, std::uint8_t>> shaped_;
    std::vector<Found> properties_;
    std::deque<Along> along_;
};

}  // namespace

MirrorState::MirrorState(X11Connection& connection, Hwnd topWindow, Properties kept)
    : x(connection), top(topWindow), properties(kept) {}

MirrorState::~MirrorState() {
    // What arrived for others goes back to the connection for whoever looks.
    for (EventPointer& event : foreign) x.KeepEvent(event.release());
    for (EventPointer& event : kept) x.KeepEvent(event.release());
    if (held) x.KeepEvent(held.release());
}

std::unique_ptr<X11Mirror> X11Mirror::Build(X11Connection& x, Hwnd top, Properties properties) {
    if (top <= 0 || x.Broken()) return nullptr;
    xcb_connection_t* c = x.get();
    // The extensions' presence comes with the atoms: one round trip, none where all are known.
    xcb_prefetch_extension_data(c, &xcb_shape_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    x.InternAtoms({"_NET_WM_NAME", "UTF8_STRING", "COMPOUND_TEXT", "WM_STATE"});
    auto state = std::make_unique<MirrorState>(x, top, properties);
    MirrorState& s = *state;
    s.atoms = InternTextAtoms(x);
    s.wmStateAtom = x.Atom("WM_STATE");
    s.resourceIdMask = xcb_get_setup(c)->resource_id_mask;
    if (const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id); shape && shape->present) {
        s.hasShape = true;
        s.shapeEvent = shape->first_event;
    }
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    s.hasResource = res != nullptr && res->present != 0;

    s.topIndex = s.NewNode(static_cast<std::uint32_t>(top), kNone);
    s.nodes[s.topIndex].flags = MirrorNode::kWalkPending | MirrorNode::kAnnounced;
    BuildStore store(s);
    store.topOrigin = {c, xcb_translate_coordinates(c, static_cast<xcb_window_t>(top), x.root(), 0, 0)};
    WalkOptions options;
    options.listProperties = true;
    options.netWmName = s.atoms.netWmName;
    options.shapes = s.hasShape;
    WalkSubtree(x, top, options, store);
    store.Finish();
    xcb_flush(c);
    if (s.Find(top) == kNone) return nullptr;
    s.nodes.shrink_to_fit();
    s.reporting = true;
    return std::unique_ptr<X11Mirror>(new X11Mirror(std::move(state)));
}

X11Mirror::X11Mirror(std::unique_ptr<MirrorState> state) : state_(std::move(state)) {}

X11Mirror::~X11Mirror() {
    // Every window's events taken back; the server drops a request for a window gone quietly
    // enough (its error, if any, is an event nobody prints).
    MirrorState& s = *state_;
    xcb_connection_t* c = s.x.get();
    if (s.x.Broken()) return;
    const std::uint32_t none = 0;
    for (const MirrorNode& node : s.nodes) {
        if (node.id == 0) continue;
        xcb_change_window_attributes(c, node.id, XCB_CW_EVENT_MASK, &none);
        if (s.hasShape) xcb_shape_select_input(c, node.id, 0);
    }
    xcb_flush(c);
}

Hwnd X11Mirror::Top() const { return state_->top; }

bool X11Mirror::Knows(Hwnd hwnd) const { return state_->Find(hwnd) != kNone; }

std::size_t X11Mirror::WindowCount() const { return state_->table.Size(); }

std::size_t X11Mirror::BytesHeld() const {
    const MirrorState& s = *state_;
    std::size_t bytes = sizeof(MirrorState) + s.nodes.capacity() * sizeof(MirrorNode) + s.table.BytesHeld() + s.texts.capacity();
    for (const auto& [index, shape] : s.shapes)
        bytes += sizeof(shape) + 3 * sizeof(void*) +
                 (shape.bounding.capacity() + shape.clip.capacity() + shape.input.capacity()) * sizeof(xcb_rectangle_t);
    bytes += s.clients.size() * (sizeof(MirrorClient) + 4 * sizeof(void*));
    return bytes;
}

Hwnd X11Mirror::Parent(Hwnd hwnd) const {
    const MirrorState& s = *state_;
    const std::uint32_t index = s.Find(hwnd);
    if (index == kNone) return 0;
    if (index == s.topIndex) return s.topParent;
    return static_cast<Hwnd>(s.nodes[s.nodes[index].parent].id);
}

std::vector<Hwnd> X11Mirror::ChildrenTopFirst(Hwnd hwnd) const {
    const MirrorState& s = *state_;
    std::vector<Hwnd> children;
    const std::uint32_t index = s.Find(hwnd);
    if (index == kNone) return children;
    for (std::uint32_t child = s.nodes[index].topChild; child != kNone; child = s.nodes[child].below)
        children.push_back(static_cast<Hwnd>(s.nodes[child].id));
    return children;
}

std::string_view X11Mirror::ClassName(Hwnd hwnd) const {
    const MirrorNode* node = state_->FindNode(hwnd);
    if (!node) return {};
    if (node->Has(MirrorNode::kOwnClass)) return state_->TextOf(node->className);
    return node->Has(MirrorNode::kInputOnly) ? "InputOnly" : "InputOutput";
}

std::string_view X11Mirror::Text(Hwnd hwnd) const {
    const MirrorNode* node = state_->FindNode(hwnd);
    return node ? state_->TextOf(node->text) : std::string_view();
}

bool X11Mirror::Attributes(Hwnd hwnd, WindowAttributes& attributes) const {
    const MirrorState& s = *state_;
    attributes = {};
    const std::uint32_t index = s.Find(hwnd);
    if (index == kNone) return false;
    const MirrorNode& node = s.nodes[index];
    attributes.outer = s.OuterRect(index);
    attributes.borderWidth = node.border;
    attributes.mapState = s.MapStateOf(index);
    if (node.Has(MirrorNode::kHasInstance)) attributes.instance = std::string(s.TextOf(node.instance));
    attributes.ownClass = node.Has(MirrorNode::kOwnClass);
    return true;
}

bool X11Mirror::OuterRect(Hwnd hwnd, Rect& rect) const {
    rect = {};
    const std::uint32_t index = state_->Find(hwnd);
    if (index == kNone) return false;
    rect = state_->OuterRect(index);
    return rect.right > rect.left && rect.bottom > rect.top;
}

bool X11Mirror::HasWmState(Hwnd hwnd) const {
    const MirrorNode* node = state_->FindNode(hwnd);
    return node && node->Has(MirrorNode::kWmState);
}

std::optional<Htask> X11Mirror::Task(Hwnd hwnd) const {
    const MirrorState& s = *state_;
    if (s.Find(hwnd) == kNone) return std::nullopt;
    const auto client = s.clients.find(s.ClientOf(static_cast<std::uint32_t>(hwnd)));
    if (client == s.clients.end() || client->second.pid == 0) return std::nullopt;
    return client->second.pid;
}

// --- The store.

const MirrorNode* MirrorState::FindNode(Hwnd hwnd) const {
    const std::uint32_t index = Find(hwnd);
    return index == kNone ? nullptr : &nodes[index];
}

std::uint32_t MirrorState::NewNode(std::uint32_t id, std::uint32_t parent) {
    std::uint32_t index = freeNodes;
    if (index != kNone) {
        freeNodes = nodes[index].parent;
        nodes[index] = MirrorNode{};
    } else {
        index = static_cast<std::uint32_t>(nodes.size());
        nodes.emplace_back();
    }
    nodes[index].id = id;
    table.Insert(id, index, NodeId());
    ++clients[ClientOf(id)].windows;
    if (parent != kNone) LinkTop(index, parent);
    return index;
}

void MirrorState::RemoveSubtree(std::uint32_t index, bool report) {
    // Deepest first, without recursion: a chain of windows may be as deep as it likes.
    for (std::uint32_t current = index;;) {
        while (nodes[current].topChild != kNone) current = nodes[current].topChild;
        const std::uint32_t parent = nodes[current].parent;
        const bool last = current == index;
        if (report) Report(WindowChange::Kind::Destroyed, current);
        Unlink(current);
        MirrorNode& node = nodes[current];
        table.Erase(node.id, NodeId());
        shapes.erase(current);
        if (const auto client = clients.find(ClientOf(node.id)); client != clients.end() && --client->second.windows == 0)
            clients.erase(client);
        textGarbage += node.text.length + node.className.length + node.instance.length;
        if (current == topIndex) topIndex = kNone;
        node = MirrorNode{};
        node.parent = freeNodes;
        freeNodes = current;
        if (last) break;
        current = parent;
    }
}

void MirrorState::Unlink(std::uint32_t index) {
    MirrorNode& node = nodes[index];
    if (node.parent == kNone) return;
    MirrorNode& parent = nodes[node.parent];
    if (node.above != kNone) nodes[node.above].below = node.below; else parent.topChild = node.below;
    if (node.below != kNone) nodes[node.below].above = node.above; else parent.bottomChild = node.above;
    node.parent = node.above = node.below = kNone;
}

void MirrorState::LinkTop(std::uint32_t index, std::uint32_t parent) {
    MirrorNode& node = nodes[index];
    MirrorNode& p = nodes[parent];
    node.parent = parent;
    node.above = kNone;
    node.below = p.topChild;
    if (p.topChild != kNone) nodes[p.topChild].above = index; else p.bottomChild = index;
    p.topChild = index;
}

void MirrorState::LinkBottom(std::uint32_t index, std::uint32_t parent) {
    MirrorNode& node = nodes[index];
    MirrorNode& p = nodes[parent];
    node.parent = parent;
    node.below = kNone;
    node.above = p.bottomChild;
    if (p.bottomChild != kNone) nodes[p.bottomChild].below = index; else p.topChild = index;
    p.bottomChild = index;
}

void MirrorState::LinkAbove(std::uint32_t index, std::uint32_t sibling) {
    MirrorNode& node = nodes[index];
    MirrorNode& s = nodes[sibling];
    MirrorNode& p = nodes[s.parent];
    node.parent = s.parent;
    node.below = sibling;
    node.above = s.above;
    if (s.above != kNone) nodes[s.above].below = index; else p.topChild = index;
    s.above = index;
}

void MirrorState::SetText(MirrorNode::Text& text, std::string_view value) {
    if (TextOf(text) == value) return;
    textGarbage += text.length;
    if (value.empty()) {
        text = {};
        return;
    }
    text = {static_cast<std::uint32_t>(texts.size()), static_cast<std::uint32_t>(value.size())};
    texts.append(value);
}

void MirrorState::CompactTexts() {
    if (textGarbage < 65536 || textGarbage * 2 < texts.size()) return;
    std::string compact;
    compact.reserve(texts.size() - textGarbage);
    for (MirrorNode& node : nodes) {
        if (node.id == 0) continue;
        for (MirrorNode::Text* text : {&node.text, &node.className, &node.instance}) {
            const std::string_view value = TextOf(*text);
            text->begin = static_cast<std::uint32_t>(compact.size());
            compact.append(value);
        }
    }
    texts = std::move(compact);
    textGarbage = 0;
}

void MirrorState::InsideOrigin(std::uint32_t index, int& left, int& top) const {
    left = topParentLeft;
    top = topParentTop;
    for (std::uint32_t i = index; i != kNone; i = nodes[i].parent) {
        left += nodes[i].x + nodes[i].border;
        top += nodes[i].y + nodes[i].border;
    }
}

Rect MirrorState::OuterRect(std::uint32_t index) const {
    int left = 0, top = 0;
    InsideOrigin(index, left, top);
    const MirrorNode& node = nodes[index];
    left -= node.border;
    top -= node.border;
    return {left, top, left + node.width + 2 * node.border, top + node.height + 2 * node.border};
}

MapState MirrorState::MapStateOf(std::uint32_t index) const {
    if (!nodes[index].Has(MirrorNode::kMapped)) return MapState::Unmapped;
    for (std::uint32_t i = nodes[index].parent; i != kNone; i = nodes[i].parent)
        if (!nodes[i].Has(MirrorNode::kMapped)) return MapState::Unviewable;
    return aboveTopMapped ? MapState::Viewable : MapState::Unviewable;
}

const std::vector<xcb_rectangle_t>* MirrorState::Shape(std::uint32_t index, std::uint8_t kind) const {
    const auto found = shapes.find(index);
    if (found == shapes.end()) return nullptr;
    return &const_cast<MirrorShapes&>(found->second).Of(kind);
}

}  // namespace winops::x11
