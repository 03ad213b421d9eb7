// Other programs' controls read through oleacc, and their WinEvents heard out of context.
#include "msaa_reader.h"

#include <ole2.h>
#include <oleacc.h>

#include <utility>

#include "win32_child_process.h"

namespace fensterlot::testing {
namespace {

// An out-of-context WinEvent comes to the thread that set the hook, while it handles messages
// (also inside a COM call's wait), and brings nothing of ours along: the log this thread hears with.
thread_local WinEventLog* hearing = nullptr;

// One reference to an accessible object, given back when it goes.
struct AccessibleRef {
    IAccessible* object = nullptr;
    ~AccessibleRef() {
        if (object != nullptr) object->Release();
    }
};

std::string Taken(BSTR text) {
    std::string copy = text != nullptr ? Utf8(std::wstring(text, SysStringLen(text))) : "";
    SysFreeString(text);
    return copy;
}

VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

}  // namespace

MsaaApartment::MsaaApartment() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
MsaaApartment::~MsaaApartment() {
    if (entered_) CoUninitialize();
}

MsaaReading ReadThroughMsaa(HWND window) {
    MsaaReading reading;
    AccessibleRef accessible;
    // __uuidof: MinGW's import library gives IID_IAccessible as an import stub, not the GUID.
    reading.result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&accessible.object));
    if (FAILED(reading.result) || accessible.object == nullptr) return reading;
    const VARIANT self = Self();
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(accessible.object->get_accRole(self, &role)) && role.vt == VT_I4) reading.role = role.lVal;
    VariantClear(&role);
    BSTR text = nullptr;
    accessible.object->get_accName(self, &text);
    reading.name = Taken(std::exchange(text, nullptr));
    accessible.object->get_accDescription(self, &text);
    reading.description = Taken(std::exchange(text, nullptr));
    accessible.object->get_accDefaultAction(self, &text);
    reading.defaultAction = Taken(std::exchange(text, nullptr));
    return reading;
}

bool DoDefaultActionThroughMsaa(HWND window) {
    AccessibleRef accessible;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible.object))) ||
        accessible.object == nullptr)
        return false;
    return accessible.object->accDoDefaultAction(Self()) == S_OK;
}

WinEventLog::WinEventLog(DWORD pid) : outer_(std::exchange(hearing, this)) {
    hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_END, nullptr, Hear, pid, 0, WINEVENT_OUTOFCONTEXT);
}

WinEventLog::~WinEventLog() {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    hearing = outer_;
}

void CALLBACK WinEventLog::Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (hearing != nullptr && child == CHILDID_SELF) hearing->heard_.push_back({event, window, object});
}

bool WinEventLog::WaitUntil(const std::function<bool()>& done, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (true) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        if (done()) return true;
        if (GetTickCount64() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

bool WinEventLog::Heard(DWORD event, HWND window, LONG object) const {
    for (const Event& e : heard_)
        if (e.event == event && e.window == window && e.object == object) return true;
    return false;
}

}  // namespace fensterlot::testing
