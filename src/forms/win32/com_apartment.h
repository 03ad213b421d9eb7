// The forms' thread in a COM apartment of its own, through which the controls' accessible objects
// reach a screen reader in another process.
#pragma once

#include <objbase.h>

namespace forms::win32 {

class ComApartment {
public:
    ComApartment() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (entered_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool entered_;  // also where the thread was in one already: each entry is left once
};

}  // namespace forms::win32
