// What fensterlot-info prints of one window: its seven particulars and its attributes as JSON.
#include "cli/info_output.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "cli/json_writer.h"
#include "cli/window_json.h"
#include "winops/handle_text.h"
#include "wndpeek/form1_layout.h"

namespace cli {
namespace {

// What a value label holds, and the name and kind of its JSON field: a number, the raw value of
// the reading in place of what the label shows (`raw`), or the label's text. No key: the window's
// relatives in its place, for the parent that the label shows.
struct DetailField {
    std::string_view valueLabel;
    std::string_view jsonKey;
    bool number;
    std::string wndpeek::WindowDetails::*text;
    std::optional<std::string_view> (WindowReading::*raw)() const;
};

constexpr std::array<DetailField, 7> kFields{{
    {"Label10", "task", true, &wndpeek::WindowDetails::Label10, nullptr},
    {"Label4", "handle", true, &wndpeek::WindowDetails::Label4, nullptr},
    {"Label5", "class", false, &wndpeek::WindowDetails::Label5, &WindowReading::OwnClass},
    {"Label6", "", false, &wndpeek::WindowDetails::Label6, nullptr},
    {"Label12", "module", false, &wndpeek::WindowDetails::Label12, nullptr},
    {"Label14", "path", false, &wndpeek::WindowDetails::Label14, nullptr},
    {"Label8", "text", false, &wndpeek::WindowDetails::Label8, &WindowReading::Text},
}};

const DetailField& FieldOf(std::string_view valueLabel) {
    for (const DetailField& field : kFields)
        if (field.valueLabel == valueLabel) return field;
    std::abort();  // the main window's rows name only these labels
}

}  // namespace

std::string DetailsJson(const wndpeek::WindowDetails& details, const WindowReading& reading,
                        const WindowRelatives& relatives) {
    JsonWriter json;
    json.BeginObject();
    for (const wndpeek::DetailRow& row : wndpeek::Form1DetailRows()) {
        const DetailField& field = FieldOf(row.valueLabel);
        if (field.jsonKey.empty()) {
            WriteRelatives(json, relatives);
            continue;
        }
        const std::string& value = details.*field.text;
        json.Key(field.jsonKey);
        const auto number = field.number ? winops::ReadHandleText(value) : std::nullopt;
        if (number)
            json.Integer(*number);
        else if (field.raw)
            WriteRawText(json, (reading.*field.raw)());
        else
            json.String(value);
    }
    WriteAttributes(json, reading.attributes ? &*reading.attributes : nullptr);
    json.EndObject();
    return json.Take() + '\n';
}

}  // namespace cli
