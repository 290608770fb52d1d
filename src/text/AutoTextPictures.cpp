// AutoText: pictures. DisplayImage names a BMP or PNG file (or "HEALTHMARK"); the file is read
// once by the setter to check it, and again by the first drawing after it, which keeps the
// picture in a memory context for every later drawing. The quarter turn for the orientation in
// force is made when it is first drawn and kept until another orientation is drawn: the print
// engine turns labels by changing the orientation for one recording, and the picture must
// turn with the label.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "text/AutoText.h"

#include <algorithm>
#include <cmath>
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

void AutoText::setDisplayImage(const std::string& value) {
    guarded(host(), tagFor("DisplayImage"), [&] {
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
    if (!copy.bitmap) {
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
    if (!copy.dc) return false;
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
        turned.dc.reset(gdi::CreateCompatibleDC(picture.dc.get()));
        turned.bitmap.reset(gdi::CreateCompatibleBitmap(picture.dc.get(), int(newW), int(newH)));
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

void AutoText::printGraphic(HDC hdc) {
    guarded(host(), tagFor("PrintGraphic"), [&] {
        if (reloadPicture_ || !pictures_[0]) {
            if (!reloadPicture(hdc)) return;
        }
        const PictureCopy* turned = turnedPicture();
        if (!turned) return;
        const PictureCopy& p = *turned;
        double dw = PWidth();
        double dh = PHeight();
        double x = 0;
        double y = 0;
        if (BorderStyle() == BorderStyles::bsSingleline) {
            dw -= 2.0 * borderWidth();
            dh -= 2.0 * borderWidth();
            x = y = borderWidth();
        }
        if (Tag() == "Stretch") {
            x = roundHalfEven(PWidth() / 2.0 - dw / 2);
            y = roundHalfEven(PHeight() / 2.0 - dh / 2);
        } else {
            // Whole scale factors keep every picture pixel the same size on the label.
            if (p.mx == 0 || p.my == 0)
                throw std::domain_error("a picture one pixel wide or high cannot be scaled");
            const double sx = roundHalfEven(dw / p.mx);
            const double sy = roundHalfEven(dh / p.my);
            if (sx > sy) {
                dw = p.mx * sy;
                x = roundHalfEven(PWidth() / 2.0 - dw / 2);
            } else {
                dh = p.my * sx;
                y = roundHalfEven(PHeight() / 2.0 - dh / 2);
            }
        }
        SetUpArea(hdc, true, false);
        const ScopedStretchMode mode(hdc, COLORONCOLOR);
        gdi::StretchBlt(hdc, roundToInt(x), roundToInt(y), roundToInt(dw), roundToInt(dh),
                        p.dc.get(), 0, 0, p.mx, p.my, SRCCOPY);
    });
}

std::int32_t AutoText::GSetColorAdjustment(std::int16_t r, std::int16_t b, std::int16_t g,
                                           std::int16_t contrast, std::int16_t brightness,
                                           std::int16_t cf, std::int16_t rgt) {
    colorAdjustment_ = {r, b, g, contrast, brightness, cf, rgt};
    NotifyChange();
    return 0;
}

} // namespace bw
