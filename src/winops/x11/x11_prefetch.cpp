// Answers asked for ahead: a window's details, or a whole subtree in batches, in few round trips.
#include "winops/x11/x11_prefetch.h"

#include <utility>

#include "winops/x11/x11_requests.h"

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
    // The first pass for one window: the child list, WM_CLASS and both names. WM_NAME is asked
    // along with _NET_WM_NAME, not after it: many programs set only WM_NAME, and waiting for a
    // second pass would cost more than the request.
    struct FirstPass {
        Hwnd hwnd;
        std::uint32_t slot;
        TreeCookie tree;
        PropertyCookie wmClass;
        PropertyCookie netWmName;
        PropertyCookie wmName;
    };
    // The windows still to be asked, breadth first: each batch's child lists join the end.
    std::vector<Hwnd> waiting{top};
    std::size_t nextWaiting = 0;
    // Asks the first pass for the next windows not asked before (a window moved to another parent
    // meanwhile may turn up twice): all the child lists, then all the names, so that the child
    // lists can be taken first and every reply is still taken in the order asked. xcb finds a
    // reply taken out of order only by searching all those it holds.
    auto askBatch = [&] {
        std::vector<FirstPass> asked;
        while (nextWaiting < waiting.size() && asked.size() < kSubtreeBatch) {
            const Hwnd hwnd = waiting[nextWaiting++];
            bool added = false;
            const std::uint32_t slot = prefetch.Slot(hwnd, &added);
            if (added) asked.push_back({hwnd, slot, AskTree(x, hwnd), {}, {}, {}});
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
        std::uint32_t slot;
        AttributesCookie attributes;
    };
    auto takeCoreClasses = [&](std::vector<CoreClassRequest>& requests) {
        for (CoreClassRequest& r : requests) {
            const auto attributes = Take(std::move(r.attributes));
            // A window gone meanwhile has no class, as the one-by-one query says.
            prefetch.SetClassName(r.slot, attributes ? CoreClassName(*attributes) : std::string());
        }
    };

    // On the wire, batch after batch: its child lists, its names, the previous batch's core
    // classes. Each round takes them in that order.
    std::vector<FirstPass> batch = askBatch();
    std::vector<CoreClassRequest> previousCoreClasses;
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
        std::vector<FirstPass> nextBatch = askBatch();

        std::vector<CoreClassRequest> coreClasses;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            FirstPass& a = batch[i];
            const auto wmClass = Take(std::move(a.wmClass));
            const auto netWmName = Take(std::move(a.netWmName));
            const auto wmName = Take(std::move(a.wmName));
            if (gone[i]) {
                prefetch.SetClassName(a.slot, {});
                prefetch.SetText(a.slot, {});
                continue;
            }
            const std::optional<std::string> netText = TextFromNetWmName(netWmName.get(), atoms);
            prefetch.SetText(a.slot, netText ? *netText : TextFromWmName(wmName.get(), atoms, x.compoundText()));
            if (const std::optional<std::string> className = ClassFromWmClass(wmClass.get()))
                prefetch.SetClassName(a.slot, *className);
            else
                coreClasses.push_back({a.slot, {x.get(), xcb_get_window_attributes(x.get(), static_cast<xcb_window_t>(a.hwnd))}});
        }
        takeCoreClasses(previousCoreClasses);
        previousCoreClasses = std::move(coreClasses);
        batch = std::move(nextBatch);
    }
    takeCoreClasses(previousCoreClasses);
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
