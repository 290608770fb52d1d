/*
 * Draws a label into an off-screen drawing context sized from the label's twips at the requested
 * dpi, then saves it as a PNG. size turns twips into pixels at 1440 twips per inch. write maps the
 * label's twips window onto that pixel viewport, so each control draws in label coordinates, and
 * draws only the controls tagged "P". The context wrapper deletes the context on every exit,
 * including the throws.
 */
#include "host/commands/LabelPicture.h"

#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "host/CommandError.h"
#include "host/labelfile/HostLabelForm.h"

namespace bw::host {

namespace {

// The picture's context, deleted on every path.
class PictureContext {
public:
    PictureContext(int width, int height) : hdc_(gdi::CreateWindowDC(width, height)) {}
    ~PictureContext() {
        if (hdc_) gdi::DeleteDC(hdc_);
    }
    PictureContext(const PictureContext&) = delete;
    PictureContext& operator=(const PictureContext&) = delete;
    HDC get() const { return hdc_; }

private:
    HDC hdc_;
};

// At 1440 twips per inch, a 4-inch width of 5760 twips at 300 dpi gives 5760 * 300 / 1440 = 1200
// pixels. A result toInt32 cannot give becomes 0, which write then refuses as a label with no
// area.
int pixels(std::int32_t twips, int dpi) {
    return toInt32(double(twips) * dpi / 1440.0).value_or(0);
}

} // namespace

SIZE LabelPicture::size(const RECT& labelTwips, int dpi) {
    return SIZE{pixels(labelTwips.right, dpi), pixels(labelTwips.bottom, dpi)};
}

SIZE LabelPicture::write(LabelFile& label, const RECT& labelTwips, int dpi,
                         const std::filesystem::path& png) {
    const SIZE pictureSize = size(labelTwips, dpi);
    const int width = pictureSize.cx;
    const int height = pictureSize.cy;
    if (width <= 0 || height <= 0)
        throw CommandError(ExitCode::Failure, "the label has no area to draw");

    PictureContext picture(width, height);
    if (!picture.get())
        throw CommandError(ExitCode::Failure, "no picture of " + std::to_string(width) + " x " +
                                                  std::to_string(height) + " pixels can be made");
    const HDC hdc = picture.get();
    // MM_ANISOTROPIC lets the twips window and the pixel viewport scale x and y independently, so
    // the picture matches the label's own width and height.
    gdi::SetMapMode(hdc, MM_ANISOTROPIC);
    gdi::SetWindowExtEx(hdc, labelTwips.right, labelTwips.bottom);
    gdi::SetViewportExtEx(hdc, width, height);

    HostLabelForm form(label);
    for (std::int32_t i = 0; i < form.ControlCount(); ++i) {
        LabelControl& control = form.Controls(i);
        if (control.Tag() == "P") control.oref().LPrint(hdc);
    }
    if (!gdi::SaveDCAsPNG(hdc, png))
        throw CommandError(ExitCode::OutputFailed, "cannot write " + png.string());
    return pictureSize;
}

} // namespace bw::host
