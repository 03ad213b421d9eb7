// The window manager's frame asked ahead, its answer taken in from Qt's event loop.
#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

#include "winops/frame_forecast.h"

namespace forms::qt {

// While it lives, gives `forecast` its turns from the event loop: whenever its descriptor turns
// readable and whenever the time it asked for has passed, the first one as soon as the loop runs.
// Nothing waits. Once the forecast is settled, `settled` is called with its frame, once, and the
// watch falls silent. `forecast` must outlive the watch.
class FrameForecastWatch {
public:
    FrameForecastWatch(winops::FrameForecast& forecast, std::function<void(const winops::FrameMargins&)> settled);
    FrameForecastWatch(const FrameForecastWatch&) = delete;
    FrameForecastWatch& operator=(const FrameForecastWatch&) = delete;

private:
    void TakeTurn();

    winops::FrameForecast& forecast_;
    std::function<void(const winops::FrameMargins&)> settled_;
    std::unique_ptr<QSocketNotifier> readable_;
    QTimer due_;
};

}  // namespace forms::qt
