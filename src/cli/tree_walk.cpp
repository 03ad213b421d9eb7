// The walk of fensterlot-info's tree: each window read and handed to a writer as it is reached.
#include "cli/tree_walk.h"

#include <string>

#include "cli/window_reading.h"
#include "winops/subtree_walk.h"

namespace cli {

winops::WindowSystem::Prefetch TreePrefetch(const TreeWriter& writer) {
    return writer.WantsAttributes() ? winops::WindowSystem::Prefetch::SubtreeWithAttributes
                                    : winops::WindowSystem::Prefetch::Subtree;
}

TreeEnd WriteTree(winops::WindowSystem& ws, winops::Hwnd start, TreeWriter& writer, const ConnectionCheck& broken) {
    if (start == 0) return writer.Finish() ? TreeEnd::Complete : TreeEnd::OutputFailed;
    const winops::PrefetchScope prefetch(ws, start, TreePrefetch(writer));
    return WriteAskedTree(ws, start, writer, broken);
}

TreeEnd WriteAskedTree(winops::WindowSystem& ws, winops::Hwnd start, TreeWriter& writer, const ConnectionCheck& broken) {
    if (start == 0) return writer.Finish() ? TreeEnd::Complete : TreeEnd::OutputFailed;
    TreeEnd end = TreeEnd::Complete;
    auto tell = [&](winops::Hwnd hwnd, int depth) {
        const WindowReading reading = ReadWindow(ws, hwnd, writer.WantsAttributes());
        if (broken()) {
            end = TreeEnd::ConnectionBroken;
            return false;
        }
        const std::string line = reading.Line();
        const TreeWindow window{hwnd, depth, reading.OwnClass(), reading.Text(), line,
                                reading.attributes ? &*reading.attributes : nullptr};
        if (!writer.Window(window)) {
            end = TreeEnd::OutputFailed;
            return false;
        }
        return true;
    };

    if (!tell(start, 1)) return end;
    if (!winops::WalkDescendantsWhile(ws, start, ws.GetChildWindows(start),
                                      [&](winops::Hwnd w, int depth) { return tell(w, depth + 1); }))
        return end;
    if (broken()) return TreeEnd::ConnectionBroken;
    return writer.Finish() ? TreeEnd::Complete : TreeEnd::OutputFailed;
}

}  // namespace cli
