// Answers asked for ahead: a window's details, or a whole subtree a level at a time, in few round trips.
#include "winops/x11/x11_prefetch.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "winops/x11/x11_requests.h"

namespace winops::x11 {
namespace {

// How many windows' requests are outstanding at most: bounds what waits in xcb's buffers (some
// megabytes). A whole level of a large tree goes out at once: each batch costs a wait for the
// server, and the server writes its replies in fewer, larger pieces the more there are.
constexpr std::size_t kBatch = 65536;

}  // namespace

X11Prefetch X11Prefetch::Details(X11Connection& x, Hwnd hwnd) {
    X11Prefetch prefetch;
    if (hwnd <= 0) return prefetch;
    const TreeRequest tree = AskTree(x, hwnd);
    const ClassNameRequest className = AskClassName(x, hwnd);
    const WindowTextRequest text = AskWindowText(x, hwnd);
    const WindowTaskRequest task = AskWindowTask(x, hwnd);
    Answers& answers = prefetch.windows_[hwnd];
    const TreeAnswer treeAnswer = TakeTree(x, tree);
    answers.parent = treeAnswer.parent;
    answers.className = TakeClassName(x, className);
    answers.text = TakeWindowText(x, text);
    answers.task = TakeWindowTask(x, task);
    return prefetch;
}

X11Prefetch X11Prefetch::Subtree(X11Connection& x, Hwnd top) {
    X11Prefetch prefetch;
    if (top <= 0) return prefetch;
    const TextAtoms atoms = InternTextAtoms(x);
    // First pass, for every window: the child list, WM_CLASS and both names. WM_NAME is asked
    // along with _NET_WM_NAME, not after it: many programs set only WM_NAME, and a second pass
    // costs a wait for the server.
    struct Asked {
        Hwnd hwnd;
        Answers* answers;
        xcb_query_tree_cookie_t tree;
        xcb_get_property_cookie_t wmClass;
        xcb_get_property_cookie_t netWmName;
        xcb_get_property_cookie_t wmName;
    };
    // Second pass: the core class, only for the windows without a WM_CLASS class part.
    struct Fallback {
        Answers* answers;
        xcb_get_window_attributes_cookie_t attributes;
    };
    std::vector<Hwnd> level{top};
    std::vector<Asked> asked;
    std::vector<Fallback> fallbacks;
    while (!level.empty()) {
        std::vector<Hwnd> next;
        for (std::size_t begin = 0; begin < level.size(); begin += kBatch) {
            const std::size_t end = std::min(level.size(), begin + kBatch);
            asked.clear();
            for (std::size_t i = begin; i < end; ++i) {
                const Hwnd hwnd = level[i];
                // A window moved to another parent meanwhile may turn up twice: ask once. The
                // map's elements stay where they are while it grows.
                const auto [slot, added] = prefetch.windows_.try_emplace(hwnd);
                if (!added) continue;
                const auto window = static_cast<xcb_window_t>(hwnd);
                asked.push_back({hwnd, &slot->second, xcb_query_tree(x.get(), window),
                                 AskTextProperty(x, hwnd, XCB_ATOM_WM_CLASS),
                                 AskTextProperty(x, hwnd, atoms.netWmName),
                                 AskTextProperty(x, hwnd, XCB_ATOM_WM_NAME)});
            }

            fallbacks.clear();
            for (const Asked& a : asked) {
                xcb_generic_error_t* error = nullptr;
                const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), a.tree, &error));
                std::free(error);
                const XcbReply<xcb_get_property_reply_t> wmClass = TakeTextProperty(x, a.wmClass);
                const XcbReply<xcb_get_property_reply_t> netWmName = TakeTextProperty(x, a.netWmName);
                const XcbReply<xcb_get_property_reply_t> wmName = TakeTextProperty(x, a.wmName);
                Answers& answers = *a.answers;
                if (!tree) {  // gone: as the one-by-one queries answer for it
                    answers.parent = 0;
                    answers.children.emplace();
                    answers.className.emplace();
                    answers.text.emplace();
                    continue;
                }
                answers.parent = static_cast<Hwnd>(tree->parent);
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                const int count = xcb_query_tree_children_length(tree.get());
                // Read backwards: query_tree lists the bottom of the stacking order first.
                answers.children.emplace(std::make_reverse_iterator(children + count),
                                         std::make_reverse_iterator(children));
                next.insert(next.end(), answers.children->begin(), answers.children->end());
                answers.text = TextFromNetWmName(netWmName.get(), atoms);
                if (!answers.text) answers.text = TextFromWmName(wmName.get(), atoms);
                answers.className = ClassFromWmClass(wmClass.get());
                if (!answers.className) {
                    const auto window = static_cast<xcb_window_t>(a.hwnd);
                    fallbacks.push_back({&answers, xcb_get_window_attributes(x.get(), window)});
                }
            }

            for (const Fallback& f : fallbacks) {
                xcb_generic_error_t* error = nullptr;
                const XcbReply<xcb_get_window_attributes_reply_t> attributes(
                    xcb_get_window_attributes_reply(x.get(), f.attributes, &error));
                std::free(error);
                // A window gone meanwhile has no class, as the one-by-one query says.
                f.answers->className = attributes ? CoreClassName(*attributes) : std::string();
            }
        }
        level = std::move(next);
    }
    return prefetch;
}

const X11Prefetch::Answers* X11Prefetch::Find(Hwnd hwnd) const {
    auto found = windows_.find(hwnd);
    return found == windows_.end() ? nullptr : &found->second;
}

const std::vector<Hwnd>* X11Prefetch::FindChildren(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a && a->children ? &*a->children : nullptr;
}

const std::string* X11Prefetch::FindClassName(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a && a->className ? &*a->className : nullptr;
}

const std::string* X11Prefetch::FindWindowText(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a && a->text ? &*a->text : nullptr;
}

std::optional<Hwnd> X11Prefetch::Parent(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a ? a->parent : std::nullopt;
}

std::optional<std::vector<Hwnd>> X11Prefetch::Children(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a ? a->children : std::nullopt;
}

std::optional<std::string> X11Prefetch::ClassName(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a ? a->className : std::nullopt;
}

std::optional<std::string> X11Prefetch::WindowText(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a ? a->text : std::nullopt;
}

std::optional<Htask> X11Prefetch::Task(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a ? a->task : std::nullopt;
}

}  // namespace winops::x11
