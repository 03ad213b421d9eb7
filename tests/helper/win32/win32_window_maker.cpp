// fensterlot-win32-windows: Win32 windows of another process for the Windows tests, and a report of them.
//
// usage: fensterlot-win32-windows [--title TEXT] [--at X,Y,W,H] [--cover X,Y,W,H] [--owned] [--hung] [--props]
//                                 [--clicks]
//
// Makes a top-level window "top" of the class FensterlotTestTop with the caption TEXT (default
// "Fenster Äöü ✓") at the outer rectangle X,Y,W,H (default 100,100,400,300), and in it two child
// controls: an Edit "child" (control id 11) with the text "Kind Äöü ✓" and a Static "label" (id 12)
// with the text "Zweites Kind". --cover adds a top-level popup "cover" (class FensterlotTestCover) in front of
// it; --owned adds a top-level popup "owned" (class FensterlotTestOwned, caption "Eigentum") that
// "top" owns, to its right; --hung adds a top-level window "hung" (caption "Hängt") whose thread
// stops answering messages once the window is made; --props adds a top-level window "props" (class
// FensterlotTestProps, caption "Eigenschaften") with both scroll bars, a menu of three items, a
// window property "FensterlotProbe" set by name and one set by the atom "FensterlotAtomProbe",
// and in it a check box "button" (control id 101). Then it prints, in UTF-8, one line per window,
//     NAME HANDLE PARENT CLASS LEFT TOP RIGHT BOTTOM TEXT
// (handles as decimal numbers; the text is the rest of the line), and for each window as its own
// calls give them
//     detail NAME GWL_STYLE GWL_EXSTYLE GWLP_ID THREAD GCL_STYLE CLIENT-LEFT TOP RIGHT BOTTOM
// (the client rectangle in screen coordinates), a line "prop NAME KEY VALUE" for each window
// property EnumPropsEx lists (KEY its name, or #ATOM where it was set by atom), a line
// "scroll NAME horz|vert MIN MAX PAGE POS" for each scroll bar, and "menu NAME ITEMS" where the
// window has a menu (all numbers decimal); then a line "pid PID", a line
// "path PROGRAM-PATH" and a line "ready", and serves its windows until its standard input closes.
// With --clicks it then prints a line "button BUTTON down|up X Y" (BUTTON left, right or middle,
// X Y the screen point) for each button message that reaches the inside of "top" itself.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "winops/win32/win32_utf16.h"

namespace {

struct Box {
    int x, y, width, height;
};

struct Options {
    std::wstring title = L"Fenster \u00c4\u00f6\u00fc \u2713";
    Box at{100, 100, 400, 300};
    bool cover = false;
    Box coverAt{0, 0, 0, 0};
    bool owned = false;
    bool hung = false;
    bool props = false;
    bool clicks = false;
};

bool ParseBox(const wchar_t* text, Box& box) {
    return std::swscanf(text, L"%d,%d,%d,%d", &box.x, &box.y, &box.width, &box.height) == 4;
}

std::string Utf8(const std::wstring& text) { return winops::win32::Utf8FromWide(text); }

void WriteLine(const std::string& line) {
    const std::string bytes = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The button and its direction of a button message; null for any other message.
const char* ButtonMessage(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN: return "left down";
    case WM_LBUTTONUP: return "left up";
    case WM_RBUTTONDOWN: return "right down";
    case WM_RBUTTONUP: return "right up";
    case WM_MBUTTONDOWN: return "middle down";
    case WM_MBUTTONUP: return "middle up";
    default: return nullptr;
    }
}

// A window whose user data is 1 reports the buttons that reach it (--clicks).
LRESULT CALLBACK TopProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const char* button = ButtonMessage(message); button && GetWindowLongPtrW(hwnd, GWLP_USERDATA) == 1) {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(hwnd, &at);
        WriteLine(std::string("button ") + button + " " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    if (message == WM_ERASEBKGND) {
        RECT inside;
        GetClientRect(hwnd, &inside);
        // A colour the outline's inversion tells apart from its own result (0x50A0F0 inverted is 0xAF5F0F).
        HBRUSH brush = CreateSolidBrush(RGB(0xF0, 0xA0, 0x50));
        FillRect(reinterpret_cast<HDC>(wParam), &inside, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// `menu`: a child window's control id, a top-level window's menu.
HWND MakeWindow(const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle, const Box& box,
                HWND parent, HMENU menu = nullptr) {
    return CreateWindowExW(exStyle, className, text.c_str(), style, box.x, box.y, box.width, box.height, parent, menu,
                           GetModuleHandleW(nullptr), nullptr);
}

HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

BOOL CALLBACK ReportProperty(HWND, LPWSTR key, HANDLE value, ULONG_PTR name) {
    const std::string shown = IS_INTRESOURCE(key) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(key)) : Utf8(key);
    WriteLine("prop " + std::string(reinterpret_cast<const char*>(name)) + " " + shown + " " +
              std::to_string(reinterpret_cast<ULONG_PTR>(value)));
    return TRUE;
}

void ReportScrollBar(const char* name, HWND hwnd, int bar, const char* which) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(hwnd, bar, &info)) return;
    WriteLine(std::string("scroll ") + name + " " + which + " " + std::to_string(info.nMin) + " " +
              std::to_string(info.nMax) + " " + std::to_string(info.nPage) + " " + std::to_string(info.nPos));
}

// The styles, ids, client rectangle, properties, scroll bars and menu of a window of this thread.
void ReportDetails(const char* name, HWND hwnd) {
    RECT inside{};
    GetClientRect(hwnd, &inside);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&inside), 2);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    char line[512];
    std::snprintf(line, sizeof line, "detail %s %lu %lu %lld %lu %llu %ld %ld %ld %ld", name,
                  static_cast<unsigned long>(style), static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_EXSTYLE)),
                  static_cast<long long>(GetWindowLongPtrW(hwnd, GWLP_ID)), GetWindowThreadProcessId(hwnd, nullptr),
                  static_cast<unsigned long long>(GetClassLongPtrW(hwnd, GCL_STYLE)), inside.left, inside.top,
                  inside.right, inside.bottom);
    WriteLine(line);
    EnumPropsExW(hwnd, ReportProperty, reinterpret_cast<LPARAM>(name));
    if (style & WS_HSCROLL) ReportScrollBar(name, hwnd, SB_HORZ, "horz");
    if (style & WS_VSCROLL) ReportScrollBar(name, hwnd, SB_VERT, "vert");
    if (!(style & WS_CHILD))
        if (HMENU menu = GetMenu(hwnd)) WriteLine(std::string("menu ") + name + " " + std::to_string(GetMenuItemCount(menu)));
}

// The --props window: both scroll bars, a menu, two window properties, and a check box in it.
struct PropsWindow {
    HWND hwnd = nullptr;
    HWND button = nullptr;
};

PropsWindow MakePropsWindow() {
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&Datei");
    AppendMenuW(menu, MF_STRING, 2, L"&Bearbeiten");
    AppendMenuW(menu, MF_STRING, 3, L"&Hilfe");
    PropsWindow made;
    made.hwnd = MakeWindow(L"FensterlotTestProps", L"Eigenschaften",
                           WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE, WS_EX_ACCEPTFILES,
                           Box{100, 420, 400, 300}, nullptr, menu);
    if (made.hwnd == nullptr) return made;
    SCROLLINFO horizontal{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 30, 0};
    SetScrollInfo(made.hwnd, SB_HORZ, &horizontal, FALSE);
    SCROLLINFO vertical{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 5, 50, 5, 7, 0};
    SetScrollInfo(made.hwnd, SB_VERT, &vertical, FALSE);
    SetPropW(made.hwnd, L"FensterlotProbe", reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x2A)));
    SetPropW(made.hwnd, MAKEINTATOM(GlobalAddAtomW(L"FensterlotAtomProbe")),
             reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x1234)));
    made.button = MakeWindow(L"Button", L"Ankreuzen", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                             Box{20, 20, 160, 30}, made.hwnd, ControlId(101));
    return made;
}

// `ownThread`: the window belongs to this thread, which asks it for its text (an Edit keeps its
// text itself); the hung thread's window is asked without a message, as it answers none.
void Report(const char* name, HWND hwnd, bool ownThread = true) {
    wchar_t className[256] = {};
    GetClassNameW(hwnd, className, 256);
    std::wstring text(1024, L'\0');
    text.resize(static_cast<std::size_t>(ownThread ? GetWindowTextW(hwnd, text.data(), 1024)
                                                   : InternalGetWindowText(hwnd, text.data(), 1024)));
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    char head[512];
    std::snprintf(head, sizeof head, "%s %ld %ld %s %ld %ld %ld %ld ", name, HandleToLong(hwnd),
                  HandleToLong(GetAncestor(hwnd, GA_PARENT)), Utf8(className).c_str(), outer.left, outer.top,
                  outer.right, outer.bottom);
    WriteLine(head + Utf8(text));
}

// The hung window's thread: makes its window, tells, and never looks at its messages again.
struct HungThread {
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND hwnd = nullptr;
};

DWORD WINAPI RunHung(void* argument) {
    auto* hung = static_cast<HungThread*>(argument);
    hung->hwnd = MakeWindow(L"FensterlotTestTop", L"H\u00e4ngt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                            Box{560, 420, 200, 120}, nullptr);
    SetEvent(hung->made);
    Sleep(INFINITE);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == L"--title" && hasValue) {
            options.title = argv[++i];
        } else if (arg == L"--at" && hasValue && ParseBox(argv[i + 1], options.at)) {
            ++i;
        } else if (arg == L"--cover" && hasValue && ParseBox(argv[i + 1], options.coverAt)) {
            options.cover = true;
            ++i;
        } else if (arg == L"--owned") {
            options.owned = true;
        } else if (arg == L"--hung") {
            options.hung = true;
        } else if (arg == L"--props") {
            options.props = true;
        } else if (arg == L"--clicks") {
            options.clicks = true;
        } else {
            std::fputs("usage: fensterlot-win32-windows [--title TEXT] [--at X,Y,W,H] [--cover X,Y,W,H] [--owned] "
                       "[--hung] [--props] [--clicks]\n",
                       stderr);
            return 2;
        }
    }

    WNDCLASSEXW top{};
    top.cbSize = sizeof top;
    top.lpfnWndProc = TopProcedure;
    top.hInstance = GetModuleHandleW(nullptr);
    top.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    top.lpszClassName = L"FensterlotTestTop";
    RegisterClassExW(&top);
    WNDCLASSEXW cover = top;
    cover.lpszClassName = L"FensterlotTestCover";
    RegisterClassExW(&cover);
    WNDCLASSEXW owned = top;
    owned.lpszClassName = L"FensterlotTestOwned";
    RegisterClassExW(&owned);
    WNDCLASSEXW props = top;
    props.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    props.lpszClassName = L"FensterlotTestProps";
    RegisterClassExW(&props);

    HWND topWindow = MakeWindow(L"FensterlotTestTop", options.title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, options.at,
                                nullptr);
    HWND child = MakeWindow(L"Edit", L"Kind \u00c4\u00f6\u00fc \u2713", WS_CHILD | WS_VISIBLE | WS_BORDER, 0,
                            Box{20, 20, 200, 30}, topWindow, ControlId(11));
    HWND label = MakeWindow(L"Static", L"Zweites Kind", WS_CHILD | WS_VISIBLE, 0, Box{20, 70, 200, 30}, topWindow, ControlId(12));
    HWND coverWindow = nullptr;
    if (options.cover)
        coverWindow = MakeWindow(L"FensterlotTestCover", L"Deckel", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST,
                                 options.coverAt, nullptr);
    HWND ownedWindow = nullptr;
    if (options.owned)
        ownedWindow = MakeWindow(L"FensterlotTestOwned", L"Eigentum", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0,
                                 Box{options.at.x + options.at.width + 10, options.at.y, 160, 100}, topWindow);
    HungThread hung;
    if (options.hung) {
        CloseHandle(CreateThread(nullptr, 0, RunHung, &hung, 0, nullptr));
        WaitForSingleObject(hung.made, 10000);
    }
    PropsWindow propsWindow;
    if (options.props) propsWindow = MakePropsWindow();
    if (topWindow == nullptr || child == nullptr || label == nullptr || (options.cover && coverWindow == nullptr) ||
        (options.owned && ownedWindow == nullptr) || (options.hung && hung.hwnd == nullptr) ||
        (options.props && (propsWindow.hwnd == nullptr || propsWindow.button == nullptr))) {
        std::fputs("fensterlot-win32-windows: cannot make the windows\n", stderr);
        return 1;
    }
    // Everything painted before the report, so that a test reads finished pixels.
    for (HWND hwnd : {topWindow, coverWindow, ownedWindow, propsWindow.hwnd}) {
        if (hwnd) UpdateWindow(hwnd);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);

    if (options.clicks) SetWindowLongPtrW(topWindow, GWLP_USERDATA, 1);
    Report("top", topWindow);
    Report("child", child);
    Report("label", label);
    if (coverWindow) Report("cover", coverWindow);
    if (ownedWindow) Report("owned", ownedWindow);
    if (hung.hwnd) Report("hung", hung.hwnd, false);
    if (propsWindow.hwnd) {
        Report("props", propsWindow.hwnd);
        Report("button", propsWindow.button);
    }
    using Named = std::pair<const char*, HWND>;
    for (const auto& [name, hwnd] : {Named{"top", topWindow}, Named{"child", child}, Named{"label", label},
                                     Named{"cover", coverWindow}, Named{"owned", ownedWindow},
                                     Named{"hung", hung.hwnd}, Named{"props", propsWindow.hwnd},
                                     Named{"button", propsWindow.button}})
        if (hwnd) ReportDetails(name, hwnd);
    WriteLine("pid " + std::to_string(GetCurrentProcessId()));
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    WriteLine("path " + Utf8(path));
    WriteLine("ready");

    // Standard input closing ends the helper: a thread waits for it and posts the quit.
    const DWORD mainThread = GetCurrentThreadId();
    struct Watch {
        DWORD thread;
    } watch{mainThread};
    CloseHandle(CreateThread(
        nullptr, 0,
        [](void* argument) -> DWORD {
            char byte;
            DWORD read = 0;
            while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read == 1) {
            }
            PostThreadMessageW(static_cast<Watch*>(argument)->thread, WM_QUIT, 0, 0);
            return 0;
        },
        &watch, 0, nullptr));
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The hung thread never returns: the process ends without waiting for it.
    ExitProcess(0);
}
