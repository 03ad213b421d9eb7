// One descriptor for the program's poll: readable when sway's events have come or the recheck's time has.
#pragma once

#include <chrono>

namespace winops::sway {

// sway 1.7 tells no resize of a view and no move of a floating one through an event: what it does
// not tell is found by asking for the tree again at a low rate while the desktop is followed. This
// epoll descriptor turns readable when the events' socket does and when the recheck is due; it and
// its timer belong to this object.
class SwayWakeup {
public:
    // `events`: the events' socket, -1 for none.
    explicit SwayWakeup(int events);
    ~SwayWakeup();
    SwayWakeup(const SwayWakeup&) = delete;
    SwayWakeup& operator=(const SwayWakeup&) = delete;

    // -1 where the system gave no epoll descriptor.
    int FileDescriptor() const { return epoll_; }
    // From now on due every `interval`; zero stops it.
    void SetRecheck(std::chrono::milliseconds interval);
    // Whether the recheck has come due since asked last; reads its timer without waiting.
    bool RecheckDue();

private:
    int epoll_ = -1;
    int timer_ = -1;
};

}  // namespace winops::sway
