// The child window browser of the real program, timed from outside as a user meets it: the
// program started, its About window closed with "OK", the top window of a tree inspected, then
// "Mehr..." clicked again and again, each browser closed with "Schließen". Beside it, fensterlot-info
// tree on the same window, and the program's resident set while the browser is open.
//
// usage: browser_bench BIN TOP LABEL OPENINGS INFO_RUNS STEP_SECONDS
// BIN is the directory of fensterlot and fensterlot-info; TOP the mapped top window of a tree that
// another program made (bench_windows COUNT FANOUT mapped); LABEL names the tree in the report.
// The browser is opened and closed OPENINGS times, fensterlot-info tree TOP is run INFO_RUNS times;
// medians are printed. Every step may take up to STEP_SECONDS: one that takes longer, or the
// program's end, is reported with what was measured until then, and ends the work on this tree.
// Times are only printed, never judged.
//
// Times:
// - "Mehr..." to shown: from the injected release of the button over "Mehr..." until the window
//   "Info über alle Tochterfenster" is mapped and the program has answered two pings sent to it
//   after that (x_user.h says why two); "mapped" is the first half alone.
// - "Schließen" to closed: from the release over the browser's "Schließen" until the browser's
//   window is unmapped and the main window has answered two pings; "gone" is the first half.
// The resident set (VmRSS) is read once each browser has been shown, the peak (VmHWM) then and at
// the end.
//
// What the driver takes for granted (bench/run's Xvfb gives all of it):
// - no window manager: the program's windows are children of the root where Qt put them, and the
//   main window does not cover TOP;
// - the outline changes the screen's pixels under it (it inverts them; under a compositing
//   manager it would stripe them instead, which changes them as well), and it is made of
//   override-redirect windows, gone when the outline is;
// - the program's windows carry WM_CLASS class "FENSTERLOT" and the captions of their layouts;
// - each control lies where its window's stored layout puts it, converted from twips at the one
//   resolution that turns the window's layout width into its width on the screen;
// - the start field shows pure green when idle and pure red during inspection, and its left
//   fiftieth is clear of its centred text;
// - the point 300,300 inside TOP lies on TOP itself, clear of its descendants (bench_windows puts
//   them into its top-left corner), and the pixel in the middle of TOP's left edge is TOP's.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_process.h"
#include "process_status.h"
#include "forms/layout.h"
#include "intro/intro_layout.h"
#include "more/form2_layout.h"
#include "wndpeek/form1_layout.h"
#include "x_user.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kProgramClass = "FENSTERLOT";

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const forms::ControlLayout* FindControl(const forms::FormLayout& layout, std::string_view name) {
    for (const forms::ControlLayout& control : layout.controls)
        if (control.name == name) return &control;
    return nullptr;
}

// One of the program's windows on the screen, with its layout: where a point of a control lies.
struct FormOnScreen {
    const forms::FormLayout& layout;
    Box inside;

    // The resolution at which the layout's width in twips became the window's width in pixels.
    double Dpi() const { return inside.width * double{forms::kTwipsPerInch} / layout.insideWidth; }
    // The point of control `name` that lies `across` of its width from its left edge and in the
    // middle of its height.
    std::pair<int, int> Point(std::string_view name, double across = 0.5) const {
        const forms::ControlLayout* control = FindControl(layout, name);
        if (control == nullptr) std::abort();  // the layouts are compiled in: a wrong name is a bug here
        const double dpi = Dpi();
        return {inside.x + forms::TwipsToPixels(control->left + static_cast<int>(control->width * across), dpi),
                inside.y + forms::TwipsToPixels(control->top + control->height / 2, dpi)};
    }
};

bool IsPure(std::uint32_t rgb, int channel) {
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t value = (rgb >> (8 * (2 - c))) & 0xFF;
        if (c == channel ? value < 0xC0 : value > 0x40) return false;
    }
    return true;
}
constexpr int kRed = 0, kGreen = 1;

// What one tree's measurements found, printed even when they ended early.
struct Findings {
    std::vector<double> shown, mapped, closed, gone;  // milliseconds, one per opening
    long firstOpenRss = -1, lastOpenRss = -1, peakHwm = -1;
};

class BrowserBench {
public:
    BrowserBench(std::string bin, xcb_window_t top, std::string label, std::chrono::seconds step)
        : bin_(std::move(bin)), top_(top), label_(std::move(label)), step_(step) {}

    bool Ok() const { return user_.Ok(); }
    const std::string& Label() const { return label_; }

    // fensterlot-info tree TOP, `runs` times: the median in milliseconds, none if a run failed.
    std::optional<double> TimeInfo(int runs) {
        char handle[16];
        std::snprintf(handle, sizeof handle, "0x%x", top_);
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            ChildProcess info({bin_ + "/fensterlot-info", "tree", handle}, ChildProcess::Output::Discarded);
            const bool ended = info.Wait(step_);
            const auto end = Clock::now();
            if (!ended || info.Ending() != "exit code 0") {
                const std::string why = ended ? info.Ending() : WhyNotDone(Waited::TimedOut, step_) + ", killed";
                std::printf("browser on %s: waited for fensterlot-info tree %s to end: %s\n", label_.c_str(), handle,
                            why.c_str());
                return std::nullopt;
            }
            times.push_back(Milliseconds(end - start));
        }
        return Median(times);
    }

    // The program started and driven as far as `openings` browsers opened and closed.
    void Drive(int openings, Findings& found) {
        ChildProcess program({bin_ + "/fensterlot"}, ChildProcess::Output::Inherited);
        program_ = &program;
        // A step that fails says so; the program, if it still runs, is killed as `program` goes.
        if (!program.Started())
            StepDone("starting fensterlot", Waited::ProgramEnded);
        else if (Open() && Inspect())
            OpenAndClose(openings, found);
        program_ = nullptr;
    }

private:
    Limit Step() {
        return {Clock::now() + step_, [this] { return program_ && program_->Running(); }};
    }

    // Whether a step has done what it waited for; if not, says why.
    bool StepDone(const char* what, Waited waited) {
        std::string why;
        switch (waited) {
            case Waited::Done: return true;
            case Waited::ProgramEnded: why = "the program ended (" + program_->Ending() + ")"; break;
            default: why = WhyNotDone(waited, step_); break;
        }
        std::printf("browser on %s: waited for %s: %s; the rest of this tree is left out\n", label_.c_str(), what,
                    why.c_str());
        std::fflush(stdout);
        return false;
    }

    // Waits (pinging the window's client between looks) until the pixel at x, y passes `test`.
    template <class Test>
    Waited AwaitPixel(xcb_window_t window, std::pair<int, int> at, Test test) {
        const Limit limit = Step();
        for (;;) {
            const Waited waited = user_.AwaitAnswers(window, limit);
            if (waited != Waited::Done) return waited;
            if (test(user_.Pixel(at.first, at.second))) return Waited::Done;
            if (Clock::now() > limit.end) return Waited::TimedOut;
        }
    }

    void Click(std::pair<int, int> at) {
        user_.MoveTo(at.first, at.second);
        user_.Press();
        user_.Release();
    }

    // The About window, closed with "OK"; then the main window.
    bool Open() {
        xcb_window_t about = 0;
        Waited waited = user_.AwaitMapped(kProgramClass, intro::IntroLayout().caption, Step(), about);
        if (waited == Waited::Done) waited = user_.AwaitAnswers(about, Step());
        if (!StepDone("the About window", waited)) return false;
        Click(FormOnScreen{intro::IntroLayout(), user_.InsideOnScreen(about)}.Point("OK"));
        waited = user_.AwaitMapped(kProgramClass, wndpeek::Form1Layout().caption, Step(), main_);
        if (waited == Waited::Done) waited = user_.AwaitAnswers(main_, Step());
        return StepDone("the main window after \"OK\"", waited);
    }

    // Inspection mode started on the start field, the pointer onto TOP, inspection ended there.
    bool Inspect() {
        const FormOnScreen form{wndpeek::Form1Layout(), user_.InsideOnScreen(main_)};
        const auto field = form.Point("Label7", 0.02);
        const Box top = user_.InsideOnScreen(top_);
        const std::pair<int, int> edge{top.x, top.y + top.height / 2};
        const std::uint32_t edgeBefore = user_.Pixel(edge.first, edge.second);

        Click(field);
        if (!StepDone("inspection mode (start field red)",
                      AwaitPixel(main_, field, [](std::uint32_t rgb) { return IsPure(rgb, kRed); })))
            return false;
        user_.MoveTo(top.x + 300, top.y + 300);
        if (!StepDone("the outline on the top window",
                      AwaitPixel(main_, edge, [&](std::uint32_t rgb) { return rgb != edgeBefore; })))
            return false;
        user_.Press();
        user_.Release();
        // The outline is gone once its windows are; the pixels beneath come back only where the
        // window there has a background for the server to repaint them with, which a window made
        // without one lacks: then the inverted pixels stay, and waiting for them would never end.
        bool pixelsBack = false;
        if (!StepDone("the end of inspecting (start field green, the outline's windows gone from TOP's edge)",
                      AwaitPixel(main_, field, [&](std::uint32_t rgb) {
                          if (!IsPure(rgb, kGreen)) return false;
                          pixelsBack = user_.Pixel(edge.first, edge.second) == edgeBefore;
                          return pixelsBack || !user_.OverrideRedirectAt(edge.first, edge.second);
                      })))
            return false;
        if (!pixelsBack) {
            std::printf("browser on %s: the outline's windows are gone, but TOP's edge did not get its pixels back "
                        "(has TOP no background?)\n",
                        label_.c_str());
            std::fflush(stdout);
        }
        return true;
    }

    bool OpenAndClose(int openings, Findings& found) {
        const FormOnScreen form{wndpeek::Form1Layout(), user_.InsideOnScreen(main_)};
        const auto more = form.Point("Command2");
        for (int i = 0; i < openings; ++i) {
            user_.MoveTo(more.first, more.second);
            if (!StepDone("the main window before \"Mehr...\"", user_.AwaitAnswers(main_, Step()))) return false;
            user_.Press();
            const auto clicked = Clock::now();
            user_.Release();
            xcb_window_t browser = 0;
            if (!StepDone("\"Mehr...\" to the browser mapped",
                          user_.AwaitMapped(kProgramClass, more::kOverviewCaption, Step(), browser)))
                return false;
            const auto mapped = Clock::now();
            if (!StepDone("the browser answering", user_.AwaitAnswers(browser, Step()))) return false;
            const auto shown = Clock::now();
            found.mapped.push_back(Milliseconds(mapped - clicked));
            found.shown.push_back(Milliseconds(shown - clicked));
            const long rss = StatusKiB(program_->Pid(), "VmRSS");
            if (i == 0) found.firstOpenRss = rss;
            found.lastOpenRss = rss;
            found.peakHwm = std::max(found.peakHwm, StatusKiB(program_->Pid(), "VmHWM"));

            const FormOnScreen shownForm{more::Form2Layout(), user_.InsideOnScreen(browser)};
            const auto close = shownForm.Point("Command2");
            user_.MoveTo(close.first, close.second);
            if (!StepDone("the browser before \"Schließen\"", user_.AwaitAnswers(browser, Step()))) return false;
            user_.Press();
            const auto closing = Clock::now();
            user_.Release();
            if (!StepDone("\"Schließen\" to the browser gone", user_.AwaitGone(browser, Step()))) return false;
            const auto gone = Clock::now();
            if (!StepDone("the main window answering after \"Schließen\"", user_.AwaitAnswers(main_, Step())))
                return false;
            const auto closed = Clock::now();
            found.gone.push_back(Milliseconds(gone - closing));
            found.closed.push_back(Milliseconds(closed - closing));
        }
        found.peakHwm = std::max(found.peakHwm, StatusKiB(program_->Pid(), "VmHWM"));
        return true;
    }

    XUser user_;
    std::string bin_;
    xcb_window_t top_;
    std::string label_;
    std::chrono::seconds step_;
    ChildProcess* program_ = nullptr;  // the program under test, while Drive runs
    xcb_window_t main_ = 0;
};

void Report(const std::string& label, const Findings& found, int openings, std::optional<double> info, int infoRuns) {
    const std::size_t opened = found.shown.size(), closed = found.closed.size();
    std::printf("browser on %s: ", label.c_str());
    if (opened > 0)
        std::printf("\"Mehr...\" to shown %.0f ms (mapped %.0f ms)", Median(found.shown), Median(found.mapped));
    else
        std::printf("\"Mehr...\" to shown: none");
    if (closed > 0)
        std::printf(", \"Schließen\" to closed %.1f ms (gone %.1f ms)", Median(found.closed), Median(found.gone));
    std::printf(", medians of %zu openings", opened);
    if (opened < static_cast<std::size_t>(openings)) std::printf(" (of %d)", openings);
    if (info) {
        std::printf("; fensterlot-info tree %.1f ms (median of %d)", *info, infoRuns);
        if (opened > 0) std::printf("; shown / fensterlot-info %.1f", Median(found.shown) / *info);
    }
    std::printf("\n");
    if (opened > 0)
        std::printf("browser on %s: resident with the browser open %ld KiB (first opening), %ld KiB (last), "
                    "peak (VmHWM) %ld KiB\n",
                    label.c_str(), found.firstOpenRss, found.lastOpenRss, found.peakHwm);
    std::fflush(stdout);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs("usage: browser_bench BIN TOP LABEL OPENINGS INFO_RUNS STEP_SECONDS\n", stderr);
        return 2;
    }
    const auto top = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const int openings = std::atoi(argv[4]), infoRuns = std::atoi(argv[5]);
    bench::BrowserBench bench(argv[1], top, argv[3], std::chrono::seconds(std::atol(argv[6])));
    if (!bench.Ok() || top == 0) {
        std::fputs("browser_bench: no X server, or no top window\n", stderr);
        return 1;
    }
    const std::optional<double> info = bench.TimeInfo(infoRuns);
    bench::Findings found;
    bench.Drive(openings, found);
    bench::Report(bench.Label(), found, openings, info, infoRuns);
    return 0;
}
