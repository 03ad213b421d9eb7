// The X11 mirror kept current: the server's events and the answers to the mirror's own requests, taken in the server's order without waiting.
#include <xcb/res.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <utility>

#include "winops/x11/x11_mirror.h"
#include "winops/x11/x11_mirror_state.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {
namespace {

constexpr std::uint32_t kNone = MirrorNode::kNone;
constexpr std::uint16_t kScratch = 1u << 12;  // an old child, while a child list is applied

// Whether request or event sequence `a` comes before `b`, across the counter's wrap.
bool Before(unsigned int a, unsigned int b) { return static_cast<int>(a - b) < 0; }

std::uint8_t EventType(const xcb_generic_event_t& event) { return event.response_type & 0x7f; }

// The window an event was chosen on (the `event` field of the structure notices).
template <typename Event>
xcb_window_t ChosenOn(const xcb_generic_event_t& event) {
    return reinterpret_cast<const Event&>(event).event;
}

// The shape a window has where it has none of that kind, as SHAPE's GetRectangles describes it.
bool IsDefaultShape(const MirrorNode& node, std::uint8_t kind, const xcb_rectangle_t* rects, int count) {
    if (count != 1) return false;
    const int b = node.border;
    const xcb_rectangle_t& r = rects[0];
    if (kind == XCB_SHAPE_SK_CLIP) return r.x == 0 && r.y == 0 && r.width == node.width && r.height == node.height;
    return r.x == -b && r.y == -b && r.width == node.width + b && r.height == node.height + b;
}

}  // namespace

bool MirrorAsked::Answered() {
    return Poll(tree, treeReply) && Poll(cookies.wmClass, details.wmClass) &&
           Poll(cookies.netWmName, details.netWmName) && Poll(cookies.wmName, details.wmName) &&
           Poll(cookies.geometry, details.geometry) && Poll(cookies.attributes, details.attributes) &&
           Poll(cookies.wmState, details.wmState) && Poll(cookies.shapeExtents, details.shapeExtents) &&
           Poll(cookies.inputShape, details.inputShape) && Poll(rectangles, rectanglesReply) &&
           Poll(clients, clientsReply);
}

std::vector<X11Mirror::Change> X11Mirror::TakeIn(const std::function<void(const xcb_generic_event_t&)>& other) {
    MirrorState& s = *state_;
    s.changes.clear();
    if (s.x.Broken()) return {};
    s.other = &other;
    for (auto& event : s.x.TakeKeptEvents()) s.kept.emplace_back(event.release(), &std::free);
    while (!s.foreign.empty()) {
        const EventPointer event = std::move(s.foreign.front());
        s.foreign.pop_front();
        if (other) other(*event);
    }
    s.Advance(std::nullopt);
    s.other = nullptr;
    s.CompactTexts();
    xcb_flush(s.x.get());
    return std::move(s.changes);
}

EventPointer MirrorState::NextQueuedEvent() {
    if (!kept.empty()) {
        EventPointer event = std::move(kept.front());
        kept.pop_front();
        return event;
    }
    return {xcb_poll_for_queued_event(x.get()), &std::free};
}

// An event whose full sequence number is below a request's was made before the server answered
// that request; one at or above it, after. A window's own answers count from the first of them.
void MirrorState::Advance(std::optional<unsigned int> limit) {
    xcb_connection_t* c = x.get();
    while (!x.Broken()) {
        if (!held) held = NextQueuedEvent();
        MirrorAsked* head = asked.empty() ? nullptr : &asked.front();
        if (held) {
            const unsigned int made = held->full_sequence;
            if ((!head || Before(made, head->sequence)) && (!limit || Before(made, *limit))) {
                EventPointer event = std::move(held);
                if (EventType(*event) == 0) continue;  // an error of a request nobody waits for
                if (IsOurs(*event)) {
                    ApplyEvent(*event);
                } else if (other && *other) {
                    (*other)(*event);
                } else {
                    foreign.push_back(std::move(event));
                }
                continue;
            }
        }
        if (head && (!limit || Before(head->sequence, *limit)) && head->Answered()) {
            MirrorAsked answer = std::move(asked.front());
            asked.pop_front();
            ApplyAnswer(answer);
            continue;
        }
        // Nothing more in memory that may be taken now: what the socket holds, where nothing else waits.
        if (held || limit) return;
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (event) {
            held.reset(event);
            continue;
        }
        if (!head || !head->Answered()) return;
    }
}

bool MirrorState::IsOurs(const xcb_generic_event_t& event) const {
    const auto known = [&](xcb_window_t window) { return Find(static_cast<Hwnd>(window)) != kNone; };
    switch (EventType(event)) {
        case XCB_CREATE_NOTIFY: return known(reinterpret_cast<const xcb_create_notify_event_t&>(event).parent);
        case XCB_DESTROY_NOTIFY: return known(ChosenOn<xcb_destroy_notify_event_t>(event));
        case XCB_UNMAP_NOTIFY: return known(ChosenOn<xcb_unmap_notify_event_t>(event));
        case XCB_MAP_NOTIFY: return known(ChosenOn<xcb_map_notify_event_t>(event));
        case XCB_REPARENT_NOTIFY: return known(ChosenOn<xcb_reparent_notify_event_t>(event));
        case XCB_CONFIGURE_NOTIFY: return known(ChosenOn<xcb_configure_notify_event_t>(event));
        case XCB_GRAVITY_NOTIFY: return known(ChosenOn<xcb_gravity_notify_event_t>(event));
        case XCB_CIRCULATE_NOTIFY: return known(ChosenOn<xcb_circulate_notify_event_t>(event));
        case XCB_PROPERTY_NOTIFY: return known(reinterpret_cast<const xcb_property_notify_event_t&>(event).window);
        default:
            return hasShape && EventType(event) == shapeEvent + XCB_SHAPE_NOTIFY &&
                   known(reinterpret_cast<const xcb_shape_notify_event_t&>(event).affected_window);
    }
}

void MirrorState::ApplyEvent(const xcb_generic_event_t& event) {
    const auto find = [&](xcb_window_t window) { return Find(static_cast<Hwnd>(window)); };
    switch (EventType(event)) {
        case XCB_CREATE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            const std::uint32_t parent = find(e.parent);
            // A child the mirror found in its parent's child list already is no change.
            if (parent == kNone || find(e.window) != kNone) return;
            const std::uint32_t index = NewNode(e.window, parent);
            MirrorNode& node = nodes[index];
            node.x = e.x;
            node.y = e.y;
            node.width = e.width;
            node.height = e.height;
            node.border = e.border_width;
            node.Set(MirrorNode::kOverrideRedirect, e.override_redirect != 0);
            node.Set(MirrorNode::kAnnounced, true);
            Report(WindowChange::Kind::Created, index);
            // A window of this connection's own (an outline's) is known from its notice: it has no
            // children, no properties and no shape the mirror would use.
            const xcb_setup_t& setup = *xcb_get_setup(x.get());
            if ((e.window & ~setup.resource_id_mask) != setup.resource_id_base) AskWindow(index);
            return;
        }
        case XCB_DESTROY_NOTIFY: {
            const std::uint32_t index = find(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            if (index != kNone) RemoveSubtree(index, true);
            return;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY: {
            const bool map = EventType(event) == XCB_MAP_NOTIFY;
            const xcb_window_t window = map ? reinterpret_cast<const xcb_map_notify_event_t&>(event).window
                                            : reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
            const std::uint32_t index = find(window);
            if (index == kNone || nodes[index].Has(MirrorNode::kMapped) == map) return;
            nodes[index].Set(MirrorNode::kMapped, map);
            Report(map ? WindowChange::Kind::Mapped : WindowChange::Kind::Unmapped, index);
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
            const std::uint32_t index = find(e.window);
            if (index == kNone) return;
            MirrorNode& node = nodes[index];
            node.Set(MirrorNode::kOverrideRedirect, e.override_redirect != 0);
            if (node.x != e.x || node.y != e.y || node.width != e.width || node.height != e.height ||
                node.border != e.border_width) {
                node.x = e.x;
                node.y = e.y;
                node.width = e.width;
                node.height = e.height;
                node.border = e.border_width;
                Report(WindowChange::Kind::MovedOrResized, index);
            }
            if (index == topIndex) return;  // its siblings are not the mirror's
            const std::uint32_t below = e.above_sibling == XCB_NONE ? kNone : find(e.above_sibling);
            // A sibling not known yet is in a child list still to come, which will tell the order.
            if (e.above_sibling != XCB_NONE && (below == kNone || nodes[below].parent != node.parent)) return;
            if (node.below == below) return;
            const std::uint32_t parent = node.parent;
            Unlink(index);
            if (below == kNone) LinkBottom(index, parent); else LinkAbove(index, below);
            Report(WindowChange::Kind::Restacked, index);
            return;
        }
        case XCB_GRAVITY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_gravity_notify_event_t&>(event);
            const std::uint32_t index = find(e.window);
            if (index == kNone || (nodes[index].x == e.x && nodes[index].y == e.y)) return;
            nodes[index].x = e.x;
            nodes[index].y = e.y;
            Report(WindowChange::Kind::MovedOrResized, index);
            return;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
            const std::uint32_t index = find(e.window);
            if (index == kNone || index == topIndex) return;
            const bool onTop = e.place == XCB_PLACE_ON_TOP;
            if ((onTop ? nodes[index].above : nodes[index].below) == kNone) return;
            const std::uint32_t parent = nodes[index].parent;
            Unlink(index);
            if (onTop) LinkTop(index, parent); else LinkBottom(index, parent);
            Report(WindowChange::Kind::Restacked, index);
            return;
        }
        case XCB_REPARENT_NOTIFY: ApplyReparent(reinterpret_cast<const xcb_reparent_notify_event_t&>(event)); return;
        case XCB_PROPERTY_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            const std::uint32_t index = find(e.window);
            if (index == kNone) return;
            if (properties == Properties::kAll) Report(WindowChange::Kind::PropertyChanged, index, e.atom);
            if (e.atom == wmStateAtom) {
                nodes[index].Set(MirrorNode::kWmState, e.state == XCB_PROPERTY_NEW_VALUE);
                if (properties == Properties::kKept) Report(WindowChange::Kind::PropertyChanged, index, e.atom);
            } else if (e.atom == XCB_ATOM_WM_CLASS || e.atom == XCB_ATOM_WM_NAME || e.atom == atoms.netWmName) {
                AskProperty(index, e.atom);
            }
            return;
        }
        default: {
            const auto& e = reinterpret_cast<const xcb_shape_notify_event_t&>(event);
            const std::uint32_t index = find(e.affected_window);
            if (index == kNone) return;
            if (e.shaped) {
                AskShape(index, e.shape_kind);
            } else {
                ApplyShape(index, e.shape_kind, nullptr, true);
            }
            return;
        }
    }
}

// A window moved to another parent. The notice comes once for each of the old and the new parent
// that the mirror knows (and for the top window itself): the copies after the first change nothing.
void MirrorState::ApplyReparent(const xcb_reparent_notify_event_t& e) {
    const std::uint32_t index = Find(static_cast<Hwnd>(e.window));
    const std::uint32_t parent = Find(static_cast<Hwnd>(e.parent));
    if (index != kNone && index == topIndex) {
        if (topParent == static_cast<Hwnd>(e.parent) && nodes[index].x == e.x && nodes[index].y == e.y) return;
        // Where the new parent lies is not the mirror's to know: its inside is taken as the old one's.
        topParent = static_cast<Hwnd>(e.parent);
        nodes[index].x = e.x;
        nodes[index].y = e.y;
        Report(WindowChange::Kind::Reparented, index);
        return;
    }
    if (parent == kNone) {
        if (index == kNone) return;
        // It leaves the subtree: told with its new parent, where it lies not known, and forgotten.
        if (reporting && nodes[index].Has(MirrorNode::kAnnounced)) {
            Change change;
            change.change.kind = WindowChange::Kind::Reparented;
            change.change.window = static_cast<Hwnd>(e.window);
            change.change.parent = static_cast<Hwnd>(e.parent);
            changes.push_back(change);
        }
        Deselect(index);
        RemoveSubtree(index, false);
        return;
    }
    if (index == kNone) {
        // It comes into the subtree: told once its details are in.
        const std::uint32_t added = NewNode(e.window, parent);
        nodes[added].x = e.x;
        nodes[added].y = e.y;
        nodes[added].Set(MirrorNode::kOverrideRedirect, e.override_redirect != 0);
        nodes[added].Set(MirrorNode::kByReparent, true);
        AskWindow(added);
        return;
    }
    MirrorNode& node = nodes[index];
    if (node.parent == parent && node.x == e.x && node.y == e.y && nodes[parent].topChild == index) return;
    // A window cannot be put inside itself; a notice that says so is one the mirror has misread.
    for (std::uint32_t i = parent; i != kNone; i = nodes[i].parent)
        if (i == index) return;
    Unlink(index);
    LinkTop(index, parent);
    node.x = e.x;
    node.y = e.y;
    node.Set(MirrorNode::kOverrideRedirect, e.override_redirect != 0);
    Report(WindowChange::Kind::Reparented, index);
}

void MirrorState::ApplyAnswer(MirrorAsked& a) {
    const std::uint32_t index = Find(a.hwnd);
    switch (a.kind) {
        case MirrorAsked::Kind::kWindow: {
            if (index == kNone) return;
            if (!a.treeReply) {
                RemoveSubtree(index, true);  // gone before the mirror asked
                return;
            }
            ApplyTree(index, a.treeReply.get(), false, !a.again);
            const bool announced = nodes[index].Has(MirrorNode::kAnnounced);
            if (!ApplyDetails(index, a.details, false)) return;
            if (!announced) {
                nodes[index].Set(MirrorNode::kAnnounced, true);
                Report(nodes[index].Has(MirrorNode::kByReparent) ? WindowChange::Kind::Reparented
                                                                 : WindowChange::Kind::Created,
                       index);
            }
            return;
        }
        case MirrorAsked::Kind::kText:
            if (index == kNone || !a.details.wmName) return;
            ApplyText(index, a.details.netWmName.get(), a.details.wmName.get());
            if (properties == Properties::kKept) Report(WindowChange::Kind::PropertyChanged, index, a.atom);
            return;
        case MirrorAsked::Kind::kClass:
            if (index == kNone || !a.details.wmClass) return;
            ApplyClass(index, a.details.wmClass.get());
            if (properties == Properties::kKept) Report(WindowChange::Kind::PropertyChanged, index, a.atom);
            return;
        case MirrorAsked::Kind::kShape:
            if (index != kNone && a.rectanglesReply) ApplyShape(index, a.shapeKind, a.rectanglesReply.get(), true);
            return;
        case MirrorAsked::Kind::kClients: ApplyClients(a.clientsReply.get()); return;
    }
}

void MirrorState::ApplyTree(std::uint32_t index, const xcb_query_tree_reply_t* tree, bool walk, bool askKnown) {
    if (!tree) {
        RemoveSubtree(index, true);
        return;
    }
    const xcb_window_t* ids = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // The children as the mirror had them, top first, taken off to be put back in the server's order.
    std::vector<std::uint32_t>& old = scratch;
    old.clear();
    for (std::uint32_t child = nodes[index].topChild; child != kNone; child = nodes[child].below) old.push_back(child);
    for (const std::uint32_t child : old) {
        Unlink(child);
        nodes[child].flags |= kScratch;
    }
    std::vector<std::uint32_t> added, keptInNewOrder, known;
    // query_tree lists the bottom first: each one linked on top of those before it.
    for (int k = 0; k < count; ++k) {
        std::uint32_t child = Find(static_cast<Hwnd>(ids[k]));
        if (child == kNone) {
            child = NewNode(ids[k], kNone);
            if (walk) nodes[child].flags = MirrorNode::kWalkPending | MirrorNode::kAnnounced;
            added.push_back(child);
        } else if (child == index || (nodes[child].parent == kNone && !(nodes[child].flags & kScratch))) {
            continue;  // itself, or listed twice
        } else if (nodes[child].flags & kScratch) {
            nodes[child].flags &= static_cast<std::uint16_t>(~kScratch);
            keptInNewOrder.push_back(child);
            known.push_back(child);
        } else {
            Unlink(child);  // known under another parent: the server says it is here now
            known.push_back(child);
        }
        LinkTop(child, index);
    }
    // The old children listed again, in their old order from the bottom; those not listed are no
    // longer there.
    std::vector<std::uint32_t> keptInOldOrder;
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        if (nodes[*it].flags & kScratch) continue;
        keptInOldOrder.push_back(*it);
    }
    for (const std::uint32_t child : std::vector<std::uint32_t>(old)) {
        if (!(nodes[child].flags & kScratch)) continue;
        nodes[child].flags &= static_cast<std::uint16_t>(~kScratch);
        RemoveSubtree(child, true);
    }
    if (keptInOldOrder != keptInNewOrder)
        for (const std::uint32_t child : keptInNewOrder) Report(WindowChange::Kind::Restacked, child);
    if (!walk)
        for (const std::uint32_t child : added) AskWindow(child);
    if (askKnown)
        for (const std::uint32_t child : known) AskWindow(child, true);
}

bool MirrorState::ApplyDetails(std::uint32_t index, const WindowDetails& d, bool build) {
    if (!d.geometry || !d.attributes) {
        RemoveSubtree(index, true);
        return false;
    }
    MirrorNode& node = nodes[index];
    const MirrorNode before = node;
    const std::string oldText(TextOf(node.text)), oldClass(TextOf(node.className)), oldInstance(TextOf(node.instance));
    node.x = d.geometry->x;
    node.y = d.geometry->y;
    node.width = d.geometry->width;
    node.height = d.geometry->height;
    node.border = d.geometry->border_width;
    node.Set(MirrorNode::kMapped, d.attributes->map_state != XCB_MAP_STATE_UNMAPPED);
    node.Set(MirrorNode::kInputOnly, d.attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY);
    node.Set(MirrorNode::kOverrideRedirect, d.attributes->override_redirect != 0);
    node.Set(MirrorNode::kWmState, d.wmState && d.wmState->type != XCB_ATOM_NONE);
    ApplyClass(index, d.wmClass.get());
    ApplyText(index, d.netWmName.get(), d.wmName.get());
    if (hasShape && d.shapeExtents) {
        const xcb_shape_query_extents_reply_t& extents = *d.shapeExtents;
        for (const auto& [kind, shaped] : {std::pair<std::uint8_t, bool>{XCB_SHAPE_SK_BOUNDING, extents.bounding_shaped != 0},
                                          std::pair<std::uint8_t, bool>{XCB_SHAPE_SK_CLIP, extents.clip_shaped != 0}}) {
            if (build) {
                // The rectangles follow with the next group.
                nodes[index].Set(kind == XCB_SHAPE_SK_BOUNDING ? MirrorNode::kBoundingShaped : MirrorNode::kClipShaped, shaped);
            } else if (shaped) {
                AskShape(index, kind);
            } else {
                ApplyShape(index, kind, nullptr, false);
            }
        }
        if (d.inputShape) ApplyShape(index, XCB_SHAPE_SK_INPUT, d.inputShape.get(), false);
    }
    // What the mirror said of the window before, corrected.
    const MirrorNode& now = nodes[index];
    if (now.x != before.x || now.y != before.y || now.width != before.width || now.height != before.height ||
        now.border != before.border)
        Report(WindowChange::Kind::MovedOrResized, index);
    if (now.Has(MirrorNode::kMapped) != before.Has(MirrorNode::kMapped))
        Report(now.Has(MirrorNode::kMapped) ? WindowChange::Kind::Mapped : WindowChange::Kind::Unmapped, index);
    constexpr std::uint16_t classFlags = MirrorNode::kOwnClass | MirrorNode::kHasInstance | MirrorNode::kInputOnly;
    if ((now.flags & classFlags) != (before.flags & classFlags) || TextOf(now.className) != oldClass ||
        TextOf(now.instance) != oldInstance)
        Report(WindowChange::Kind::PropertyChanged, index, XCB_ATOM_WM_CLASS);
    if (TextOf(now.text) != oldText)
        Report(WindowChange::Kind::PropertyChanged, index,
               TextFromNetWmName(d.netWmName.get(), atoms) ? atoms.netWmName : xcb_atom_t{XCB_ATOM_WM_NAME});
    if (now.Has(MirrorNode::kWmState) != before.Has(MirrorNode::kWmState))
        Report(WindowChange::Kind::PropertyChanged, index, wmStateAtom);
    constexpr std::uint16_t shapeFlags = MirrorNode::kBoundingShaped | MirrorNode::kClipShaped | MirrorNode::kInputShaped;
    if (!build && (now.flags & shapeFlags) != (before.flags & shapeFlags)) Report(WindowChange::Kind::ShapeChanged, index);
    return true;
}

void MirrorState::ApplyText(std::uint32_t index, const xcb_get_property_reply_t* netWmName,
                            const xcb_get_property_reply_t* wmName) {
    const std::optional<std::string> netText = TextFromNetWmName(netWmName, atoms);
    SetText(nodes[index].text, netText ? *netText : TextFromWmName(wmName, atoms, x.compoundText()));
}

void MirrorState::ApplyClass(std::uint32_t index, const xcb_get_property_reply_t* wmClass) {
    const std::optional<std::string> className = ClassFromWmClass(wmClass);
    const std::optional<std::string> instance = InstanceFromWmClass(wmClass);
    MirrorNode& node = nodes[index];
    node.Set(MirrorNode::kOwnClass, className.has_value());
    node.Set(MirrorNode::kHasInstance, instance.has_value());
    SetText(node.className, className ? *className : std::string());
    SetText(node.instance, instance ? *instance : std::string());
}

void MirrorState::ApplyShape(std::uint32_t index, std::uint8_t kind, const xcb_shape_get_rectangles_reply_t* reply,
                             bool report) {
    if (kind > XCB_SHAPE_SK_INPUT) return;
    const MirrorNode::Flag flag = kind == XCB_SHAPE_SK_BOUNDING ? MirrorNode::kBoundingShaped
                                  : kind == XCB_SHAPE_SK_CLIP   ? MirrorNode::kClipShaped
                                                                : MirrorNode::kInputShaped;
    const xcb_rectangle_t* rects = reply ? xcb_shape_get_rectangles_rectangles(reply) : nullptr;
    const int count = reply ? xcb_shape_get_rectangles_rectangles_length(reply) : 0;
    const bool shaped = reply && !IsDefaultShape(nodes[index], kind, rects, count);
    const bool was = nodes[index].Has(flag);
    if (!shaped && !was) return;
    auto found = shapes.find(index);
    bool changed = shaped != was;
    if (shaped) {
        if (found == shapes.end()) found = shapes.emplace(index, MirrorShapes{}).first;
        std::vector<xcb_rectangle_t>& kept = found->second.Of(kind);
        const bool same = static_cast<int>(kept.size()) == count &&
                          std::equal(kept.begin(), kept.end(), rects, [](const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
                              return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
                          });
        changed = changed || !same;
        kept.assign(rects, rects + count);
    } else if (found != shapes.end()) {
        found->second.Of(kind).clear();
        found->second.Of(kind).shrink_to_fit();
    }
    nodes[index].Set(flag, shaped);
    constexpr std::uint16_t shapeFlags = MirrorNode::kBoundingShaped | MirrorNode::kClipShaped | MirrorNode::kInputShaped;
    if (!(nodes[index].flags & shapeFlags) && found != shapes.end()) shapes.erase(found);
    if (report && changed) Report(WindowChange::Kind::ShapeChanged, index);
}

void MirrorState::ApplyClients(const xcb_res_query_client_ids_reply_t* reply) {
    for (const ClientTask& asked : ClientTasks(reply)) {
        const auto client = clients.find(ClientOf(asked.id));
        if (client != clients.end()) client->second.pid = asked.task;
    }
}

void MirrorState::Select(Hwnd hwnd) {
    xcb_connection_t* c = x.get();
    const auto window = static_cast<xcb_window_t>(hwnd);
    std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (hwnd == top) mask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;  // the root's resize, the top window's own changes
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    if (hasShape) xcb_shape_select_input(c, window, 1);
}

void MirrorState::Deselect(std::uint32_t index) {
    xcb_connection_t* c = x.get();
    const std::uint32_t none = 0;
    std::vector<std::uint32_t> pending{index};
    while (!pending.empty()) {
        const std::uint32_t i = pending.back();
        pending.pop_back();
        xcb_change_window_attributes(c, nodes[i].id, XCB_CW_EVENT_MASK, &none);
        if (hasShape) xcb_shape_select_input(c, nodes[i].id, 0);
        for (std::uint32_t child = nodes[i].topChild; child != kNone; child = nodes[child].below) pending.push_back(child);
    }
}

void MirrorState::AskWindow(std::uint32_t index, bool again) {
    const auto hwnd = static_cast<Hwnd>(nodes[index].id);
    Select(hwnd);
    MirrorAsked& a = asked.emplace_back();
    a.kind = MirrorAsked::Kind::kWindow;
    a.again = again;
    a.hwnd = hwnd;
    a.tree = AskTree(x, hwnd);
    a.sequence = a.tree.sequence();
    WalkOptions options;
    options.netWmName = atoms.netWmName;
    options.wmState = wmStateAtom;
    options.shapes = hasShape;
    a.cookies = AskDetailCookies(x, hwnd, options);
    ClientIdsCookie ids = AskClients({nodes[index].id});
    if (const unsigned int sequence = ids.sequence()) {
        MirrorAsked& client = asked.emplace_back();
        client.kind = MirrorAsked::Kind::kClients;
        client.sequence = sequence;
        client.clients = std::move(ids);
    }
}

void MirrorState::AskProperty(std::uint32_t index, xcb_atom_t atom) {
    const auto hwnd = static_cast<Hwnd>(nodes[index].id);
    MirrorAsked& a = asked.emplace_back();
    a.hwnd = hwnd;
    a.atom = atom;
    if (atom == XCB_ATOM_WM_CLASS) {
        a.kind = MirrorAsked::Kind::kClass;
        a.cookies.wmClass = AskTextProperty(x, hwnd, XCB_ATOM_WM_CLASS);
        a.sequence = a.cookies.wmClass.sequence();
    } else {
        // The text is _NET_WM_NAME's where it has one, else WM_NAME's: both asked again.
        a.kind = MirrorAsked::Kind::kText;
        a.cookies.netWmName = AskTextProperty(x, hwnd, atoms.netWmName);
        a.cookies.wmName = AskTextProperty(x, hwnd, XCB_ATOM_WM_NAME);
        a.sequence = a.cookies.netWmName.sequence();
    }
}

void MirrorState::AskShape(std::uint32_t index, std::uint8_t kind) {
    MirrorAsked& a = asked.emplace_back();
    a.kind = MirrorAsked::Kind::kShape;
    a.hwnd = static_cast<Hwnd>(nodes[index].id);
    a.shapeKind = kind;
    a.rectangles = {x.get(), xcb_shape_get_rectangles(x.get(), nodes[index].id, kind)};
    a.sequence = a.rectangles.sequence();
}

ClientIdsCookie MirrorState::AskClients(const std::vector<std::uint32_t>& ids) {
    if (!hasResource) return {};
    std::vector<xcb_res_client_id_spec_t> specs;
    for (const std::uint32_t id : ids) {
        const auto client = clients.find(ClientOf(id));
        if (client == clients.end() || client->second.asked) continue;
        client->second.asked = true;
        // The server maps any id to the client that made it.
        specs.push_back({id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
    }
    if (specs.empty()) return {};
    return {x.get(), xcb_res_query_client_ids(x.get(), static_cast<std::uint32_t>(specs.size()), specs.data())};
}

void MirrorState::Report(WindowChange::Kind kind, std::uint32_t index, xcb_atom_t atom) {
    if (!reporting || !nodes[index].Has(MirrorNode::kAnnounced)) return;
    Change change;
    change.change.kind = kind;
    change.change.window = static_cast<Hwnd>(nodes[index].id);
    change.atom = atom;
    if (kind == WindowChange::Kind::Created || kind == WindowChange::Kind::MovedOrResized ||
        kind == WindowChange::Kind::Reparented)
        change.change.rect = OuterRect(index);
    if (kind == WindowChange::Kind::Created || kind == WindowChange::Kind::Reparented)
        change.change.parent = index == topIndex ? topParent : static_cast<Hwnd>(nodes[nodes[index].parent].id);
    changes.push_back(std::move(change));
}

}  // namespace winops::x11
