// One descriptor for the program's poll: readable when sway's events have come or the recheck's time has.
#include "winops/sway/sway_wakeup.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace winops::sway {
namespace {

void Add(int epoll, int fd) {
    if (epoll < 0 || fd < 0) return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
}

}  // namespace

SwayWakeup::SwayWakeup(int events)
    : epoll_(epoll_create1(EPOLL_CLOEXEC)), timer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    Add(epoll_, events);
    Add(epoll_, timer_);
}

SwayWakeup::~SwayWakeup() {
    if (timer_ >= 0) close(timer_);
    if (epoll_ >= 0) close(epoll_);
}

void SwayWakeup::SetRecheck(std::chrono::milliseconds interval) {
    if (timer_ < 0) return;
    itimerspec timing{};
    timing.it_interval.tv_sec = static_cast<time_t>(interval.count() / 1000);
    timing.it_interval.tv_nsec = static_cast<long>(interval.count() % 1000) * 1000000L;
    timing.it_value = timing.it_interval;
    timerfd_settime(timer_, 0, &timing, nullptr);
    // A stopped timer's expiration not yet read would keep the descriptor readable.
    if (interval.count() == 0) RecheckDue();
}

bool SwayWakeup::RecheckDue() {
    std::uint64_t expirations = 0;
    return timer_ >= 0 && read(timer_, &expirations, sizeof expirations) == sizeof expirations && expirations > 0;
}

}  // namespace winops::sway
