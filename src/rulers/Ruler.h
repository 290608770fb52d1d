#pragma once
// A designer's ruler: a graduated scale drawn in its own window, `length` major divisions
// along its long side, each of 100 steps. It takes no part in printing. HRuler graduates its
// width, VRuler its height; this class holds what the two share.
//
// The steps are counted in 16 bits, so `length` may ask for at most 32,767 steps: a longer
// ruler is refused by the setter, and one loaded from a file draws nothing (as with length
// 0) while keeping its stored value.

#include "framework/component/ChangeRecorder.h"
#include "framework/component/PropertyBag.h"
#include "framework/gdi/GdiTypes.h"
#include "framework/gdi/UniqueDC.h"

namespace bw {

enum class RulerAxis { Horizontal, Vertical };

class Ruler {
public:
    static constexpr double maxSteps = 32767;
    static constexpr double stepsPerDivision = 100;

    explicit Ruler(RulerAxis axis);

    double length() const { return length_; }
    // Stores the value and records the change under "length"; does not redraw. Throws
    // HostError 380 for a length that is not a number or asks for more than 32,767 steps.
    void setLength(double value);
    void setChangeRecorder(ChangeRecorder* changes) { changes_ = changes; }

    // The control's window, in pixels at 15 twips each; a resize redraws the graduation.
    void resize(int widthPixels, int heightPixels);
    HDC hdc() const { return window_.get(); }
    // Clears the window and draws the graduation; nothing at all (the previous drawing stays)
    // for an empty window, a length of 0 or less, or more steps than the counter holds.
    void rescale();
    // The graduation on any context in its logical units, W by H.
    static void draw(HDC hdc, RulerAxis axis, double width, double height, double length);

    void InitProperties() { length_ = 1; }
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

private:
    RulerAxis axis_;
    double length_ = 1;
    ChangeRecorder* changes_ = nullptr;
    UniqueDC window_;
    int widthPixels_ = 0;
    int heightPixels_ = 0;
};

} // namespace bw
