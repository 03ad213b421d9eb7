// Answers asked for ahead: a window's details, or a whole subtree a level at a time, in few round trips.
#include "winops/x11/x11_prefetch.h"

#include <cstdlib>
#include <iterator>

#include "winops/x11/x11_requests.h"

namespace winops::x11 {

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
    // The first pass for one window: the child list, WM_CLASS and both names. WM_NAME is asked
    // along with _NET_WM_NAME, not after it: many programs set only WM_NAME, and waiting for a
    // second pass would cost more than the request.
    struct FirstPass {
        Hwnd hwnd;
        Answers* answers;  // the map keeps its elements where they are while it grows
        xcb_query_tree_cookie_t tree;
        xcb_get_property_cookie_t wmClass;
        xcb_get_property_cookie_t netWmName;
        xcb_get_property_cookie_t wmName;
    };
    // Asks the first pass for each window not asked before (a window moved to another parent
    // meanwhile may turn up twice): all the child lists, then all the names, so that the child
    // lists can be taken first and every reply is still taken in the order asked. xcb finds a
    // reply taken out of order only by searching all those it holds.
    auto ask = [&](const std::vector<Hwnd>& windows) {
        std::vector<FirstPass> asked;
        asked.reserve(windows.size());
        for (const Hwnd hwnd : windows) {
            const auto [slot, added] = prefetch.windows_.try_emplace(hwnd);
            if (!added) continue;
            const auto window = static_cast<xcb_window_t>(hwnd);
            asked.push_back({hwnd, &slot->second, xcb_query_tree(x.get(), window), {}, {}, {}});
        }
        for (FirstPass& a : asked) {
            a.wmClass = AskTextProperty(x, a.hwnd, XCB_ATOM_WM_CLASS);
            a.netWmName = AskTextProperty(x, a.hwnd, atoms.netWmName);
            a.wmName = AskTextProperty(x, a.hwnd, XCB_ATOM_WM_NAME);
        }
        return asked;
    };
    // The core class, asked in a second pass for the windows without a WM_CLASS class part.
    struct CoreClassRequest {
        Answers* answers;
        xcb_get_window_attributes_cookie_t attributes;
    };
    auto takeCoreClasses = [&](const std::vector<CoreClassRequest>& requests) {
        for (const CoreClassRequest& r : requests) {
            xcb_generic_error_t* error = nullptr;
            const XcbReply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(x.get(), r.attributes, &error));
            std::free(error);
            // A window gone meanwhile has no class, as the one-by-one query says.
            r.answers->className = attributes ? CoreClassName(*attributes) : std::string();
        }
    };

    // On the wire, level after level: its child lists, its names, the previous level's core
    // classes. Each round takes them in that order.
    std::vector<FirstPass> level = ask({top});
    std::vector<CoreClassRequest> previousCoreClasses;
    while (!level.empty()) {
        // The child lists first, so that the next level is asked at once: the server answers it
        // while this level's names are read here.
        std::vector<Hwnd> next;
        std::vector<bool> gone(level.size());
        for (std::size_t i = 0; i < level.size(); ++i) {
            xcb_generic_error_t* error = nullptr;
            const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.get(), level[i].tree, &error));
            std::free(error);
            Answers& answers = *level[i].answers;
            gone[i] = !tree;
            if (!tree) {  // gone: as the one-by-one queries answer for it
                answers.parent = 0;
                answers.children.emplace();
                continue;
            }
            answers.parent = static_cast<Hwnd>(tree->parent);
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            // Read backwards: query_tree lists the bottom of the stacking order first.
            answers.children.emplace(std::make_reverse_iterator(children + count),
                                     std::make_reverse_iterator(children));
            next.insert(next.end(), answers.children->begin(), answers.children->end());
        }
        std::vector<FirstPass> nextLevel = ask(next);

        std::vector<CoreClassRequest> coreClasses;
        for (std::size_t i = 0; i < level.size(); ++i) {
            const FirstPass& a = level[i];
            const XcbReply<xcb_get_property_reply_t> wmClass = TakeTextProperty(x, a.wmClass);
            const XcbReply<xcb_get_property_reply_t> netWmName = TakeTextProperty(x, a.netWmName);
            const XcbReply<xcb_get_property_reply_t> wmName = TakeTextProperty(x, a.wmName);
            Answers& answers = *a.answers;
            if (gone[i]) {
                answers.className.emplace();
                answers.text.emplace();
                continue;
            }
            answers.text = TextFromNetWmName(netWmName.get(), atoms);
            if (!answers.text) answers.text = TextFromWmName(wmName.get(), atoms);
            answers.className = ClassFromWmClass(wmClass.get());
            if (!answers.className) {
                const auto window = static_cast<xcb_window_t>(a.hwnd);
                coreClasses.push_back({&answers, xcb_get_window_attributes(x.get(), window)});
            }
        }
        takeCoreClasses(previousCoreClasses);
        previousCoreClasses = std::move(coreClasses);
        level = std::move(nextLevel);
    }
    takeCoreClasses(previousCoreClasses);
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
