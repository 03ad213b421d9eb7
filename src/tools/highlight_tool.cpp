// fensterlot-highlight: outlines one window, given its handle, for a moment and takes the outline away.
#include "tools/highlight_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/highlight_platform.h"
#include "wndpeek/frame_highlighter.h"

namespace tools {
namespace {

// Checks the arguments, opens the platform's window system, draws the frame, waits and draws it
// again to remove it. The arguments are checked before the platform is opened, so a typing error
// is reported even without a display. After the opening, a failure may mean a lost connection, so
// Broken() is asked before the window is blamed and after each drawing.
constexpr const char* kUsage = "Aufruf: fensterlot-highlight FENSTER [SEKUNDEN]\n"
                               "  FENSTER   die Fensternummer, dezimal oder 0x hexadezimal\n"
                               "  SEKUNDEN  wie lange der Rahmen stehen bleibt (Vorgabe 2)\n";

// A window handle as decimal or 0x hexadecimal text; 0 if it is none.
winops::Hwnd ParseHandle(const std::string& s) {
    // A bare "0x" is too short to count as hexadecimal; read as decimal it stops at the 'x' and is
    // refused.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    // strtoull would accept a sign and wrap a negative number round to a large one.
    if (s.empty() || s[0] == '-' || s[0] == '+') return 0;
    errno = 0;
    char* end = nullptr;
    // The base is given outright, so a leading zero does not mean octal: "010" is 10.
    const unsigned long long value = std::strtoull(s.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || end == s.c_str() + (hex ? 2 : 0) || *end != '\0' || value == 0 || value > 0x7FFFFFFFull)
        return 0;
    return static_cast<winops::Hwnd>(value);
}

int ConnectionLost(const HighlightPlatform& platform) {
    const std::string_view line = platform.LostLine();
    std::fwrite(line.data(), 1, line.size(), stderr);
    return 1;
}

}  // namespace

int RunHighlightTool(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const winops::Hwnd hwnd = ParseHandle(args[0]);
    if (hwnd == 0) {
        std::fprintf(stderr, "fensterlot-highlight: \"%s\" ist keine Fensternummer\n", args[0].c_str());
        return 1;
    }
    double seconds = 2;
    if (args.size() == 2) {
        const char* text = args[1].c_str();
        char* end = nullptr;
        seconds = std::strtod(text, &end);
        // Written as !(seconds >= 0) so that "nan", which strtod accepts, is refused too.
        if (end == text || *end != '\0' || !(seconds >= 0) || seconds > 3600) {
            std::fprintf(stderr, "fensterlot-highlight: \"%s\" ist keine Dauer in Sekunden (0 bis 3600)\n", text);
            return 1;
        }
    }
    std::string whyNot;
    const std::unique_ptr<HighlightPlatform> platform = OpenHighlightPlatform(whyNot);
    if (!platform) {
        std::fputs(whyNot.c_str(), stderr);
        return 1;
    }
    winops::WindowSystem& ws = platform->ws();
    winops::Rect rect;
    if (!ws.GetWindowRect(hwnd, rect)) {
        if (platform->Broken()) return ConnectionLost(*platform);
        std::fprintf(stderr, "fensterlot-highlight: %s ist kein Fenster\n", args[0].c_str());
        return 1;
    }
    // From the first drawing on, a request to end waits for the wait, which takes the outline away.
    platform->HoldEndRequests();
    wndpeek::InvertWindowFrame(ws, hwnd);
    // Wait gives true both when the time is up and when a request to end comes, so either way the
    // frame is removed below. On a lost connection there is nothing left to draw on.
    if (platform->Broken() || !platform->Wait(seconds)) return ConnectionLost(*platform);
    wndpeek::InvertWindowFrame(ws, hwnd);
    return platform->Broken() ? ConnectionLost(*platform) : 0;
}

}  // namespace tools
