#pragma once
// Owns a context made with CreateCompatibleDC (or any other Create…DC) and deletes it when it
// goes, on every path.

#include "framework/gdi/Gdi.h"

#include <utility>

namespace bw {

class UniqueDC {
public:
    UniqueDC() = default;
    explicit UniqueDC(HDC hdc) : hdc_(hdc) {}
    ~UniqueDC() { reset(); }

    UniqueDC(UniqueDC&& other) noexcept : hdc_(std::exchange(other.hdc_, 0)) {}
    UniqueDC& operator=(UniqueDC&& other) noexcept {
        if (this != &other) reset(std::exchange(other.hdc_, 0));
        return *this;
    }
    UniqueDC(const UniqueDC&) = delete;
    UniqueDC& operator=(const UniqueDC&) = delete;

    HDC get() const { return hdc_; }
    explicit operator bool() const { return hdc_ != 0; }
    void reset(HDC hdc = 0) {
        if (hdc_) gdi::DeleteDC(hdc_);
        hdc_ = hdc;
    }

private:
    HDC hdc_ = 0;
};

} // namespace bw
