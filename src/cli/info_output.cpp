// What fensterlot-info prints: a window's seven particulars and a window tree, as text or JSON.
#include "cli/info_output.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "cli/json_writer.h"
#include "more/window_line.h"
#include "winops/handle_text.h"
#include "winops/records.h"
#include "winops/subtree_walk.h"
#include "winops/text_query.h"
#include "wndpeek/form1_layout.h"

namespace cli {
namespace {

// What a value label holds, and the name and kind of its JSON field.
struct DetailField {
    std::string_view valueLabel;
    std::string_view jsonKey;
    bool number;
    std::string wndpeek::WindowDetails::*text;
};

constexpr std::array<DetailField, 7> kFields{{
    {"Label10", "task", true, &wndpeek::WindowDetails::Label10},
    {"Label4", "handle", true, &wndpeek::WindowDetails::Label4},
    {"Label5", "class", false, &wndpeek::WindowDetails::Label5},
    {"Label6", "parent", true, &wndpeek::WindowDetails::Label6},
    {"Label12", "module", false, &wndpeek::WindowDetails::Label12},
    {"Label14", "path", false, &wndpeek::WindowDetails::Label14},
    {"Label8", "text", false, &wndpeek::WindowDetails::Label8},
}};

const DetailField& FieldOf(std::string_view valueLabel) {
    for (const DetailField& field : kFields)
        if (field.valueLabel == valueLabel) return field;
    std::abort();  // the main window's rows name only these labels
}

}  // namespace

std::vector<TreeEntry> CollectTree(winops::WindowSystem& ws, winops::Hwnd start) {
    std::vector<TreeEntry> tree;
    if (start == 0) return tree;
    const winops::PrefetchScope prefetch(ws, start, winops::WindowSystem::Prefetch::Subtree);
    auto add = [&](winops::Hwnd hwnd, int depth) {
        winops::QueriedText className = winops::ReadClassName(ws, hwnd);
        winops::QueriedText text = winops::ReadWindowText(ws, hwnd);
        std::string line = more::WindowLine(className.text, text.text, text.count, hwnd);
        tree.push_back({hwnd, depth, std::move(className.text),
                        text.count > 0 ? std::move(text.text) : std::string(more::kNoCaption), std::move(line)});
    };

    add(start, 1);
    winops::WalkDescendants(ws, start, ws.GetChildWindows(start),
                            [&](winops::Hwnd w, int depth) { add(w, depth + 1); });
    return tree;
}

std::string DetailsText(const wndpeek::WindowDetails& details) {
    std::string out;
    for (const wndpeek::DetailRow& row : wndpeek::Form1DetailRows()) {
        out += wndpeek::Form1Control(row.captionLabel).text;
        out += ' ';
        out += details.*FieldOf(row.valueLabel).text;
        out += '\n';
    }
    return out;
}

std::string DetailsJson(const wndpeek::WindowDetails& details) {
    JsonWriter json;
    json.BeginObject();
    for (const wndpeek::DetailRow& row : wndpeek::Form1DetailRows()) {
        const DetailField& field = FieldOf(row.valueLabel);
        const std::string& value = details.*field.text;
        json.Key(field.jsonKey);
        const auto number = field.number ? winops::ReadHandleText(value) : std::nullopt;
        if (number)
            json.Integer(*number);
        else
            json.String(value);
    }
    json.EndObject();
    return json.Take() + '\n';
}

std::string TreeText(const std::vector<TreeEntry>& tree) {
    std::string out;
    std::size_t size = 0;
    for (const TreeEntry& entry : tree) size += kTreeIndent * static_cast<std::size_t>(entry.depth) + entry.line.size();
    out.reserve(size);
    for (const TreeEntry& entry : tree) {
        out.append(kTreeIndent * static_cast<std::size_t>(entry.depth - 1), ' ');
        out += entry.line;
        out += '\n';
    }
    return out;
}

std::string TreeJson(const std::vector<TreeEntry>& tree) {
    if (tree.empty()) return "null\n";
    JsonWriter json;
    int openDepth = 0;  // the depth of the innermost object still open
    for (const TreeEntry& entry : tree) {
        // Close the objects of the previous window and its ancestors down to this one's parent.
        for (; openDepth >= entry.depth; --openDepth) {
            json.EndArray();
            json.EndObject();
        }
        json.BeginObject();
        json.Key("class");
        json.String(entry.className);
        json.Key("text");
        json.String(entry.text);
        json.Key("handle");
        json.Integer(entry.hwnd);
        json.Key("children");
        json.BeginArray();
        openDepth = entry.depth;
    }
    for (; openDepth >= 1; --openDepth) {
        json.EndArray();
        json.EndObject();
    }
    return json.Take() + '\n';
}

}  // namespace cli
