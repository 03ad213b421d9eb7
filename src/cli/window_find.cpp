// fensterlot-info find's walk: the windows of a tree that a search matches, handed to a writer in the tree's order.
#include "cli/window_find.h"

#include <string>

#include "cli/window_reading.h"
#include "winops/subtree_walk.h"

namespace cli {

TreeEnd WriteFoundWindows(winops::WindowSystem& ws, winops::Hwnd top, const WindowSearch& search, TreeWriter& writer,
                          const ConnectionCheck& broken) {
    if (top == 0) return writer.Finish() ? TreeEnd::Complete : TreeEnd::OutputFailed;
    const winops::PrefetchScope prefetch(ws, top, winops::WindowSystem::Prefetch::SubtreeWithAttributes);
    TreeEnd end = TreeEnd::Complete;
    auto consider = [&](winops::Hwnd hwnd) {
        const WindowReading reading = ReadWindow(ws, hwnd, true);
        SearchedWindow searched;
        searched.text = reading.Text();
        searched.className = reading.OwnClass();
        if (reading.attributes && reading.attributes->instance) searched.instance = *reading.attributes->instance;
        if (search.WantsTask()) searched.task = ws.GetWindowTask(hwnd);
        searched.client = ws.IsClientWindow(hwnd);
        if (broken()) {
            end = TreeEnd::ConnectionBroken;
            return false;
        }
        if (!search.Matches(searched)) return true;
        const std::string line = reading.Line();
        const TreeWindow window{hwnd, 1, reading.OwnClass(), reading.Text(), line,
                                reading.attributes ? &*reading.attributes : nullptr};
        if (!writer.Window(window)) {
            end = TreeEnd::OutputFailed;
            return false;
        }
        return true;
    };
    if (!consider(top)) return end;
    if (!winops::WalkDescendantsWhile(ws, top, ws.GetChildWindows(top),
                                      [&](winops::Hwnd w, int) { return consider(w); }))
        return end;
    if (broken()) return TreeEnd::ConnectionBroken;
    return writer.Finish() ? TreeEnd::Complete : TreeEnd::OutputFailed;
}

}  // namespace cli
