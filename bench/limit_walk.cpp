// The fastest listing of a subtree over a slow link that the benchmarks measure against: one round trip a level.
//
// usage: limit_walk [--count] TOP
// Walks TOP and all its descendants on $DISPLAY breadth first, a whole level at a time: every
// window's child list (QueryTree), then the requests fensterlot-info's tree asks of each window
// (WM_CLASS, _NET_WM_NAME and WM_NAME as GetProperty, GetGeometry, GetWindowAttributes), are sent
// without waiting for any reply, and then the rest of their replies is read; the _NET_WM_NAME atom
// is interned along with the first level, so TOP's _NET_WM_NAME goes out with the second. That is
// one round trip a level, the set-up's answer apart: a level's child lists give the next level.
// While it sends, it takes the replies that are already in (never waiting for one), so that the
// server's answers do not pile up in the socket in small pieces. It prints nothing; with --count,
// one line at the end: the windows reached and the bytes of their texts (WM_CLASS, _NET_WM_NAME,
// WM_NAME), to show the replies were read. Exit status 1 if no server answers or TOP is no window.
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

// As much of a text property as a tree line shows at most (254 characters, 4 bytes each).
constexpr std::uint32_t kPropertyWords = 256;
// Replies already in are taken after this many windows' requests.
constexpr std::size_t kTakeEvery = 64;

// A request whose reply is still to be taken, in the order they were sent.
struct Pending {
    enum Kind { kAtom, kTree, kText, kOther } kind;
    unsigned int sequence;
    bool topTree;  // TOP's child list: none means TOP is no window
};

class Walk {
public:
    Walk(xcb_connection_t* c, xcb_window_t top) : c_(c), top_(top) {}

    // False if TOP has no child list (no such window).
    bool Run() {
        static constexpr char kNetWmName[] = "_NET_WM_NAME";
        pending_.push_back({Pending::kAtom, xcb_intern_atom(c_, 0, sizeof kNetWmName - 1, kNetWmName).sequence, false});
        std::vector<xcb_window_t> level{top_};
        for (bool first = true; !level.empty() && !noTop_; first = false) {
            for (std::size_t i = 0; i < level.size(); ++i) {
                pending_.push_back({Pending::kTree, xcb_query_tree(c_, level[i]).sequence, first});
                if (i % kTakeEvery == kTakeEvery - 1) TakeReady();
            }
            for (std::size_t i = 0; i < level.size(); ++i) {
                AskDetails(level[i]);
                if (i % kTakeEvery == kTakeEvery - 1) TakeReady();
            }
            if (!first && !topNameAsked_) AskTopName();
            windows_ += static_cast<long>(level.size());
            xcb_flush(c_);
            while (!pending_.empty()) Take(xcb_wait_for_reply(c_, pending_.front().sequence, nullptr));
            level.swap(next_);
            next_.clear();
        }
        if (!noTop_ && !topNameAsked_) {  // a tree of one level: TOP's _NET_WM_NAME on a round trip of its own
            AskTopName();
            while (!pending_.empty()) Take(xcb_wait_for_reply(c_, pending_.front().sequence, nullptr));
        }
        return !noTop_;
    }

    long Windows() const { return windows_; }
    unsigned long long TextBytes() const { return textBytes_; }

private:
    void AskText(xcb_window_t w, xcb_atom_t property) {
        pending_.push_back(
            {Pending::kText,
             xcb_get_property(c_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kPropertyWords).sequence, false});
    }
    void AskDetails(xcb_window_t w) {
        AskText(w, XCB_ATOM_WM_CLASS);
        if (netWmName_ != XCB_ATOM_NONE) AskText(w, netWmName_);
        AskText(w, XCB_ATOM_WM_NAME);
        pending_.push_back({Pending::kOther, xcb_get_geometry(c_, w).sequence, false});
        pending_.push_back({Pending::kOther, xcb_get_window_attributes(c_, w).sequence, false});
    }
    void AskTopName() {
        topNameAsked_ = true;
        if (netWmName_ != XCB_ATOM_NONE) AskText(top_, netWmName_);
    }

    // Takes the replies that are in already, oldest first, without waiting.
    void TakeReady() {
        void* reply = nullptr;
        while (!pending_.empty() && xcb_poll_for_reply(c_, pending_.front().sequence, &reply, nullptr)) Take(reply);
    }

    // The oldest pending request's reply (null: an error, the window has gone).
    void Take(void* raw) {
        const std::unique_ptr<void, FreeReply> reply(raw);
        const Pending p = pending_.front();
        pending_.pop_front();
        if (!reply) {
            if (p.topTree) noTop_ = true;
            return;
        }
        switch (p.kind) {
            case Pending::kAtom: netWmName_ = static_cast<xcb_intern_atom_reply_t*>(reply.get())->atom; break;
            case Pending::kTree: {
                const auto* tree = static_cast<xcb_query_tree_reply_t*>(reply.get());
                const xcb_window_t* children = xcb_query_tree_children(tree);
                // Top of the stacking order first, as a tree lists them.
                for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) next_.push_back(children[i]);
                break;
            }
            case Pending::kText:
                textBytes_ += static_cast<unsigned long long>(
                    xcb_get_property_value_length(static_cast<xcb_get_property_reply_t*>(reply.get())));
                break;
            case Pending::kOther: break;
        }
    }

    xcb_connection_t* c_;
    xcb_window_t top_;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    bool topNameAsked_ = false, noTop_ = false;
    std::deque<Pending> pending_;
    std::vector<xcb_window_t> next_;
    long windows_ = 0;
    unsigned long long textBytes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const bool count = argc == 3 && std::strcmp(argv[1], "--count") == 0;
    if (argc != 2 && !count) {
        std::fputs("usage: limit_walk [--count] TOP\n", stderr);
        return 2;
    }
    const auto top = static_cast<xcb_window_t>(std::strtoul(argv[argc - 1], nullptr, 0));
    const std::unique_ptr<xcb_connection_t, Disconnect> c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) {
        std::fputs("limit_walk: no X server\n", stderr);
        return 1;
    }
    Walk walk(c.get(), top);
    if (!walk.Run()) {
        std::fprintf(stderr, "limit_walk: 0x%x is no window\n", top);
        return 1;
    }
    if (count) std::printf("%ld windows, %llu bytes of texts\n", walk.Windows(), walk.TextBytes());
    return 0;
}
