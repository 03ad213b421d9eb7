// The window manager's frame asked ahead, its answer taken in from Qt's event loop.
#include "forms/qt/frame_forecast_watch.h"

#include <QObject>

#include <utility>

namespace forms::qt {

// Drives the forecast from Qt's event loop: the descriptor's notifier and a single-shot timer both
// lead to TakeTurn, which either rearms the timer with the time the forecast asks for or silences
// both and hands over the frame, all-default margins if there is none.
FrameForecastWatch::FrameForecastWatch(winops::FrameForecast& forecast,
                                       std::function<void(const winops::FrameMargins&)> settled)
    : forecast_(forecast), settled_(std::move(settled)) {
    if (const int descriptor = forecast_.Descriptor(); descriptor >= 0) {
        readable_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { TakeTurn(); });
    }
    due_.setSingleShot(true);
    QObject::connect(&due_, &QTimer::timeout, [this] { TakeTurn(); });
    due_.start(0);
}

void FrameForecastWatch::TakeTurn() {
    if (!settled_) return;
    if (const auto next = forecast_.Turn()) {
        due_.start(*next);
        return;
    }
    due_.stop();
    if (readable_) readable_->setEnabled(false);
    // Emptying settled_ before the call makes any further turn return at once, even one started
    // from within the callback.
    const auto settled = std::exchange(settled_, nullptr);
    settled(forecast_.Frame().value_or(winops::FrameMargins{}));
}

}  // namespace forms::qt
