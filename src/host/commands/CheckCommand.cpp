#include "host/commands/CheckCommand.h"

#include "barcodes/check/SymbolCheck.h"
#include "barcodes/elements/BarcodeElement.h"
#include "barcodes/elements/DevicePitch.h"
#include "barcodes/gs1/Gs1AiCheck.h"
#include "barcodes/gs1/Gs1DateAgreement.h"
#include "barcodes/symbols/DotPitch.h"
#include "framework/base/CaseFold.h"
#include "framework/base/LiteralText.h"
#include "framework/element/Finding.h"
#include "framework/gdi/Gdi.h"
#include "framework/printers/CurrentPrinter.h"
#include "host/CommandError.h"
#include "host/commands/TextLegibility.h"
#include "host/labelfile/LabelFile.h"
#include "host/labelfile/LabelFileError.h"
#include "host/labelfile/PageSetUp.h"
#include "host/merge/CsvReader.h"
#include "host/merge/DataRows.h"
#include "host/merge/DataSource.h"
#include "host/merge/LabelMerge.h"
#include "host/merge/RowSelection.h"
#include "nutrition/panels/NutriBox.h"
#include "nutrition/panels/RDI.h"
#include "nutrition/panels/USNF.h"
#include "nutrition/rules/EuNutritionTable.h"
#include "printing/LabelPrinter.h"
#include "text/AllergenList.h"
#include "text/AutoText.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace bw::host {

namespace {

std::string controlName(LabelFile& label, std::size_t index) {
    return "\"" + label.name(index) + "\" (" + label.className(index) + ")";
}

BarcodeElement* barcodeAt(LabelFile& label, std::size_t index) {
    if (label.tag(index) != "P") return nullptr;
    return dynamic_cast<BarcodeElement*>(&label.element(index));
}

// The GS1 element strings a barcode carries: a GTIN for EAN/UPC and ITF-14, the AIs of GS1-128
// and of the 2D symbols.
std::vector<Gs1ElementString> carried(const SymbolFacts& f) {
    if (f.symbology == "Code 128" || f.symbology == "ITF") return {};
    if (f.data.starts_with("(")) return Gs1AiCheck::elementStrings(f.data);
    return {Gs1ElementString{
        "01", std::string(14 - std::min<std::size_t>(14, f.data.size()), '0') + f.data, 1, 1}};
}

// How far an element reaches past the label it is printed on; every slot is clipped to the
// label, so that part never prints. Empty when it stays inside.
std::string pastTheLabel(const Element& e, double labelWidth, double labelHeight) {
    if (!(labelWidth > 0) || !(labelHeight > 0)) return {};
    constexpr double mmPerTwip = 25.4 / 1440;
    std::string out;
    const auto edge = [&](double past, const char* side) {
        if (past <= 0.5) return; // within half a twip of the edge
        char mm[32];
        std::snprintf(mm, sizeof mm, "%.1f", past * mmPerTwip);
        out +=
            (out.empty() ? "" : ", ") + std::string(mm) + " mm past the label's " + side + " edge";
    };
    edge(-static_cast<double>(e.PLeft()), "left");
    edge(-static_cast<double>(e.PTop()), "top");
    edge(static_cast<double>(e.PLeft()) + e.PWidth() - labelWidth, "right");
    edge(static_cast<double>(e.PTop()) + e.PHeight() - labelHeight, "bottom");
    return out.empty() ? out : "the element reaches " + out + ", where the slot cuts it off";
}

// Whether the printer holds the paper the label file names. A printer that does not take it
// keeps the paper it had, so the labels would print on a sheet nobody chose. A file that names
// no paper prints on the printer's own, which is said.
std::vector<Finding> paperFindings(const LabelPage& page, const PrinterProfile& printer,
                                   const DEVMODE& settings) {
    DEVMODE upright = settings;
    upright.dmOrientation = DMORIENT_PORTRAIT;
    const std::optional<PaperSize> held = printer.paperFor(upright);
    const std::string on =
        held ? PrinterProfile::paperName(settings.dmPaperSize, *held) : std::string("no paper");
    const int setting = page.paper % 16;
    if (setting == 0)
        return {
            {Verdict::OK, "paper", "none named, so printer \"" + printer.name + "\"'s own: " + on}};
    const std::map<int, PaperSize> known = PrinterProfile::builtinPdf().papers;
    int wanted = DMPAPER_USER;
    std::string asked = "a custom size";
    if (setting == 1 || setting == 2 || setting == 5) {
        wanted = setting == 1 ? DMPAPER_A4 : setting == 2 ? DMPAPER_LEGAL : DMPAPER_LETTER;
        asked = PrinterProfile::paperName(wanted, known.at(wanted));
    } else if (setting == 4) {
        wanted = page.down; // a stock's paper code
        asked = "paper code " + std::to_string(wanted);
    }
    if (settings.dmPaperSize == wanted) return {{Verdict::OK, "paper", on}};
    std::string has;
    for (const auto& [code, size] : printer.papers)
        has += (has.empty() ? "" : ", ") + PrinterProfile::paperName(code, size);
    if (printer.customSize)
        has += has.empty() ? "custom sizes" : " and custom sizes";
    else if (wanted == DMPAPER_USER)
        has += has.empty() ? "no custom sizes" : ", no custom sizes";
    return {{Verdict::FAIL, "paper",
             "the label file asks for " + asked + ", which printer \"" + printer.name +
                 "\" does not have (it has " + has + "), so the labels would print on " + on +
                 "; name one of its papers, leave the paper out to print on its own, or choose "
                 "another printer"}};
}

// Whether every label slot of the sheet lies on the printer's printable area: a slot past its
// edge prints its labels cut, or not at all. The first slot past an edge is named. Head-to-head
// pairs place their slots by the flip offsets, which their own set-up checks.
std::vector<Finding> slotFindings(const PageGeometry& g, HDC hdc, bool flipped) {
    if (flipped) return {};
    constexpr double mmPerTwip = 25.4 / 1440;
    const auto offset = [&](int caps, int resolution) {
        const int dpi = gdi::GetDeviceCaps(hdc, resolution);
        return dpi > 0 ? gdi::GetDeviceCaps(hdc, caps) * 1440.0 / dpi : 0.0;
    };
    // Page set-up measures from the paper's edge, the printable area starts at the offset.
    const double left0 = g.FirstLeft - offset(PHYSICALOFFSETX, LOGPIXELSX);
    const double top0 = g.FirstTop - offset(PHYSICALOFFSETY, LOGPIXELSY);
    const auto mm = [&](double twips) {
        char out[32];
        std::snprintf(out, sizeof out, "%.1f mm", twips * mmPerTwip);
        return std::string(out);
    };
    const std::string area = mm(g.PageWidthTwips) + " x " + mm(g.PageHeightTwips);
    if (g.PageWidthTwips <= 0 || g.PageHeightTwips <= 0) return {};
    // The printable area is whole device dots: a slot drawn to the paper's edge may pass it by
    // less than one.
    const int dpi = std::max(1, gdi::GetDeviceCaps(hdc, LOGPIXELSX));
    const double slack = std::max(1.0, 1440.0 / dpi);
    int past = 0;
    std::string first;
    for (int r = 0; r < g.LabelsDown; ++r)
        for (int c = 0; c < g.LabelsAcross; ++c) {
            const double left = left0 + c * double(g.PitchX);
            const double top = top0 + r * double(g.PitchY);
            const double edges[4] = {-left, -top, left + g.LabelWidth - g.PageWidthTwips,
                                     top + g.LabelHeight - g.PageHeightTwips};
            const char* names[4] = {"left", "top", "right", "bottom"};
            const auto worst = std::max_element(std::begin(edges), std::end(edges));
            if (*worst <= slack) continue;
            if (++past > 1) continue;
            first = "label " + std::to_string(r * g.LabelsAcross + c + 1) + " (row " +
                    std::to_string(r + 1) + ", column " + std::to_string(c + 1) + ") reaches " +
                    mm(*worst) + " past the " + names[worst - edges] +
                    " edge of the printable area of " + area;
        }
    if (past == 0)
        return {{Verdict::OK, "slots",
                 std::to_string(g.LabelsAcross) + " x " + std::to_string(g.LabelsDown) +
                     " labels of " + mm(g.LabelWidth) + " x " + mm(g.LabelHeight) +
                     " inside the printable area of " + area}};
    return {{Verdict::FAIL, "slots",
             first + (past > 1 ? " (" + std::to_string(past) + " slots in all)" : "") +
                 ": those labels would print cut or not at all; correct the label grid or "
                 "choose a larger paper"}};
}

// Everything found about one printable control as it will print: a barcode's symbol checks,
// the element's own findings (its picture, text, curve or symbol, its sizes and orientation),
// what else keeps it from printing, and whether it stays on its label.
std::vector<Finding> elementFindings(LabelFile& label, std::size_t index, HDC hdc,
                                     const DotPitch& pitch, const PageGeometry& g) {
    Element& element = label.element(index);
    std::vector<Finding> out;
    BarcodeElement* barcode = barcodeAt(label, index);
    if (barcode) out = SymbolCheck::check(*barcode, pitch);
    std::vector<Finding> own = element.PrintFindings(hdc);
    const bool ownFails = !firstFailText(own).empty();
    out.insert(out.end(), own.begin(), own.end());
    // An element may know more that keeps it from printing than its findings say (a panel
    // too small for its rule's type sizes); a barcode's is its symbol check, above.
    if (!barcode && !ownFails)
        if (std::string problem = element.PrintProblem(hdc); !problem.empty())
            out.push_back({Verdict::FAIL, "print", problem});
    if (std::string past = pastTheLabel(element, g.LabelWidth, g.LabelHeight); !past.empty())
        out.push_back({Verdict::FAIL, "position", past});
    return out;
}

// The smallest x-height of every printable element's texts.
template <class Line, class Scope>
void checkTexts(LabelFile& label, const Line& line, const Scope& inScope) {
    const double least = TextLegibility::minimumFor(label.largestSurface());
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        if (!inScope(i)) continue;
        const std::string who = "\"" + label.name(i) + "\"";
        const std::vector<PrintedText> texts = TextLegibility::texts(label.element(i));
        if (texts.empty()) continue;
        const auto smallest = std::min_element(
            texts.begin(), texts.end(),
            [](const PrintedText& a, const PrintedText& b) { return a.xHeightMm < b.xHeightMm; });
        const auto below = std::count_if(texts.begin(), texts.end(), [&](const PrintedText& t) {
            return t.xHeightMm + 1e-9 < least;
        });
        // Characters held literally are quoted as they print.
        const std::string printed = plainText(smallest->text);
        std::string quoted = printed.substr(0, 40);
        if (quoted.size() < printed.size()) quoted += "...";
        char figures[160];
        std::snprintf(figures, sizeof figures, "x-height %.2f mm (\"%s\", %s %.1f pt), ",
                      smallest->xHeightMm, quoted.c_str(), smallest->family.c_str(),
                      smallest->points);
        char limit[64];
        std::snprintf(limit, sizeof limit, "%.1f mm", least);
        if (below == 0)
            line(Verdict::OK, who,
                 "text legibility: smallest " + std::string(figures) + "at least " + limit);
        else
            line(Verdict::WARN, who,
                 "text legibility: " + std::to_string(below) + " of " +
                     std::to_string(texts.size()) + " texts below " + limit + ", the smallest " +
                     figures + "short of the " + limit + " that mandatory food information needs");
    }
}

// The nutrition panels: values that print lawfully but look wrong (a given energy far from the
// macronutrients', a per-portion header that names another portion).
std::vector<std::pair<std::size_t, Finding>>
nutritionFindings(LabelFile& label, const std::function<bool(std::size_t)>& inScope) {
    std::vector<std::pair<std::size_t, Finding>> out;
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        if (!inScope(i)) continue;
        const Element& e = label.element(i);
        const std::optional<Nutrients>* values = nullptr;
        const auto* box = dynamic_cast<const NutriBox*>(&e);
        if (box) values = &box->nutrients();
        if (const auto* rdi = dynamic_cast<const RDI*>(&e)) values = &rdi->nutrients();
        if (const auto* usnf = dynamic_cast<const USNF*>(&e)) values = &usnf->nutrients();
        if (!values || !*values) continue;
        if (auto w = (*values)->energyWarning())
            out.push_back({i, Finding{Verdict::WARN, "energy", std::move(*w)}});
        if (box && (*values)->portionG)
            if (auto w =
                    EuNutritionTable::headerMismatch(box->perPortionHeader(), *(*values)->portionG))
                out.push_back({i, Finding{Verdict::WARN, "portion", std::move(*w)}});
    }
    return out;
}

// The page's figures that contradict the stock it names: the file's figure wins, so the labels
// may land off the stock's slots.
std::vector<Finding> stockFindings(const LabelFile& label) {
    std::vector<Finding> out;
    for (const std::string& o : label.stockOverrides())
        out.push_back(Finding{Verdict::WARN, "stock",
                              o + "; the page's figure is used, so labels may land off the "
                                  "stock's slots"});
    return out;
}

// The GS1 element strings of every barcode that has a symbol.
std::vector<Gs1ElementString> carriedOnPack(LabelFile& label) {
    std::vector<Gs1ElementString> pack;
    for (std::size_t i = 0; i < label.controlCount(); ++i)
        if (BarcodeElement* barcode = barcodeAt(label, i); barcode && barcode->hasSymbol())
            for (Gs1ElementString& e : carried(barcode->symbolFacts()))
                pack.push_back(std::move(e));
    return pack;
}

// Dates: each AI carried once, and every text's best-before or use-by date as the GS1 data
// carries it. The texts are read as they print, their date tokens written out.
std::vector<std::pair<std::string, Finding>> dateFindings(LabelFile& label,
                                                          std::span<const Gs1ElementString> pack) {
    std::vector<std::pair<std::string, Finding>> out;
    for (std::string& repeated : Gs1DateAgreement::repeatedAis(pack))
        out.push_back({"label", Finding{Verdict::FAIL, "GS1 data", std::move(repeated)}});
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        const auto* text = dynamic_cast<const AutoText*>(&label.element(i));
        if (label.tag(i) != "P" || !text || text->contentKind() != ATType::A_Text) continue;
        std::string shown =
            expandDateTokens(text->displayText(), label.host().productionDate()).text;
        std::erase(shown, '^'); // emphasis marks are not printed
        for (DateAgreementFinding& f : Gs1DateAgreement::check(shown, pack))
            out.push_back(
                {"\"" + label.name(i) + "\"",
                 Finding{f.fail ? Verdict::FAIL : Verdict::WARN, "date", std::move(f.detail)}});
    }
    return out;
}

// Ingredients lists (a text that emphasises allergens, or starts with "Ingredients") must
// emphasise every allergen they name.
std::vector<std::pair<std::string, Finding>>
allergenFindings(LabelFile& label, const std::function<bool(std::size_t)>& inScope) {
    std::vector<std::pair<std::string, Finding>> out;
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        const auto* text = dynamic_cast<const AutoText*>(&label.element(i));
        if (!inScope(i) || !text || text->contentKind() != ATType::A_Text) continue;
        const std::string& written = text->displayText();
        const bool ingredients =
            text->EmphasiseAllergens() || iequals(written.substr(0, 11), "ingredients");
        if (!ingredients) continue;
        const AllergenList list = AllergenList::standard().withWords(text->AllergenWords());
        const std::string shown = text->EmphasiseAllergens() ? list.emphasise(written) : written;
        const std::vector<std::string> bare = list.unemphasised(shown);
        if (bare.empty()) continue;
        std::string names;
        for (const std::string& word : bare) names += (names.empty() ? "" : ", ") + word;
        out.push_back({"\"" + label.name(i) + "\"",
                       Finding{Verdict::WARN, "allergens",
                               "the ingredients name " + names +
                                   " without emphasis; set EmphasiseAllergens or mark them "
                                   "^like this^"}});
    }
    return out;
}

} // namespace

std::string CheckCommand::firstFailure(LabelFile& label, const LabelPrinter& engine,
                                       const std::string& printer) {
    const HDC hdc = CurrentPrinter::instance().hdc();
    const DotPitch pitch = devicePitch(hdc);
    for (const Finding& f : paperFindings(label.page(), CurrentPrinter::instance().profile(),
                                          CurrentPrinter::instance().settings()))
        if (f.verdict == Verdict::FAIL)
            return "the label's paper is not on printer \"" + printer + "\": " + f.detail;
    for (const Finding& f : slotFindings(engine.geometry(), hdc, label.flip().has_value()))
        if (f.verdict == Verdict::FAIL)
            return "the label grid cannot print on printer \"" + printer + "\": " + f.check + ": " +
                   f.detail;
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        if (label.tag(i) != "P") continue;
        for (const Finding& f : elementFindings(label, i, hdc, pitch, engine.geometry()))
            if (f.verdict == Verdict::FAIL)
                return controlName(label, i) + " cannot print on printer \"" + printer +
                       "\": " + (f.check == "width" || f.check == "print" ? "" : f.check + ": ") +
                       f.detail;
    }
    for (const auto& [who, f] : dateFindings(label, carriedOnPack(label)))
        if (f.verdict == Verdict::FAIL) return who + " cannot print: " + f.check + ": " + f.detail;
    return {};
}

void CheckCommand::report(LabelFile& label, const LabelPrinter& engine, const CheckScope& scope,
                          const CheckLine& line) {
    const HDC hdc = CurrentPrinter::instance().hdc();
    const DotPitch pitch = devicePitch(hdc);
    const std::function<bool(std::size_t)> inScope = [&](std::size_t i) {
        return label.tag(i) == "P" &&
               (scope.controls.empty() || (i < scope.controls.size() && scope.controls[i]));
    };
    if (scope.page) {
        for (const Finding& f : paperFindings(label.page(), CurrentPrinter::instance().profile(),
                                              CurrentPrinter::instance().settings()))
            line(f.verdict, "label", f.check + ": " + f.detail);
        for (const Finding& f : slotFindings(engine.geometry(), hdc, label.flip().has_value()))
            line(f.verdict, "label", f.check + ": " + f.detail);
    }
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        if (!inScope(i)) continue;
        const std::string who = "\"" + label.name(i) + "\"";
        for (const Finding& f : elementFindings(label, i, hdc, pitch, engine.geometry()))
            line(f.verdict, who, f.check + ": " + f.detail);
    }
    if (scope.page)
        for (const Finding& f : stockFindings(label))
            line(f.verdict, "page", f.check + ": " + f.detail);
    if (!scope.failuresOnly) checkTexts(label, line, inScope);
    // A row of data is seen by no one before it prints: a panel whose figures contradict each
    // other is refused rather than noted.
    for (const auto& [index, f] : nutritionFindings(label, inScope))
        line(scope.dataRow && f.verdict == Verdict::WARN ? Verdict::FAIL : f.verdict,
             "\"" + label.name(index) + "\"", f.check + ": " + f.detail);
    if (scope.wholeLabel) {
        const std::vector<Gs1ElementString> pack = carriedOnPack(label);
        // Required and exclusive pairings hold for all the carriers on a pack together.
        if (!scope.failuresOnly)
            for (const std::string& w : Gs1AiCheck::pairingWarnings(pack))
                line(Verdict::WARN, "label", "GS1 pairing: " + w);
        for (const auto& [who, f] : dateFindings(label, pack))
            line(f.verdict, who, f.check + ": " + f.detail);
    }
    if (!scope.failuresOnly)
        for (const auto& [who, f] : allergenFindings(label, inScope))
            line(f.verdict, who, f.check + ": " + f.detail);
}

ExitCode CheckCommand::run(const CheckOptions& options, std::ostream& out) {
    const bool withData = options.merge.given();
    std::optional<DataSource> data;
    if (withData) data.emplace(options.merge.data);
    std::optional<LabelFile> label;
    try {
        label.emplace(options.file, currentHost(),
                      withData ? FieldMode::FromData : FieldMode::Literal);
    } catch (const LabelFileError& e) {
        throw CommandError(ExitCode::BadLabelFile, e.what());
    }
    if (options.prepare) options.prepare(*label);
    LabelPrinter engine;
    engine.setDesignMode(false);
    const std::string printerName = options.printer.value_or(label->page().printer);
    PageSetUp::apply(engine, label->page(), label->compensation(), printerName);
    const PrinterProfile printer = CurrentPrinter::instance().profile();
    out << options.file.string() << " on printer \"" << printer.name << "\" (" << printer.dpiX
        << " x " << printer.dpiY << " dpi):\n";

    int counts[3] = {0, 0, 0};
    std::string prefix;
    const CheckLine line = [&](Verdict v, const std::string& who, const std::string& text) {
        ++counts[static_cast<int>(v)];
        const std::string_view name = SymbolCheck::name(v);
        out << name << std::string(6 - name.size(), ' ') << prefix << who << ": " << text << "\n";
    };
    if (!withData) {
        report(*label, engine, CheckScope{}, line);
    } else {
        // The label's own part once; then what each row's data fills, row by row.
        std::istream& in = data->rewind();
        CsvReader reader = DataRows::open(in, options.merge, data->name());
        LabelMerge merge(*label, reader.header());
        merge.stopPreviewRedraws();
        const RowSelection selection(options.merge, reader, 1);
        CheckScope fixed;
        fixed.controls.assign(label->controlCount(), true);
        for (std::size_t i : merge.controls()) fixed.controls[i] = false;
        fixed.wholeLabel = merge.controls().empty();
        report(*label, engine, fixed, line);
        CheckScope perRow{false, std::vector<bool>(label->controlCount(), false), true, true};
        for (std::size_t i : merge.controls()) perRow.controls[i] = true;
        CsvRow row;
        std::uint64_t rows = 0;
        while (DataRows::next(reader, row, data->name())) {
            if (!selection.selects(row)) continue;
            ++rows;
            prefix = "row " + std::to_string(row.number) + ": ";
            int quantity = 0;
            for (const std::string& problem : DataRows::problems(merge, selection, row, quantity))
                line(Verdict::FAIL, "data", problem);
            if (!row.problem.empty()) continue; // the row never reached the label
            report(*label, engine, perRow, line);
        }
        prefix.clear();
        out << rows << " row" << (rows == 1 ? "" : "s") << " of " << data->name() << " checked\n";
    }
    out << counts[2] << " FAIL, " << counts[1] << " WARN, " << counts[0] << " OK\n";
    const bool failed = counts[2] > 0 || (options.strict && counts[1] > 0);
    return failed ? ExitCode::CheckFailed : ExitCode::Ok;
}

} // namespace bw::host
