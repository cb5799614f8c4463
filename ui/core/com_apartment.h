// ComApartment: COM on the calling thread from the first Enter() until the
// object is destroyed, which must happen on that same thread. Nothing enters
// COM at start-up, so ole32 and the COM runtime load only when something
// needs them.
#pragma once

#include <objbase.h>

namespace SkinUI {

class ComApartment {
public:
    ComApartment() = default;
    ~ComApartment() {
        if (entered_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // True when COM is usable on this thread. An apartment the thread
    // already had (S_FALSE) is entered again and left again, as COM counts.
    bool Enter() {
        if (!entered_) entered_ = SUCCEEDED(CoInitialize(nullptr));
        return entered_;
    }

private:
    bool entered_ = false;
};

}  // namespace SkinUI
