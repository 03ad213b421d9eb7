// The real program's first steps, driven from outside: About closed, inspection started and ended.
#include "program_steps.h"

#include <chrono>
#include <cstdlib>

#include "intro/intro_layout.h"
#include "wndpeek/form1_layout.h"

namespace bench {
namespace {

constexpr std::string_view kProgramClass = "FENSTERLOT";

// Waits (pinging the main window's client between looks) until the start field shows pure `channel`.
Waited AwaitField(XUser& user, xcb_window_t main, const Limit& limit, int channel) {
    // The sampled point is worked out once, before the loop, so the main window must not move or
    // change size while this waits.
    const auto field = ControlPoint(wndpeek::Form1Layout(), user.InsideOnScreen(main), "Label7", 0.02);
    for (;;) {
        const Waited waited = user.AwaitAnswers(main, limit);
        if (waited != Waited::Done) return waited;
        // The colour is looked at before the clock, so a field that has turned by the last look
        // counts as done even if the limit has just passed.
        if (IsPure(user.Pixel(field.first, field.second), channel)) return Waited::Done;
        if (std::chrono::steady_clock::now() > limit.end) return Waited::TimedOut;
    }
}

}  // namespace

// Works in twips, the layout's unit, and turns the sum into pixels only at the end, then adds the
// window's place on the screen.
std::pair<int, int> ControlPoint(const forms::FormLayout& layout, const Box& inside, std::string_view name,
                                 double across) {
    // A layout 7200 twips wide shown 480 pixels wide gives 480 * 1440 / 7200 = 96 dpi. The double
    // keeps the fraction that integer division would drop.
    const double dpi = inside.width * double{forms::kTwipsPerInch} / layout.insideWidth;
    for (const forms::ControlLayout& control : layout.controls)
        if (control.name == name)
            return {inside.x + forms::TwipsToPixels(control.left + static_cast<int>(control.width * across), dpi),
                    inside.y + forms::TwipsToPixels(control.top + control.height / 2, dpi)};
    std::abort();  // the layouts are compiled in: a wrong name is a bug here
}

bool IsPure(std::uint32_t rgb, int channel) {
    for (int c = 0; c < 3; ++c) {
        // Channel 0 is the top byte of 0xRRGGBB (shift 16), channel 2 the lowest (shift 0).
        const std::uint32_t value = (rgb >> (8 * (2 - c))) & 0xFF;
        // For kRed, 0xC04000 just passes; 0xBF0000 is too dark and 0xFF4100 has too much green.
        if (c == channel ? value < 0xC0 : value > 0x40) return false;
    }
    return true;
}

Waited OpenMainWindow(XUser& user, const std::function<Limit()>& step, xcb_window_t& main, const char*& what) {
    xcb_window_t about = 0;
    // Set before the wait it names, so that an early return leaves the right text with the caller.
    what = "the About window";
    Waited waited = user.AwaitMapped(kProgramClass, intro::IntroLayout().caption, step(), about);
    // Being mapped does not show that the program handles events yet, so the click waits for its
    // answers.
    if (waited == Waited::Done) waited = user.AwaitAnswers(about, step());
    // On this return `main` has not been touched.
    if (waited != Waited::Done) return waited;
    const auto ok = ControlPoint(intro::IntroLayout(), user.InsideOnScreen(about), "OK");
    user.MoveTo(ok.first, ok.second);
    user.Press();
    user.Release();
    what = "the main window after \"OK\"";
    waited = user.AwaitMapped(kProgramClass, wndpeek::Form1Layout().caption, step(), main);
    if (waited == Waited::Done) waited = user.AwaitAnswers(main, step());
    return waited;
}

Waited StartInspection(XUser& user, xcb_window_t main, const Limit& limit) {
    // The same point AwaitField samples, so the click lands on the pixel that is then watched.
    const auto field = ControlPoint(wndpeek::Form1Layout(), user.InsideOnScreen(main), "Label7", 0.02);
    user.MoveTo(field.first, field.second);
    user.Press();
    user.Release();
    return AwaitField(user, main, limit, kRed);
}

Waited EndInspection(XUser& user, xcb_window_t main, const Limit& limit) {
    // The pointer is not moved here: the caller puts it where the release should fall.
    user.Press();
    user.Release();
    return AwaitField(user, main, limit, kGreen);
}

}  // namespace bench
