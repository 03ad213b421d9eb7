// The chain of a window's parents up to the root, each window read and handed to a writer.
#include "cli/ancestors.h"

#include <string>
#include <unordered_set>

#include "cli/window_reading.h"

namespace cli {

Chain WriteAncestors(winops::WindowSystem& ws, winops::Hwnd start, TreeWriter& writer, const ConnectionCheck& broken) {
    Chain chain;
    std::unordered_set<winops::Hwnd> seen{start};
    for (winops::Hwnd hwnd = start;;) {
        winops::Hwnd parent = 0;
        WindowReading reading;
        bool exists = true;
        {
            const winops::PrefetchScope details(ws, hwnd, winops::WindowSystem::Prefetch::Details);
            winops::Rect rect;
            if (hwnd == start && !ws.GetWindowRect(hwnd, rect)) return {ChainEnd::NoStart, hwnd};
            reading = ReadWindow(ws, hwnd, writer.WantsAttributes());
            parent = ws.GetParent(hwnd);
            // Asked after the parent: a window there now was there when its parent was asked.
            if (parent == 0) exists = ws.GetWindowRect(hwnd, rect);
        }
        if (broken()) return {ChainEnd::ConnectionBroken, hwnd};
        const std::string line = reading.Line();
        const TreeWindow window{hwnd, 1, reading.OwnClass(), reading.Text(), line,
                                reading.attributes ? &*reading.attributes : nullptr};
        if (!writer.Window(window)) return {ChainEnd::OutputFailed, hwnd};
        if (parent == 0) {
            if (!exists) chain = {ChainEnd::Gone, hwnd};
            break;
        }
        if (!seen.insert(parent).second) {
            chain = {ChainEnd::Loop, parent};
            break;
        }
        hwnd = parent;
    }
    if (broken()) return {ChainEnd::ConnectionBroken, chain.at};
    if (!writer.Finish()) return {ChainEnd::OutputFailed, chain.at};
    return chain;
}

}  // namespace cli
