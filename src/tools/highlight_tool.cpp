// fensterlot-highlight: outlines one window, given its handle, for a moment and takes the outline away.
#include <signal.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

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

// Waits that long, or until SIGINT or SIGTERM arrives: the outline is taken away either way.
void WaitOrInterrupted(double seconds) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(seconds);
    timeout.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    while (sigtimedwait(&set, nullptr, &timeout) < 0 && errno == EINTR) {
    }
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
    auto ws = winops::x11::OpenX11WindowSystem();
    if (!ws) {
        std::fputs("fensterlot-highlight: keine Verbindung zur X-Anzeige (DISPLAY)\n", stderr);
        return 1;
    }
    winops::Rect rect;
    if (!ws->GetWindowRect(hwnd, rect)) {
        std::fprintf(stderr, "fensterlot-highlight: %s ist kein Fenster\n", argv[1]);
        return 1;
    }
    wndpeek::InvertWindowFrame(*ws, hwnd);
    WaitOrInterrupted(seconds);
    wndpeek::InvertWindowFrame(*ws, hwnd);
    return 0;
}
