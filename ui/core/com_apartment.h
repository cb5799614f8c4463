// ComApartment: COM on the calling thread from the first Enter() until
// Leave() or the object's end, which must happen on that same thread. Nothing enters
// COM at start-up, so ole32 and the COM runtime load only when something
// needs them.
#pragma once

#include <objbase.h>

namespace SkinUI {

class ComApartment {
public:
    ComApartment() = default;
    ~ComApartment() { Leave(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // True when COM is usable on this thread. An apartment the thread
    // already had (S_FALSE) is entered again and left again, as COM counts.
    bool Enter() {
        if (!entered_) entered_ = SUCCEEDED(CoInitialize(nullptr));
        return entered_;
    }
    // Left once, however often it was entered; Enter may come again.
    void Leave() {
        if (entered_) CoUninitialize();
        entered_ = false;
    }

private:
    bool entered_ = false;
};

}  // namespace SkinUI
