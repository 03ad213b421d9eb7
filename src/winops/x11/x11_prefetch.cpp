// Answers asked for ahead: a window's details, or a whole subtree a level at a time, in few round trips.
#include "winops/x11/x11_prefetch.h"

#include <utility>

#include "winops/x11/x11_requests.h"

namespace winops::x11 {

X11Prefetch X11Prefetch::Details(X11Connection& x, Hwnd hwnd) {
    X11Prefetch prefetch;
    if (hwnd <= 0) return prefetch;
    TreeCookie tree = AskTree(x, hwnd);
    ClassNameRequest className = AskClassName(x, hwnd);
    WindowTextRequest text = AskWindowText(x, hwnd);
    WindowTaskRequest task = AskWindowTask(x, hwnd);
    Answers& answers = prefetch.windows_[hwnd];
    answers.parent = TakeTree(std::move(tree)).parent;
    answers.className = TakeClassName(std::move(className));
    answers.text = TakeWindowText(std::move(text));
    answers.task = TakeWindowTask(std::move(task));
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
        TreeCookie tree;
        PropertyCookie wmClass;
        PropertyCookie netWmName;
        PropertyCookie wmName;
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
            asked.push_back({hwnd, &slot->second, AskTree(x, hwnd), {}, {}, {}});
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
        AttributesCookie attributes;
    };
    auto takeCoreClasses = [](std::vector<CoreClassRequest>& requests) {
        for (CoreClassRequest& r : requests) {
            const auto attributes = Take(std::move(r.attributes));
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
            // A window gone answers parent 0 and no children, as the one-by-one queries do.
            TreeAnswer tree = TakeTree(std::move(level[i].tree));
            Answers& answers = *level[i].answers;
            gone[i] = !tree.exists;
            answers.parent = tree.parent;
            answers.children = std::move(tree.childrenTopFirst);
            next.insert(next.end(), answers.children->begin(), answers.children->end());
        }
        std::vector<FirstPass> nextLevel = ask(next);

        std::vector<CoreClassRequest> coreClasses;
        for (std::size_t i = 0; i < level.size(); ++i) {
            FirstPass& a = level[i];
            const auto wmClass = Take(std::move(a.wmClass));
            const auto netWmName = Take(std::move(a.netWmName));
            const auto wmName = Take(std::move(a.wmName));
            Answers& answers = *a.answers;
            if (gone[i]) {
                answers.className.emplace();
                answers.text.emplace();
                continue;
            }
            answers.text = TextFromNetWmName(netWmName.get(), atoms);
            if (!answers.text) answers.text = TextFromWmName(wmName.get(), atoms, x.compoundText());
            answers.className = ClassFromWmClass(wmClass.get());
            if (!answers.className) {
                const auto window = static_cast<xcb_window_t>(a.hwnd);
                coreClasses.push_back({&answers, {x.get(), xcb_get_window_attributes(x.get(), window)}});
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

std::optional<Htask> X11Prefetch::Task(Hwnd hwnd) const {
    const Answers* a = Find(hwnd);
    return a ? a->task : std::nullopt;
}

}  // namespace winops::x11
