// Answers asked for ahead: a window's details, or a whole subtree a level at a time, in few round trips.
#include "winops/x11/x11_prefetch.h"

#include <algorithm>

#include "winops/x11/x11_requests.h"

namespace winops::x11 {
namespace {

// How many windows' requests are outstanding at most: bounds what waits in xcb's buffers.
constexpr std::size_t kBatch = 4096;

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
    struct Asked {
        Hwnd hwnd;
        TreeRequest tree;
        ClassNameRequest className;
        WindowTextRequest text;
    };
    std::vector<Hwnd> level{top};
    std::vector<Asked> asked;
    while (!level.empty()) {
        std::vector<Hwnd> next;
        for (std::size_t begin = 0; begin < level.size(); begin += kBatch) {
            const std::size_t end = std::min(level.size(), begin + kBatch);
            asked.clear();
            for (std::size_t i = begin; i < end; ++i) {
                const Hwnd hwnd = level[i];
                // A window moved to another parent meanwhile may turn up twice: ask once.
                if (!prefetch.windows_.try_emplace(hwnd).second) continue;
                asked.push_back({hwnd, AskTree(x, hwnd), AskClassName(x, hwnd), AskWindowText(x, hwnd)});
            }
            for (const Asked& a : asked) {
                Answers& answers = prefetch.windows_[a.hwnd];
                TreeAnswer tree = TakeTree(x, a.tree);
                answers.parent = tree.parent;
                next.insert(next.end(), tree.childrenTopFirst.begin(), tree.childrenTopFirst.end());
                answers.children = std::move(tree.childrenTopFirst);
                answers.className = TakeClassName(x, a.className);
                answers.text = TakeWindowText(x, a.text);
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
