// The Win32 backend's props of another program's windows against that program's own report of its styles, ids, rectangles and properties.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "win32_backend_fixture.h"

namespace winops::win32::testing {
namespace {

// The attribute's one line; nullopt where props has no such attribute.
std::optional<std::string> Attribute(const WindowProps& props, const std::string& name) {
    for (const PropItem& item : props.attributes)
        if (item.name == name) return item.lines.size() == 1 ? item.lines[0] : "(" + std::to_string(item.lines.size()) + " lines)";
    return std::nullopt;
}

std::string RectLine(int left, int top, int right, int bottom) {
    char text[96];
    std::snprintf(text, sizeof text, "(%d, %d)-(%d, %d), %dx%d", left, top, right, bottom, right - left, bottom - top);
    return text;
}

std::string HexLine(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string IdLine(unsigned long long id) {
    char text[48];
    std::snprintf(text, sizeof text, "0x%08llX (%llu)", id, id);
    return text;
}

TEST_F(Win32BackendTest, props_name_the_styles_ids_and_rectangles_the_window_maker_reports) {
    Win32TestWindows windows({L"--props", L"--owned"});
    // The styles each window is made with, as Windows completes them: a top-level window with a
    // caption gets WS_CLIPSIBLINGS and WS_EX_WINDOWEDGE; the Edit drops WS_BORDER (under Wine
    // without WS_EX_CLIENTEDGE). The maker's own GetWindowLong must show the same bits.
    const std::string noExtended = "WS_EX_LEFT | WS_EX_LTRREADING | WS_EX_RIGHTSCROLLBAR";
    struct Case {
        const char* name;
        DWORD style;
        const char* styleNames;
        DWORD exStyle;
        std::string exStyleNames;
        const char* className;
        const char* classStyleNames;
    };
    const Case cases[] = {
        {"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS,
         "WS_OVERLAPPED | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | "
         "WS_MAXIMIZEBOX",
         WS_EX_WINDOWEDGE, "WS_EX_WINDOWEDGE | " + noExtended, "FensterlotTestTop", "0x00000000"},
        {"child", WS_CHILD | WS_VISIBLE, "WS_CHILD | WS_VISIBLE | ES_LEFT", 0, noExtended, "Edit",
         "CS_DBLCLKS | CS_PARENTDC"},
        {"label", WS_CHILD | WS_VISIBLE, "WS_CHILD | WS_VISIBLE | SS_LEFT", 0, noExtended, "Static",
         "CS_DBLCLKS | CS_PARENTDC"},
        {"props", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE | WS_CLIPSIBLINGS,
         "WS_OVERLAPPED | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_VSCROLL | WS_HSCROLL | WS_SYSMENU | "
         "WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX",
         WS_EX_ACCEPTFILES | WS_EX_WINDOWEDGE, "WS_EX_ACCEPTFILES | WS_EX_WINDOWEDGE | " + noExtended,
         "FensterlotTestProps", "CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS"},
        {"button", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
         "WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX", 0, noExtended, "Button",
         "CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_PARENTDC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& reported = windows.Window(c.name);
        const std::optional<WindowProps> props = ws_.GetWindowProps(reported.handle);
        ASSERT_TRUE(props);
        EXPECT_EQ(reported.style, c.style) << std::hex << "the maker has 0x" << reported.style;
        EXPECT_EQ(reported.exStyle, c.exStyle) << std::hex << "the maker has 0x" << reported.exStyle;
        EXPECT_EQ(Attribute(*props, "GWL_STYLE"), std::string(c.styleNames));
        EXPECT_EQ(Attribute(*props, "GWL_EXSTYLE"), c.exStyleNames);
        EXPECT_EQ(Attribute(*props, "Class Name"), std::string(c.className));
        EXPECT_EQ(reported.className, c.className);
        EXPECT_EQ(Attribute(*props, "GCL_STYLE"), std::string(c.classStyleNames));

        // Control ids only for child windows: a top-level window's GWLP_ID is its menu.
        const bool child = (reported.style & WS_CHILD) != 0;
        EXPECT_EQ(Attribute(*props, "GWLP_ID"),
                  child ? std::optional(IdLine(static_cast<unsigned long long>(reported.id))) : std::nullopt);
        EXPECT_EQ(Attribute(*props, "Thread ID"), IdLine(reported.thread));
        EXPECT_EQ(Attribute(*props, "Process ID"), IdLine(windows.Pid()));
        EXPECT_EQ(Attribute(*props, "GA_PARENT"), HexLine(static_cast<std::uint32_t>(reported.parent)));
        EXPECT_EQ(Attribute(*props, "Window Rect"),
                  RectLine(reported.left, reported.top, reported.right, reported.bottom));
        EXPECT_EQ(Attribute(*props, "Client Rect"),
                  RectLine(reported.clientLeft, reported.clientTop, reported.clientRight, reported.clientBottom));
        // Neither top-level window is minimized or maximized, and Wine's task bar lies at the bottom.
        EXPECT_EQ(Attribute(*props, "Restored Rect"),
                  child ? std::nullopt
                        : std::optional(RectLine(reported.left, reported.top, reported.right, reported.bottom)));
        EXPECT_EQ(Attribute(*props, "GW_OWNER"), HexLine(0));

        // Every window property the maker's own EnumPropsEx lists, with its value, and no other.
        std::map<std::string, std::string> seen;
        for (const PropItem& property : props->properties) {
            ASSERT_EQ(property.lines.size(), 1u) << property.name;
            EXPECT_EQ(property.type, "HANDLE");
            seen[property.name] = property.lines[0];
        }
        std::map<std::string, std::string> expected;
        for (const auto& [key, value] : reported.properties) {
            char text[24];
            std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(value));
            expected[key] = text;
        }
        EXPECT_EQ(seen, expected);

        // Scroll bars and menu only where the window has them; where Windows lets them be read
        // (under Wine it does not for another process) they are the maker's.
        using Bar = std::tuple<const char*, const char*, DWORD>;
        for (const auto& [bar, attribute, flag] : {Bar{"horz", "SB_HORZ", WS_HSCROLL}, Bar{"vert", "SB_VERT", WS_VSCROLL}}) {
            const auto line = Attribute(*props, attribute);
            ASSERT_EQ(line.has_value(), (reported.style & flag) != 0) << attribute;
            if (!line || line->starts_with("(nicht lesbar")) {
                continue;
            }
            const auto& scroll = reported.scrollBars.at(bar);
            EXPECT_EQ(*line, "nMin " + std::to_string(scroll.min) + ", nMax " + std::to_string(scroll.max) +
                                 ", nPage " + std::to_string(scroll.page) + ", nPos " + std::to_string(scroll.pos) +
                                 ", nTrackPos " + std::to_string(scroll.pos));
        }
        const auto items = Attribute(*props, "Menu Items");
        ASSERT_EQ(items.has_value(), reported.menuItems >= 0);
        ASSERT_EQ(Attribute(*props, "Menu").has_value(), reported.menuItems >= 0);
        if (items && !items->starts_with("(nicht lesbar")) {
            EXPECT_EQ(*items, std::to_string(reported.menuItems));
        }
    }
    // The maker's own report holds what it set: the test reads the right windows.
    const auto& made = windows.Window("props");
    EXPECT_EQ(made.properties.at("FensterlotProbe"), 0x2Au);
    EXPECT_EQ(made.properties.at("FensterlotAtomProbe"), 0x1234u);
    EXPECT_EQ(made.menuItems, 3);
    EXPECT_EQ(windows.Window("button").id, 101);
    EXPECT_EQ(windows.Window("child").id, 11);
    // The owner of an owned popup, which GA_PARENT does not give.
    const std::optional<WindowProps> owned = ws_.GetWindowProps(windows.Id("owned"));
    ASSERT_TRUE(owned);
    EXPECT_EQ(Attribute(*owned, "GW_OWNER"), HexLine(static_cast<std::uint32_t>(windows.Id("top"))));
    EXPECT_EQ(Attribute(*owned, "GA_PARENT"), HexLine(static_cast<std::uint32_t>(ToHwnd(GetDesktopWindow()))));
}

// Nothing of props waits on the window's thread: a hung program gives its props like any other.
TEST_F(Win32BackendTest, props_of_a_hung_window_come_without_waiting_on_it) {
    Win32TestWindows windows({L"--hung"});
    const auto& hung = windows.Window("hung");
    // Asked on a thread of its own, so that a props that waited would fail here, not hang the test;
    // the thread holds what it shares, so that it may outlive the test.
    auto asked = std::make_shared<std::promise<std::optional<WindowProps>>>();
    std::future<std::optional<WindowProps>> answer = asked->get_future();
    std::thread([asked, hwnd = hung.handle] {
        Win32WindowSystem ws;
        asked->set_value(ws.GetWindowProps(hwnd));
    }).detach();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "props of the hung window did not come within 10 s";
    const std::optional<WindowProps> props = answer.get();
    ASSERT_TRUE(props);
    EXPECT_EQ(Attribute(*props, "Class Name"), std::string("FensterlotTestTop"));
    EXPECT_EQ(Attribute(*props, "Window Rect"), RectLine(hung.left, hung.top, hung.right, hung.bottom));
    EXPECT_EQ(Attribute(*props, "GWL_STYLE"),
              std::string("WS_OVERLAPPED | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | "
              "WS_MINIMIZEBOX | WS_MAXIMIZEBOX"));
    EXPECT_EQ(hung.style, static_cast<DWORD>(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS));
}

TEST_F(Win32BackendTest, props_of_a_window_that_does_not_exist_are_none) {
    Win32TestWindows windows;
    const Hwnd top = windows.Id("top");
    ASSERT_TRUE(ws_.GetWindowProps(top));
    windows.Stop();
    EXPECT_FALSE(ws_.GetWindowProps(top));
    EXPECT_FALSE(ws_.GetWindowProps(0));
}

}  // namespace
}  // namespace winops::win32::testing
