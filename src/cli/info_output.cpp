// What fensterlot-info prints of one window: its seven particulars as JSON.
#include "cli/info_output.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "cli/json_writer.h"
#include "winops/handle_text.h"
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

}  // namespace cli
