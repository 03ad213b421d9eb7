// fensterlot-highlight: outlines one window, given its handle, for a moment and takes the outline away.
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/end_signals.h"
#include "winops/x11/x11_connection_lost.h"
#include "winops/x11/x11_open.h"
#include "wndpeek/frame_highlighter.h"

namespace {

constexpr const char* kUsage = "Aufruf: fensterlot-highlight FENSTER [SEKUNDEN]\n"
                               "  FENSTER   die Fensternummer, dezimal oder 0x hexadezimal\n"
                               "  SEKUNDEN  wie lange der Rahmen stehen bleibt (Vorgabe 2)\n";

// A window handle as decimal or 0x hexadecimal text; 0 if it is none.
winops::Hwnd ParseHandle(const char* text) {
    const std::string s = text;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    if (s.empty() || s[0] == '-' || s[0] == '+') return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(s.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || end == s.c_str() + (hex ? 2 : 0) || *end != '\0' || value == 0 || value > 0x7FFFFFFFull)
        return 0;
    return static_cast<winops::Hwnd>(value);
}

// Waits that long, or until SIGINT or SIGTERM arrives: the outline is taken away either way. Ends
// early with false when the X server goes away meanwhile.
bool WaitOrInterrupted(winops::WindowSystem& ws, const tools::EndSignals& signals, double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        pollfd fds[] = {{signals.fd(), POLLIN, 0}, {winops::x11::ConnectionFileDescriptor(ws), POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(std::min<long long>(left, INT_MAX))) < 0) continue;
        if (fds[0].revents != 0) return true;
        // The server spoke (an event nobody asked for) or hung up: a round trip tells which.
        if (fds[1].revents != 0 && !winops::x11::ConnectionHolds(ws)) return false;
    }
}

int ConnectionLost() {
    const std::string_view line = winops::x11::kConnectionLostLine;
    std::fwrite(line.data(), 1, line.size(), stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const winops::Hwnd hwnd = ParseHandle(argv[1]);
    if (hwnd == 0) {
        std::fprintf(stderr, "fensterlot-highlight: \"%s\" ist keine Fensternummer\n", argv[1]);
        return 1;
    }
    double seconds = 2;
    if (argc == 3) {
        char* end = nullptr;
        seconds = std::strtod(argv[2], &end);
        if (end == argv[2] || *end != '\0' || !(seconds >= 0) || seconds > 3600) {
            std::fprintf(stderr, "fensterlot-highlight: \"%s\" ist keine Dauer in Sekunden (0 bis 3600)\n", argv[2]);
            return 1;
        }
    }
    const winops::x11::BrokenPipeIgnored brokenPipeIgnored;
    auto ws = winops::x11::OpenX11WindowSystem();
    if (!ws) {
        std::fputs("fensterlot-highlight: keine Verbindung zur X-Anzeige (DISPLAY)\n", stderr);
        return 1;
    }
    winops::Rect rect;
    if (!ws->GetWindowRect(hwnd, rect)) {
        if (winops::x11::ConnectionBroken(*ws)) return ConnectionLost();
        std::fprintf(stderr, "fensterlot-highlight: %s ist kein Fenster\n", argv[1]);
        return 1;
    }
    // From the first drawing on, SIGINT and SIGTERM wait for the wait, which takes the outline away.
    const tools::EndSignals signals;
    wndpeek::InvertWindowFrame(*ws, hwnd);
    if (winops::x11::ConnectionBroken(*ws) || !WaitOrInterrupted(*ws, signals, seconds)) return ConnectionLost();
    wndpeek::InvertWindowFrame(*ws, hwnd);
    return winops::x11::ConnectionBroken(*ws) ? ConnectionLost() : 0;
}
