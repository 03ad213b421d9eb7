// Google benchmarks on a real X server: one window's seven particulars, a whole change of window
// in inspection mode, and a move within the outlined window, each with its round trips counted.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "round_trip_proxy.h"
#include "winops/window_system.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_open.h"
#include "wndpeek/frame_highlighter.h"
#include "wndpeek/window_details.h"

namespace {

using winops::Hwnd;

// Two mapped top-level windows side by side, each with a class and a title, made on a
// connection of their own (as another program's windows are).
class TestWindows {
public:
    TestWindows() : x_(winops::x11::X11Connection::Open()) {
        if (!x_) return;
        for (int i = 0; i < 2; ++i) {
            const xcb_window_t w = xcb_generate_id(x_->get());
            xcb_create_window(x_->get(), XCB_COPY_FROM_PARENT, w, x_->root(), static_cast<std::int16_t>(100 + 300 * i),
                              100, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, x_->screen()->root_visual, 0, nullptr);
            const std::string title = "Messfenster " + std::to_string(i);
            xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(title.size()), title.data());
            static const char kClass[] = "messung\0Messung";
            xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                sizeof kClass, kClass);
            xcb_map_window(x_->get(), w);
            windows_[i] = static_cast<Hwnd>(w);
        }
        x_->Sync();
    }
    bool Ok() const { return x_ != nullptr; }
    Hwnd window(int i) const { return windows_[i]; }

private:
    std::unique_ptr<winops::x11::X11Connection> x_;
    Hwnd windows_[2] = {0, 0};
};

// The backend on a connection through the counting relay, or straight to the server.
struct Backend {
    std::unique_ptr<bench::RoundTripProxy> proxy;
    std::unique_ptr<winops::WindowSystem> ws;
};

Backend Open(bool counted) {
    Backend backend;
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    if (counted) {
        backend.proxy = std::make_unique<bench::RoundTripProxy>();
        if (!backend.proxy->Ok()) return backend;
        setenv("DISPLAY", backend.proxy->Display().c_str(), 1);
    }
    backend.ws = winops::x11::OpenX11WindowSystem(nullptr);
    setenv("DISPLAY", display.c_str(), 1);
    return backend;
}

// The seven particulars as the main window asks for them on a change of window.
void ShowDetails(winops::WindowSystem& ws, Hwnd hwnd) {
    const winops::PrefetchScope prefetch(ws, hwnd, winops::WindowSystem::Prefetch::Details);
    benchmark::DoNotOptimize(wndpeek::ReadWindowDetails(ws, hwnd));
}

void Report(benchmark::State& state, const Backend& backend, long before) {
    if (backend.proxy)
        state.counters["round_trips"] = benchmark::Counter(
            static_cast<double>(backend.proxy->RoundTrips() - before), benchmark::Counter::kAvgIterations);
}

void WindowDetails(benchmark::State& state, bool counted) {
    const TestWindows windows;
    Backend backend = Open(counted);
    if (!windows.Ok() || !backend.ws) return state.SkipWithError("no X server");
    ShowDetails(*backend.ws, windows.window(0));  // atoms interned once, before the measuring
    const long before = backend.proxy ? backend.proxy->RoundTrips() : 0;
    for (auto _ : state) ShowDetails(*backend.ws, windows.window(0));
    Report(state, backend, before);
}

// A point in the middle of a test window.
std::uint32_t PointOn(int i) { return winops::MakePointValue(200 + 300 * i, 175); }

// A whole change of window in inspection mode, as the main window makes it: the window at the new
// point, its details, the outline off the old window and onto the new one.
void ChangeOfWindow(benchmark::State& state, bool counted) {
    const TestWindows windows;
    Backend backend = Open(counted);
    if (!windows.Ok() || !backend.ws) return state.SkipWithError("no X server");
    winops::WindowSystem& ws = *backend.ws;
    int last = 0;
    wndpeek::InvertWindowFrame(ws, windows.window(last));
    ShowDetails(ws, windows.window(1));
    const long before = backend.proxy ? backend.proxy->RoundTrips() : 0;
    for (auto _ : state) {
        const int next = 1 - last;
        const Hwnd found = ws.WindowFromPoint(PointOn(next));
        if (found != windows.window(next)) return state.SkipWithError("another window at the point");
        ShowDetails(ws, found);
        wndpeek::InvertWindowFrame(ws, windows.window(last));
        wndpeek::InvertWindowFrame(ws, windows.window(next));
        last = next;
    }
    Report(state, backend, before);
    wndpeek::InvertWindowFrame(ws, windows.window(last));
}

// A move within the outlined window: only the window-at-point query runs.
void MoveWithinWindow(benchmark::State& state, bool counted) {
    const TestWindows windows;
    Backend backend = Open(counted);
    if (!windows.Ok() || !backend.ws) return state.SkipWithError("no X server");
    const std::uint32_t point = PointOn(0);
    backend.ws->WindowFromPoint(point);  // atoms interned once, and the path to try first found
    const long before = backend.proxy ? backend.proxy->RoundTrips() : 0;
    for (auto _ : state) benchmark::DoNotOptimize(backend.ws->WindowFromPoint(point));
    Report(state, backend, before);
}

BENCHMARK_CAPTURE(WindowDetails, time, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowDetails, round_trips, true)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK_CAPTURE(ChangeOfWindow, time, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ChangeOfWindow, round_trips, true)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK_CAPTURE(MoveWithinWindow, time, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MoveWithinWindow, round_trips, true)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
