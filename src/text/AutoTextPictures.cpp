// AutoText: pictures. DisplayImage names a BMP or PNG file (or "HEALTHMARK"); the file is read
// once by the setter to check it, and again by the first drawing (or check) after it, which
// keeps the picture in a memory context for every later drawing. A picture that cannot be
// read draws nothing and is a FAIL of the element's findings, so no label leaves without it. The
// quarter turn for the orientation in force is made when it is first drawn and kept until another
// orientation is drawn: the print engine turns labels by changing the orientation for one
// recording, and the picture must turn with the label.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/PictureTurns.h"
#include "framework/gdi/ScopedSelect.h"
#include "text/AutoText.h"
#include "text/PicturePlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace bw {

namespace {

constexpr std::string_view healthMark = "HEALTHMARK";
constexpr std::string_view loadFailure = "Could not load image file :";
constexpr double pi = 3.14159; // the angle conversion the quarter turns are derived with

// The stretch mode for one copy; the context's own comes back afterwards.
class ScopedStretchMode {
public:
    ScopedStretchMode(HDC hdc, int mode)
        : hdc_(hdc), previous_(gdi::SetStretchBltMode(hdc, mode)) {}
    ~ScopedStretchMode() {
        if (previous_) gdi::SetStretchBltMode(hdc_, previous_);
    }
    ScopedStretchMode(const ScopedStretchMode&) = delete;
    ScopedStretchMode& operator=(const ScopedStretchMode&) = delete;

private:
    HDC hdc_;
    int previous_;
};

} // namespace

void AutoText::releasePicture() {
    for (PictureCopy& p : pictures_) p = PictureCopy{};
    loadedPicture_.reset();
    picturePending_ = false;
}

void AutoText::setStretch(bool value) {
    guarded(host(), tagFor("Stretch"), [&] {
        stretch_ = value;
        recordChange("Stretch");
        NotifyChange();
    });
}

bool AutoText::stretches() const {
    return stretch_ || Tag() == "Stretch";
}

void AutoText::setDisplayImage(const std::string& value) {
    guarded(host(), tagFor("DisplayImage"), [&] {
        pictureFailure_.clear();
        if (value.empty()) {
            contentKind_ = ATType::A_Text;
            displayImage_ = value;
            releasePicture();
            recordChange("DisplayImage");
        } else if (value == healthMark) {
            contentKind_ = ATType::A_HealthMark;
            displayImage_ = value;
            recordChange("DisplayImage");
            releasePicture();
        } else {
            std::string why;
            UniqueGdiObject loaded(gdi::LoadImage(value, &why));
            if (!loaded) {
                releasePicture();
                contentKind_ = ATType::A_Text;
                setText("");
                clearDisplayImage(); // also when Text was empty already and stayed
                // Nothing prints in its place, not even the new element's "AutoText".
                displayText_.clear();
                pictureFailure_ = "the picture " + value + " could not be read (" + why +
                                  "); the element prints nothing in its place";
                NotifyChange();
                host().beep();
                host().messageBox(std::string(loadFailure) + "\r\n" + value);
                // The reason goes to the log, where it can be read after the message is gone.
                guarded(host(), tagFor("DisplayImage"),
                        [&] { throw std::runtime_error(value + ": " + why); });
                return;
            }
            releasePicture();
            loadedPicture_ = std::move(loaded);
            contentKind_ = ATType::A_Graphic;
            displayImage_ = value;
            recordChange("DisplayImage");
            reloadPicture_ = true;
            unreadableLogged_ = false;
        }
        NotifyChange();
    });
}

// A loaded DisplayImage is trusted without reading the file; the first drawing reads it.
void AutoText::kindFromDisplayImage() {
    releasePicture();
    pictureFailure_.clear();
    if (displayImage_.empty()) {
        contentKind_ = ATType::A_Text;
    } else if (displayImage_ == healthMark) {
        contentKind_ = ATType::A_HealthMark;
    } else {
        contentKind_ = ATType::A_Graphic;
        picturePending_ = true;
        reloadPicture_ = true;
        unreadableLogged_ = false;
    }
}

bool AutoText::hasPicture() const {
    return static_cast<bool>(loadedPicture_) || picturePending_ || static_cast<bool>(pictures_[0]);
}

// Reads the file again into a memory context like `hdc`. False when it cannot be read now.
bool AutoText::reloadPicture(HDC hdc) {
    reloadPicture_ = false;
    releasePicture();
    std::string why;
    PictureCopy copy;
    copy.bitmap.reset(gdi::LoadImage(displayImage_, &why));
    pictureFailure_.clear();
    if (!copy.bitmap) {
        pictureFailure_ = "the picture " + displayImage_ + " could not be read (" + why +
                          "); the element would print without it";
        // A file gone since it was set draws nothing; a run logs it once, not per label.
        if (!unreadableLogged_) {
            unreadableLogged_ = true;
            guarded(host(), tagFor("PrintGraphic"), [&] {
                throw std::runtime_error(std::string(loadFailure) + " " + displayImage_ + ": " +
                                         why);
            });
        }
        return false;
    }
    copy.dc.reset(gdi::CreateCompatibleDC(hdc));
    if (!copy.dc) {
        pictureFailure_ = "no memory context for the picture " + displayImage_;
        return false;
    }
    gdi::SelectObject(copy.dc.get(), copy.bitmap.get());
    SIZE size;
    gdi::GetObject(copy.bitmap.get(), size);
    copy.mx = size.cx - 1;
    copy.my = size.cy - 1;
    pictures_[0] = std::move(copy);
    return true;
}

// The picture turned for the orientation in force, made on first use.
const PictureCopy* AutoText::turnedPicture() {
    const std::int16_t o = orientation();
    if (o < orientations::down || o > orientations::Up) return &pictures_[0];
    PictureCopy& turned = pictures_[static_cast<std::size_t>(o)];
    if (!turned) {
        // One turned copy at a time besides the picture as read: memory stays at twice the
        // picture however the orientations alternate.
        for (std::size_t k = 1; k < pictures_.size(); ++k) pictures_[k] = PictureCopy{};
        const int degrees[] = {0, 90, 180, 270};
        // 2, 3 and 5: whole radians whose sine and cosine round to the quarter turns.
        const std::int32_t radians = roundToInt(degrees[o] * pi / 180);
        turned = RotateBitmap(pictures_[0], radians);
    }
    return turned ? &turned : nullptr;
}

PictureCopy AutoText::RotateBitmap(const PictureCopy& picture, std::int32_t radians) {
    return guarded(host(), tagFor("RotateBitMap"), PictureCopy{}, [&] {
        const int s = roundToInt(std::sin(double(radians)));
        const int c = roundToInt(std::cos(double(radians)));
        const std::int64_t W = picture.mx;
        const std::int64_t H = picture.my;
        const std::int64_t xs[] = {0, -H * s, W * c - H * s, W * c};
        const std::int64_t ys[] = {0, H * c, W * s + H * c, W * s};
        const auto [minx, maxx] = std::minmax_element(std::begin(xs), std::end(xs));
        const auto [miny, maxy] = std::minmax_element(std::begin(ys), std::end(ys));
        const std::int64_t newW = *maxx - *minx;
        const std::int64_t newH = *maxy - *miny;

        PictureCopy turned;
        // A quarter turn is one pass over the pixels; the single-pixel copies below are the
        // way for any other turn and for a picture that is not held as pixels.
        const int quarters = s == 1 && c == 0    ? 1
                             : s == 0 && c == -1 ? 2
                             : s == -1 && c == 0 ? 3
                                                 : 0;
        if (quarters != 0) {
            turned.bitmap.reset(gdi::TurnedBitmap(picture.dc.get(), quarters));
            if (turned.bitmap) {
                turned.dc.reset(gdi::CreateCompatibleDC(picture.dc.get()));
                if (!turned.dc)
                    throw std::runtime_error("no memory context for the turned picture");
                gdi::SelectObject(turned.dc.get(), turned.bitmap.get());
                turned.mx = static_cast<std::int32_t>(newW);
                turned.my = static_cast<std::int32_t>(newH);
                return turned;
            }
        }
        turned.dc.reset(gdi::CreateCompatibleDC(picture.dc.get()));
        // The extents count from 0: the turned picture has one pixel more each way.
        turned.bitmap.reset(
            gdi::CreateCompatibleBitmap(picture.dc.get(), int(newW + 1), int(newH + 1)));
        if (!turned.dc || !turned.bitmap)
            throw std::runtime_error("no memory context of " + std::to_string(newW) + " x " +
                                     std::to_string(newH) + " pixels for the turned picture");
        gdi::SelectObject(turned.dc.get(), turned.bitmap.get());
        // One pixel at a time; positions beyond the new bitmap fall outside it and are ignored.
        for (std::int64_t y = 0; y <= newH; ++y) {
            for (std::int64_t x = 0; x <= newW; ++x) {
                const std::int64_t sx = (*minx + x) * c + (*miny + y) * s;
                const std::int64_t sy = (*miny + y) * c - (*minx + x) * s;
                if (sx < 0 || sx > W || sy < 0 || sy > H) continue;
                const COLORREF colour = gdi::GetPixel(picture.dc.get(), int(sx), int(sy));
                if (colour != CLR_INVALID) gdi::SetPixel(turned.dc.get(), int(x), int(y), colour);
            }
        }
        turned.mx = static_cast<std::int32_t>(newW);
        turned.my = static_cast<std::int32_t>(newH);
        return turned;
    });
}

bool AutoText::readyPicture(HDC hdc) {
    if (reloadPicture_ || !pictures_[0])
        if (!reloadPicture(hdc)) return false;
    return true;
}

PicturePlacement AutoText::picturePlacement(const PictureCopy& p, HDC hdc) const {
    double box = 0;
    if (BorderStyle() == BorderStyles::bsSingleline) box = borderWidth();
    return PicturePlacement::place(p.mx + 1, p.my + 1, box, box, PWidth() - 2 * box,
                                   PHeight() - 2 * box, deviceDots(hdc), stretches());
}

void AutoText::printGraphic(HDC hdc) {
    guarded(host(), tagFor("PrintGraphic"), [&] {
        if (!readyPicture(hdc)) return;
        const PictureCopy* turned = turnedPicture();
        if (!turned) return;
        const PictureCopy& p = *turned;
        const PicturePlacement at = picturePlacement(p, hdc);
        SetUpArea(hdc, true, false);
        // Whole dots a pixel copy pixels as they are; a picture scaled down averages them.
        const ScopedStretchMode mode(hdc, at.scaledDown ? HALFTONE : COLORONCOLOR);
        gdi::StretchBlt(hdc, roundToInt(at.x), roundToInt(at.y), roundToInt(at.width),
                        roundToInt(at.height), p.dc.get(), 0, 0, p.mx + 1, p.my + 1, SRCCOPY);
    });
}

std::vector<Finding> AutoText::pictureFindings(HDC hdc) {
    if (contentKind_ != ATType::A_Graphic && !hasPicture()) {
        if (pictureFailure_.empty()) return {};
        return {{Verdict::FAIL, "picture", pictureFailure_}};
    }
    if (!readyPicture(hdc)) return {{Verdict::FAIL, "picture", pictureFailure_}};
    const PictureCopy* turned = turnedPicture();
    if (!turned)
        return {
            {Verdict::FAIL, "picture", displayImage_ + " could not be turned for its orientation"}};
    const PictureCopy& p = *turned;
    const PicturePlacement at = picturePlacement(p, hdc);
    const std::string size =
        std::to_string(p.mx + 1) + " x " + std::to_string(p.my + 1) + " pixels";
    if (!(at.width >= 1) || !(at.height >= 1))
        return {{Verdict::FAIL, "picture",
                 displayImage_ + ", " + size + ", has no room in a box of " +
                     std::to_string(PWidth()) + " x " + std::to_string(PHeight()) + " twips"}};
    char placed[96];
    std::snprintf(placed, sizeof placed, "%.0f x %.0f twips", at.width, at.height);
    std::string how = at.dotsPerPixel > 0 ? std::to_string(at.dotsPerPixel) + " dots a pixel"
                      : at.scaledDown     ? "scaled down to fit, pixels averaged"
                                          : "stretched to the box";
    return {{Verdict::OK, "picture",
             displayImage_ + ", " + size + ", printed " + placed + " (" + how + ")"}};
}

std::int32_t AutoText::GSetColorAdjustment(std::int16_t r, std::int16_t b, std::int16_t g,
                                           std::int16_t contrast, std::int16_t brightness,
                                           std::int16_t cf, std::int16_t rgt) {
    colorAdjustment_ = {r, b, g, contrast, brightness, cf, rgt};
    NotifyChange();
    return 0;
}

} // namespace bw
