// A screen reader's view of other programs' controls through MSAA (oleacc), from this process:
// what a control's accessible object says, its default action, and the changes it announces.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "winops/win32/windows_api.h"

namespace fensterlot::testing {

// This thread in a COM apartment of its own, as a reader's is, while it lives.
class MsaaApartment {
public:
    MsaaApartment();
    ~MsaaApartment();
    MsaaApartment(const MsaaApartment&) = delete;
    MsaaApartment& operator=(const MsaaApartment&) = delete;

private:
    bool entered_;
};

// What the accessible object of a window's client area says (AccessibleObjectFromWindow,
// OBJID_CLIENT); `result` is the failure where there is no object.
struct MsaaReading {
    long result = 0;
    long role = -1;  // ROLE_SYSTEM_...
    std::string name;
    std::string description;
    std::string defaultAction;
};
MsaaReading ReadThroughMsaa(HWND window);
// Runs the default action of a window's client object; says whether it took it.
bool DoDefaultActionThroughMsaa(HWND window);

// The WinEvents of one process's objects, heard out of context as a reader hears them, while it
// lives: the thread that made it hears them while it waits in WaitUntil.
class WinEventLog {
public:
    explicit WinEventLog(DWORD pid);
    ~WinEventLog();
    WinEventLog(const WinEventLog&) = delete;
    WinEventLog& operator=(const WinEventLog&) = delete;

    struct Event {
        DWORD event;  // EVENT_OBJECT_...
        HWND window;
        LONG object;  // OBJID_...
    };
    // Handles this thread's messages, hearing what comes, until `done` holds or `milliseconds`
    // have passed; says whether it holds.
    bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds = 20000);
    bool Heard(DWORD event, HWND window, LONG object) const;

private:
    static void CALLBACK Hear(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                              DWORD time);
    WinEventLog* outer_;  // the thread's log before this one
    HWINEVENTHOOK hook_ = nullptr;
    std::vector<Event> heard_;
};

}  // namespace fensterlot::testing
