// What the X11 mirror keeps: fixed-size records of windows, their texts in one store, shapes on the side, and the answers still to come.
#pragma once

#include <xcb/res.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "winops/x11/x11_mirror.h"
#include "winops/x11/x11_requests.h"
#include "winops/x11/x11_subtree_walk.h"
#include "winops/window_table.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

// One window. Its place is kept as the server gives it, relative to its parent's inside, so that
// a move of the parent changes nothing below it; its siblings are linked in stacking order.
struct MirrorNode {
    static constexpr std::uint32_t kNone = WindowTable::kNone;
    enum Flag : std::uint16_t {
        kMapped = 1u << 0,
        kInputOnly = 1u << 1,
        kOverrideRedirect = 1u << 2,
        kWmState = 1u << 3,
        kOwnClass = 1u << 4,       // WM_CLASS has a class part
        kHasInstance = 1u << 5,    // WM_CLASS is there, with its instance part
        kBoundingShaped = 1u << 6,
        kClipShaped = 1u << 7,
        kInputShaped = 1u << 8,
        kAnnounced = 1u << 9,      // a change of it is reported (its creation has been)
        kWalkPending = 1u << 10,   // found by the build's walk, still to be asked by it
        kByReparent = 1u << 11,    // came into the subtree from outside it: reported as reparented
    };
    // A stretch of the text store.
    struct Text {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
    };

    std::uint32_t id = 0;
    std::uint32_t parent = kNone;  // kNone for the top window (and in the free list: the next free)
    std::uint32_t above = kNone, below = kNone;  // the siblings next to it in the stacking order
    std::uint32_t topChild = kNone, bottomChild = kNone;
    std::int16_t x = 0, y = 0;  // the outer corner within the parent's inside
    std::uint16_t width = 0, height = 0, border = 0;
    std::uint16_t flags = 0;
    Text text, className, instance;

    bool Has(Flag flag) const { return (flags & flag) != 0; }
    void Set(Flag flag, bool on) { flags = static_cast<std::uint16_t>(on ? flags | flag : flags & ~flag); }
};

// The shapes of a window that has one of some kind, relative to its inside origin.
struct MirrorShapes {
    std::vector<xcb_rectangle_t> bounding, clip, input;
    std::vector<xcb_rectangle_t>& Of(std::uint8_t kind) {
        return kind == XCB_SHAPE_SK_BOUNDING ? bounding : kind == XCB_SHAPE_SK_CLIP ? clip : input;
    }
};

// An X client, by the base of its id range: its process, asked once.
struct MirrorClient {
    std::uint32_t windows = 0;  // the windows of it the mirror knows; at none it is forgotten
    bool asked = false;
    Htask pid = 0;  // 0: not known (yet)
};

// Requests of the mirror's own whose answers are still to come, in the order sent.
struct MirrorAsked {
    enum class Kind : std::uint8_t { kWindow, kText, kClass, kShape, kClients };
    Kind kind = Kind::kWindow;
    Hwnd hwnd = 0;
    xcb_atom_t atom = XCB_ATOM_NONE;  // the property whose change asked it
    std::uint8_t shapeKind = 0;
    unsigned int sequence = 0;  // the first request's
    bool again = false;         // a kWindow asked of a window known already
    TreeCookie tree;
    DetailCookies cookies;  // a window's (its texts alone for kText, WM_CLASS alone for kClass)
    Cookie<xcb_shape_get_rectangles_reply> rectangles;
    ClientIdsCookie clients;
    // What has come in so far.
    Reply<xcb_query_tree_reply_t> treeReply;
    WindowDetails details;
    Reply<xcb_shape_get_rectangles_reply_t> rectanglesReply;
    Reply<xcb_res_query_client_ids_reply_t> clientsReply;
    // Whether everything has come in; takes what has, without waiting.
    bool Answered();
};

using EventPointer = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

struct MirrorState {
    using Properties = X11Mirror::Properties;
    using Change = X11Mirror::Change;
    MirrorState(X11Connection& x, Hwnd top, Properties properties);
    ~MirrorState();
    MirrorState(const MirrorState&) = delete;
    MirrorState& operator=(const MirrorState&) = delete;

    // x11_mirror.cpp: the store.
    // The window id of a node, for the table.
    auto NodeId() const {
        return [this](std::uint32_t index) { return nodes[index].id; };
    }
    std::uint32_t Find(Hwnd hwnd) const {
        return hwnd > 0 ? table.Find(static_cast<std::uint32_t>(hwnd), NodeId()) : MirrorNode::kNone;
    }
    const MirrorNode* FindNode(Hwnd hwnd) const;
    std::uint32_t NewNode(std::uint32_t id, std::uint32_t parent);
    // Removes the window with its subtree, each window reported as destroyed where it was
    // announced and `report` says so.
    void RemoveSubtree(std::uint32_t index, bool report);
    void Unlink(std::uint32_t index);
    void LinkTop(std::uint32_t index, std::uint32_t parent);
    void LinkBottom(std::uint32_t index, std::uint32_t parent);
    void LinkAbove(std::uint32_t index, std::uint32_t sibling);
    std::string_view TextOf(const MirrorNode::Text& text) const { return std::string_view(texts).substr(text.begin, text.length); }
    void SetText(MirrorNode::Text& text, std::string_view value);
    void CompactTexts();
    // Where the window's inside begins on the screen.
    void InsideOrigin(std::uint32_t index, int& left, int& top) const;
    Rect OuterRect(std::uint32_t index) const;
    MapState MapStateOf(std::uint32_t index) const;
    std::uint32_t ClientOf(std::uint32_t id) const { return id & ~resourceIdMask; }
    const std::vector<xcb_rectangle_t>* Shape(std::uint32_t index, std::uint8_t kind) const;

    // x11_mirror_events.cpp: events and answers, in the server's order.
    // Takes in what the connection holds: events made before request `limit` only, where given.
    void Advance(std::optional<unsigned int> limit);
    EventPointer NextQueuedEvent();
    bool IsOurs(const xcb_generic_event_t& event) const;
    void ApplyEvent(const xcb_generic_event_t& event);
    void ApplyAnswer(MirrorAsked& asked);
    // A child list: the children made to stand in its order, those not known yet added (and asked
    // about, or left for the walk where `walk`).
    // `askKnown`: the window has only now been selected on, so what its known children did
    // before that went unnoticed (a window manager's frame made, its client moved into it and
    // placed there before the frame was watched): they are asked for again.
    void ApplyTree(std::uint32_t index, const xcb_query_tree_reply_t* tree, bool walk, bool askKnown = false);
    // The details of a window; false where they say it has gone (then it is removed). While
    // building, the shaped kinds are marked and their rectangles left to the build; later they
    // are asked for.
    bool ApplyDetails(std::uint32_t index, const WindowDetails& details, bool build);
    void ApplyReparent(const xcb_reparent_notify_event_t& event);
    void ApplyText(std::uint32_t index, const xcb_get_property_reply_t* netWmName, const xcb_get_property_reply_t* wmName);
    void ApplyClass(std::uint32_t index, const xcb_get_property_reply_t* wmClass);
    // A kind's rectangles (null: none), told as a change where `report` says so and they differ.
    void ApplyShape(std::uint32_t index, std::uint8_t kind, const xcb_shape_get_rectangles_reply_t* rectangles,
                    bool report);
    void ApplyClients(const xcb_res_query_client_ids_reply_t* reply);
    // Chooses the events of a window (before its children are asked for).
    void Select(Hwnd hwnd);
    // Takes back the events chosen on a window and its subtree.
    void Deselect(std::uint32_t index);
    // Asks everything about a window new to the mirror, its events chosen first.
    // `again`: a window known already, asked afresh; its own known children are not.
    void AskWindow(std::uint32_t index, bool again = false);
    void AskProperty(std::uint32_t index, xcb_atom_t atom);
    void AskShape(std::uint32_t index, std::uint8_t kind);
    // The clients among `ids` not asked yet, marked asked: one X-Resource request for them all.
    ClientIdsCookie AskClients(const std::vector<std::uint32_t>& ids);
    void Report(WindowChange::Kind kind, std::uint32_t index, xcb_atom_t atom = XCB_ATOM_NONE);

    X11Connection& x;
    Hwnd top;
    Properties properties;
    std::uint32_t resourceIdMask = 0;
    xcb_atom_t wmStateAtom = XCB_ATOM_NONE;
    TextAtoms atoms;
    bool hasShape = false;
    std::uint8_t shapeEvent = 0;  // SHAPE's notify event code
    bool hasResource = false;

    std::vector<MirrorNode> nodes;
    std::uint32_t freeNodes = MirrorNode::kNone;  // chained through `parent`
    std::uint32_t topIndex = MirrorNode::kNone;
    WindowTable table;
    std::string texts;
    std::size_t textGarbage = 0;  // bytes of texts no window uses any more
    std::unordered_map<std::uint32_t, MirrorShapes> shapes;  // by record
    std::unordered_map<std::uint32_t, MirrorClient> clients;  // by id base

    // Where the top window's parent's inside begins on the screen (0, 0 for the root), and that
    // parent; whether the top window's ancestors were all mapped when it was built.
    int topParentLeft = 0, topParentTop = 0;
    Hwnd topParent = 0;
    bool aboveTopMapped = true;

    std::deque<MirrorAsked> asked;
    EventPointer held{nullptr, &std::free};  // the next event, while answers before it are awaited
    std::deque<EventPointer> kept;       // taken from the connection's kept events, oldest first
    std::deque<EventPointer> foreign;    // events of others met while building, for the first TakeIn
    bool reporting = false;              // changes are reported (not while building)
    std::vector<Change> changes;
    std::vector<std::uint32_t> scratch;  // a child list being applied
    const std::function<void(const xcb_generic_event_t&)>* other = nullptr;
};

}  // namespace winops::x11
