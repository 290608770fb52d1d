#include "host/commands/StocksCommand.h"

#include "framework/base/CaseFold.h"
#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "host/CommandError.h"
#include "host/labelfile/StockCatalogue.h"

#include <charconv>
#include <cmath>

namespace bw::host {

namespace {

double millimetres(const Stock& s, double length) {
    return s.unit == 5 ? length * 25.4 : length;
}

// "70x37.125", "70 x 37.125 mm" or "4x6in": a label's width and height in millimetres.
std::pair<double, double> readSize(const std::string& text) {
    std::string t = asciiLowered(text);
    double factor = 1;
    if (t.ends_with("in")) {
        factor = 25.4;
        t.resize(t.size() - 2);
    } else if (t.ends_with("mm")) {
        t.resize(t.size() - 2);
    }
    const std::size_t x = t.find('x');
    const auto number = [](std::string_view s) -> std::optional<double> {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        double v = 0;
        const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (error != std::errc() || end != s.data() + s.size() || !(v > 0)) return std::nullopt;
        return v;
    };
    const auto w = x == std::string::npos ? std::nullopt : number(std::string_view(t).substr(0, x));
    const auto h =
        x == std::string::npos ? std::nullopt : number(std::string_view(t).substr(x + 1));
    if (!w || !h)
        throw CommandError(ExitCode::Usage, "--size takes the label's WIDTHxHEIGHT in mm (or "
                                            "with \"in\" after it), not \"" +
                                                text + "\"");
    return {*w * factor, *h * factor};
}

bool matches(const Stock& s, const StocksOptions& o,
             const std::optional<std::pair<double, double>>& size) {
    if (!o.text.empty()) {
        const std::string wanted = asciiLowered(o.text);
        bool found = asciiLowered(s.name).find(wanted) != std::string::npos;
        for (const std::string& a : s.aliases)
            found = found || asciiLowered(a).find(wanted) != std::string::npos;
        if (!found) return false;
    }
    if (o.paper && !iequals(*o.paper, s.paper)) return false;
    if (size) {
        constexpr double within = 0.5; // mm: what a ruler on a label tells apart
        if (std::abs(millimetres(s, s.labelWidth) - size->first) > within) return false;
        if (!s.continuous() && std::abs(millimetres(s, s.labelHeight) - size->second) > within)
            return false;
    }
    return true;
}

// The picture's context, deleted on every path.
class Picture {
public:
    Picture(int width, int height) : hdc_(gdi::CreateWindowDC(width, height)) {}
    ~Picture() {
        if (hdc_) gdi::DeleteDC(hdc_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    HDC get() const { return hdc_; }

private:
    HDC hdc_;
};

} // namespace

void StocksCommand::draw(const Stock& s, int dpi, const std::filesystem::path& png) {
    const double perUnit = dpi / (s.unit == 5 ? 1.0 : 25.4);
    const auto px = [&](double length) { return roundToInt(length * perUnit); };
    // A roll shows three rows; a continuous one three labels as long as it is wide.
    const bool roll = s.paper == "roll";
    const double labelHeight = s.continuous() ? s.labelWidth : s.labelHeight;
    const double rowPitch = s.continuous() ? labelHeight : s.vPitch;
    const int rows = roll ? 3 : s.down;
    const double paperHeight = roll ? rows * rowPitch : s.paperHeight;
    const int margin = 4; // pixels of white round the paper
    const int width = px(s.paperWidth) + 2 * margin;
    const int height = px(paperHeight) + 2 * margin;
    Picture picture(width, height);
    const HDC hdc = picture.get();
    if (!hdc)
        throw CommandError(ExitCode::Failure, "no picture of " + std::to_string(width) + " x " +
                                                  std::to_string(height) + " pixels can be made");
    const ScopedSelect hollow(hdc, gdi::GetStockObject(HOLLOW_BRUSH));
    {
        const ScopedSelect edge(hdc,
                                UniqueGdiObject(gdi::CreatePen(PS_SOLID, 1, RGB(128, 128, 128))));
        gdi::Rectangle(hdc, margin, margin, margin + px(s.paperWidth) + 1,
                       margin + px(paperHeight) + 1);
    }
    const ScopedSelect outline(hdc, UniqueGdiObject(gdi::CreatePen(PS_SOLID, 1, RGB(0, 0, 200))));
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < s.across; ++col) {
            const double left = s.firstLeft + col * s.hPitch;
            const double top = s.firstTop + row * rowPitch;
            gdi::Rectangle(hdc, margin + px(left), margin + px(top),
                           margin + px(left + s.labelWidth) + 1,
                           margin + px(top + labelHeight) + 1);
        }
    if (!gdi::SaveDCAsPNG(hdc, png))
        throw CommandError(ExitCode::OutputFailed, "cannot write " + png.string());
}

ExitCode StocksCommand::run(const StocksOptions& o, std::ostream& out) {
    const StockCatalogue& catalogue = StockCatalogue::builtIn();
    if (o.show) {
        const Stock* stock = catalogue.find(*o.show);
        if (!stock) {
            std::string nearest;
            for (const std::string& n : catalogue.closest(*o.show))
                nearest += (nearest.empty() ? "\"" : ", \"") + n + "\"";
            throw CommandError(ExitCode::Usage,
                               "no stock is named \"" + *o.show + "\"; the closest are " + nearest);
        }
        if (o.output.empty()) throw CommandError(ExitCode::Usage, "--show needs -o OUT.png");
        if (o.dpi < 10 || o.dpi > 600) throw CommandError(ExitCode::Usage, "--dpi takes 10 to 600");
        draw(*stock, o.dpi, o.output);
        out << "wrote " << o.output.string() << " (" << stock->name << ": " << stock->geometry()
            << ")\n";
        return ExitCode::Ok;
    }
    std::optional<std::pair<double, double>> size;
    if (o.size) size = readSize(*o.size);
    std::size_t width = 0;
    for (const Stock& s : catalogue.stocks()) width = std::max(width, s.name.size());
    int shown = 0;
    for (const Stock& s : catalogue.stocks()) {
        if (!matches(s, o, size)) continue;
        ++shown;
        out << s.name << std::string(width + 2 - s.name.size(), ' ') << s.geometry();
        if (!s.aliases.empty()) {
            out << " (also";
            for (std::size_t i = 0; i < s.aliases.size(); ++i)
                out << (i == 0 ? " \"" : ", \"") << s.aliases[i] << "\"";
            out << ")";
        }
        out << "\n";
    }
    if (shown == 0) out << "no stock matches; smmain stocks lists them all\n";
    return ExitCode::Ok;
}

} // namespace bw::host
