// The start of the Qt forms waiting in the event loop for the window manager's frame, from a forecast of the test's.
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"
#include "helper/pipe.h"

namespace forms::qt {
namespace {

using namespace std::chrono_literals;

constexpr FormLayout kLayout{.name = "Form1", .caption = "Vorhersage", .insideWidth = 3000, .insideHeight = 1500,
                             .controls = {}};
constexpr winops::FrameMargins kFrame{.left = 2, .top = 21, .right = 3, .bottom = 4};

// How the answer reaches the forecast.
enum class Arrival {
    Before,      // settled before the toolkit runs
    Descriptor,  // on its descriptor, and only there: it asks for no turn before an hour has passed
    Time,        // at the time it asked for its next turn, with no descriptor
};

// A forecast whose manager answers when the test says so, and which counts its turns.
class ForecastOfTheTest final : public winops::FrameForecast {
public:
    explicit ForecastOfTheTest(Arrival arrival) : arrival_(arrival) {
        if (arrival_ == Arrival::Before) frame_ = kFrame;
    }
    std::optional<winops::FrameMargins> Frame() const override { return frame_; }
    int Descriptor() const override { return arrival_ == Arrival::Descriptor ? pipe_.fds[0] : -1; }
    std::optional<std::chrono::milliseconds> Turn() override {
        ++turns;
        if (frame_) return std::nullopt;
        if (arrival_ == Arrival::Descriptor) {
            char byte = 0;
            if (answered && read(pipe_.fds[0], &byte, 1) == 1) frame_ = kFrame;
            return frame_ ? std::nullopt : std::optional(std::chrono::milliseconds(1h));
        }
        if (answered) frame_ = kFrame;
        return frame_ ? std::nullopt : std::optional(5ms);
    }
    // The manager's answer goes out; it arrives as the forecast's arrival says.
    void Answer() {
        answered = true;
        if (arrival_ == Arrival::Descriptor) {
            ASSERT_EQ(write(pipe_.fds[1], "x", 1), 1);
        }
    }

    bool answered = false;
    int turns = 0;

private:
    Arrival arrival_;
    fensterlot::testing::Pipe pipe_;
    std::optional<winops::FrameMargins> frame_;
};

class QtFrameForecastTest : public ::testing::TestWithParam<Arrival> {};

TEST_P(QtFrameForecastTest, the_start_runs_from_the_event_loop_once_the_frame_is_known_and_lays_out_with_it) {
    QtToolkit toolkit;
    ForecastOfTheTest forecast(GetParam());
    // Served by the event loop while the answer is awaited: the manager answers from there.
    bool loopServed = false;
    QTimer manager;  // goes with the test, and with it an answer not yet given
    manager.setSingleShot(true);
    QObject::connect(&manager, &QTimer::timeout, [&] {
        loopServed = true;
        forecast.Answer();
    });
    manager.start(20);
    std::optional<bool> answeredAtStart;
    std::optional<int> outerWidth;
    std::unique_ptr<Form> form;
    const int result = toolkit.Run(forecast, [&] {
        answeredAtStart = forecast.Frame().has_value();
        form = toolkit.Load(kLayout);
        outerWidth = form->Width();
        form->Unload();  // the last form: Run returns
    });
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(answeredAtStart.has_value()) << "the start never ran";
    EXPECT_TRUE(*answeredAtStart) << "the start ran before the frame was known";
    // Not yet framed, the form reckons its outer size with the frame the forecast told.
    EXPECT_EQ(outerWidth, toolkit.ToTwips(toolkit.ToPixels(kLayout.insideWidth) + kFrame.left + kFrame.right));
    if (GetParam() == Arrival::Before) {
        EXPECT_FALSE(loopServed) << "a frame known already made the start wait";
    } else {
        EXPECT_TRUE(loopServed);
        // A forecast woken only by its descriptor has its first turn and the one after the answer.
        if (GetParam() == Arrival::Descriptor) {
            EXPECT_EQ(forecast.turns, 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Arrivals, QtFrameForecastTest,
                         ::testing::Values(Arrival::Before, Arrival::Descriptor, Arrival::Time),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Arrival::Before: return "settled_before";
                                 case Arrival::Descriptor: return "on_the_descriptor";
                                 case Arrival::Time: return "at_the_time_asked";
                             }
                             return "";
                         });

}  // namespace
}  // namespace forms::qt
