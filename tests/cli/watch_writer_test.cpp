// The lines of fensterlot-info watch: every kind of change as text and as JSON, and other programs' property texts made safe.
#include "cli/watch_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace cli {
namespace {

using winops::WindowChange;
using Kind = WindowChange::Kind;

constexpr std::int64_t kMoment = 1767366896123;

WindowChange Change(Kind kind, winops::Hwnd window) {
    WindowChange change;
    change.kind = kind;
    change.window = window;
    return change;
}

WindowChange WithRect(WindowChange change, winops::Rect rect, winops::Hwnd parent = 0) {
    change.rect = rect;
    change.parent = parent;
    return change;
}

WindowChange Property(std::string name, std::string type, std::optional<std::string> value, std::size_t size,
                      bool deleted = false) {
    WindowChange change = Change(Kind::PropertyChanged, 0xa00003);
    change.property = std::move(name);
    change.type = std::move(type);
    change.value = std::move(value);
    change.size = size;
    change.deleted = deleted;
    return change;
}

struct LineCase {
    const char* name;
    WindowChange change;
    std::string text;  // after the moment and the window
    std::string json;  // after "time" and "window"
    friend void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }
};

class WatchLines : public testing::TestWithParam<LineCase> {};

TEST_P(WatchLines, text_line_and_json_line_tell_the_change) {
    const LineCase& c = GetParam();
    const std::string window = c.change.window == 0xa00003 ? "HWND: 10485763 (0xa00003) " : "HWND:-200 (0xffffff38) ";
    const std::string windowJson = c.change.window == 0xa00003 ? "10485763" : "-200";
    EXPECT_EQ(WatchTextLine(c.change, kMoment), "1767366896123 " + window + c.text + "\n");
    EXPECT_EQ(WatchJsonLine(c.change, kMoment),
              R"({"time":1767366896123,"window":)" + windowJson + "," + c.json + "}\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WatchLines,
    testing::Values(
        LineCase{"created", WithRect(Change(Kind::Created, 0xa00003), {10, 20, 310, 220}, 0x4d2),
                 "created 10,20 300x200 parent: 1234 (0x4d2)",
                 R"("change":"created","x":10,"y":20,"width":300,"height":200,"parent":1234)"},
        LineCase{"destroyed", Change(Kind::Destroyed, 0xa00003), "destroyed", R"("change":"destroyed")"},
        LineCase{"mapped", Change(Kind::Mapped, 0xa00003), "mapped", R"("change":"mapped")"},
        LineCase{"unmapped", Change(Kind::Unmapped, 0xa00003), "unmapped", R"("change":"unmapped")"},
        LineCase{"moved_off_the_screen", WithRect(Change(Kind::MovedOrResized, 0xa00003), {-5, -7, 5, 3}),
                 "moved -5,-7 10x10", R"("change":"moved","x":-5,"y":-7,"width":10,"height":10)"},
        LineCase{"restacked", Change(Kind::Restacked, 0xa00003), "restacked", R"("change":"restacked")"},
        LineCase{"reparented", WithRect(Change(Kind::Reparented, 0xa00003), {0, 0, 1, 1}, 0x100),
                 "reparented 0,0 1x1 parent: 256 (0x100)",
                 R"("change":"reparented","x":0,"y":0,"width":1,"height":1,"parent":256)"},
        LineCase{"reshaped", Change(Kind::ShapeChanged, 0xa00003), "reshaped", R"("change":"reshaped")"},
        LineCase{"negative_handle_of_the_simulated_desktop", Change(Kind::Mapped, -200), "mapped",
                 R"("change":"mapped")"},
        LineCase{"property_text", Property("WM_NAME", "STRING", "\"xterm\"", 5),
                 "property WM_NAME(STRING) = \"xterm\"",
                 R"("change":"property","property":"WM_NAME","deleted":false,"type":"STRING","value":"\"xterm\"","size":5)"},
        LineCase{"property_numbers", Property("_NET_WM_PID", "CARDINAL", "4711", 4),
                 "property _NET_WM_PID(CARDINAL) = 4711",
                 R"("change":"property","property":"_NET_WM_PID","deleted":false,"type":"CARDINAL","value":"4711","size":4)"},
        LineCase{"property_empty_list", Property("_NET_WM_STATE", "ATOM", "", 0), "property _NET_WM_STATE(ATOM) =",
                 R"("change":"property","property":"_NET_WM_STATE","deleted":false,"type":"ATOM","value":"","size":0)"},
        LineCase{"property_not_decoded", Property("_NET_WM_ICON_BLOB", "_BLOB", std::nullopt, 65536),
                 "property _NET_WM_ICON_BLOB(_BLOB) size 65536",
                 R"("change":"property","property":"_NET_WM_ICON_BLOB","deleted":false,"type":"_BLOB","value":null,"size":65536)"},
        LineCase{"property_deleted", Property("WM_NAME", "", std::nullopt, 0, true), "property WM_NAME deleted",
                 R"("change":"property","property":"WM_NAME","deleted":true,"type":null,"value":null,"size":0)"},
        // Another program's text: a terminal's title sequence, a bell, a line end, a reversal of
        // the line, a C1 control and a stray byte are shown, not obeyed; markup is plain text.
        LineCase{"property_hostile_value",
                 Property("WM_NAME", "UTF8_STRING", "\"\x1B]0;x\a\n\xE2\x80\xAEtxt.exe\xC2\x9B<b>&amp;\xFF\"", 20),
                 "property WM_NAME(UTF8_STRING) = \"\\e]0;x\\x07\\n\\u202etxt.exe\\u009b<b>&amp;\\xff\"",
                 R"("change":"property","property":"WM_NAME","deleted":false,"type":"UTF8_STRING","value":"\"\u001b]0;x\u0007\u000a)"
                 "\xE2\x80\xAE" R"(txt.exe\u009b<b>&amp;)" "\xEF\xBF\xBD" R"(\"","size":20)"},
        LineCase{"property_hostile_name_and_type", Property("_X\tY\r", "T\x1B[2J", std::nullopt, 3),
                 "property _X\\tY\\r(T\\e[2J) size 3",
                 R"("change":"property","property":"_X\u0009Y\u000d","deleted":false,"type":"T\u001b[2J","value":null,"size":3)"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(WatchLine, every_line_is_one_line) {
    const WindowChange change = Property("A\nB", "C\nD", "\"E\nF\u2028G\"", 1);
    for (const std::string& line : {WatchTextLine(change, kMoment), WatchJsonLine(change, kMoment)})
        EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    // JSON may hold a line separator as it is; a terminal shows none.
    EXPECT_EQ(WatchTextLine(change, kMoment).find("\u2028"), std::string::npos);
}

}  // namespace
}  // namespace cli
