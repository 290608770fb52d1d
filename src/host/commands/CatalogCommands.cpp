#include "host/commands/CatalogCommands.h"

#include "framework/component/PropertyBag.h"
#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterCatalog.h"
#include "host/CommandError.h"
#include "host/commands/PropertyGuideJson.h"
#include "library/ClassFactory.h"
#include "library/PropertyGuide.h"
#include "printing/PrintDialog.h"
#include "printing/PrinterChoice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <unistd.h>
#include <vector>

namespace bw::host {

namespace {

// A default as a label file would hold it; "-" when there is none.
std::string defaultText(const Variant& value) {
    return value.isEmpty() ? "-" : valueJson(value).dump();
}

std::string accessText(bool readable, bool writable) {
    if (readable && !writable) return "read-only";
    if (!readable && writable) return "write-only";
    return "";
}

// The papers a printer takes, by name where they have one, else by size; its default marked.
std::string paperList(const PrinterProfile& printer) {
    std::string text;
    for (const auto& [code, size] : printer.papers) {
        if (!text.empty()) text += ", ";
        if (code == DMPAPER_A4)
            text += "A4";
        else if (code == DMPAPER_LETTER)
            text += "Letter";
        else if (code == DMPAPER_LEGAL)
            text += "Legal";
        else {
            // A whole millimetre prints without a trailing point.
            char measures[64];
            std::snprintf(measures, sizeof measures, " (%g x %g mm)", size.widthMM, size.heightMM);
            text += std::to_string(code) + measures;
        }
        // What a label file that names no paper prints on.
        if (code == printer.defaultPaper) text += " default";
    }
    return text.empty() ? "none" : text;
}

} // namespace

ExitCode CatalogCommands::printers(std::ostream& out, std::ostream& err) {
    const PrinterCatalog catalog = PrinterCatalog::load();
    for (const std::string& problem : catalog.problems()) err << "smmain: " << problem << "\n";
    if (!catalog.printServerProblem().empty())
        err << "smmain: " << catalog.printServerProblem() << ", so its queues are not listed\n";
    const std::string current = CurrentPrinter::instance().profile().name;
    std::size_t width = 0;
    for (const PrinterProfile& p : catalog.printers()) width = std::max(width, p.name.size());
    for (const PrinterProfile& p : catalog.printers()) {
        out << (p.name == current ? "* " : "  ") << std::left << std::setw(int(width)) << p.name
            << "  " << p.format << ", " << p.dpiX << "x" << p.dpiY << " dpi";
        if (p.printsToQueue()) {
            out << ", papers " << paperList(p) << (p.customSize ? " and custom sizes" : "")
                << ", facts from the " << p.factsFrom;
        } else if (!p.port.empty()) {
            out << ", " << p.port;
        }
        out << "\n";
    }
    return ExitCode::Ok;
}

ExitCode CatalogCommands::choosePrinter(std::ostream& out) {
    // The list is shown and answered at a terminal; without one nothing could be chosen.
    if (::isatty(STDIN_FILENO) != 1)
        throw CommandError(ExitCode::Usage,
                           "printers --choose asks at a terminal, and standard input is not "
                           "one; name the printer with print --printer instead");
    if (bw::choosePrinter(currentHost(), PrintDialog::dialogTitle))
        out << CurrentPrinter::instance().profile().name << "\n";
    else
        out << "no printer chosen\n";
    return ExitCode::Ok;
}

ExitCode CatalogCommands::classes(std::ostream& out) {
    for (const std::string& name : ClassFactory::classes()) out << name << "\n";
    return ExitCode::Ok;
}

ExitCode CatalogCommands::properties(const std::string& className, std::ostream& out, bool json) {
    const std::optional<PropertyGuide> guide = PropertyGuide::of(className);
    if (!guide) {
        std::string list;
        for (const std::string& name : ClassFactory::classes())
            list += (list.empty() ? "" : ", ") + name;
        throw CommandError(ExitCode::Usage,
                           "no class is named \"" + className + "\"; the classes are " + list);
    }
    const nlohmann::ordered_json data = guideJson(*guide);
    if (json) {
        out << data.dump(2) << "\n";
        return ExitCode::Ok;
    }

    // One row of cells per property; the first three columns are the ones scripts read.
    std::vector<std::array<std::string, 7>> rows;
    rows.push_back({"name", "type", "default", "unit", "file key", "file default", "description"});
    for (const PropertyFacts& p : guide->properties()) {
        const std::string access = accessText(p.readable, p.writable);
        std::string description(p.description);
        std::string names;
        for (const NamedValue& v : p.values)
            names +=
                (names.empty() ? "" : ", ") + std::string(v.name) + " " + std::to_string(v.value);
        if (!names.empty()) description += (description.empty() ? "" : ": ") + names;
        if (p.internal) description += description.empty() ? "(internal)" : " (internal)";
        const std::string fileKey =
            !p.fileKey.empty() ? p.fileKey : (p.writable && !p.internal ? "set" : "-");
        rows.push_back({p.name, typeText(p.type),
                        defaultText(p.newValue) + (access.empty() ? "" : "  (" + access + ")"),
                        std::string(unitName(p.unit)), fileKey,
                        p.fileDefault ? defaultText(*p.fileDefault) : "-", description});
    }
    // The first columns as they always were (two spaces apart, the type eight wide); a long
    // value (a font) runs over its column rather than widening it for every row.
    constexpr std::size_t widest = 24;
    std::array<std::size_t, 7> width{8, 8};
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i].size() <= widest) width[i] = std::max(width[i], row[i].size());

    out << guide->className() << " properties:\n";
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += "  " + row[i];
            line += std::string(std::max(width[i], row[i].size()) - row[i].size(), ' ');
        }
        while (line.ends_with(' ')) line.pop_back();
        out << line << "\n";
    }
    out << "Units: twips are 1440 to the inch (56.7 to the mm); pt are points; a colour is "
           "0xBBGGRR (255 is red).\n";
    out << "A label file takes under \"properties\": ";
    std::string keys;
    for (const std::string& key : guide->fileKeys()) keys += (keys.empty() ? "" : ", ") + key;
    out << (keys.empty() ? "nothing" : keys) << ".";
    for (const FileOnlyKey& k : guide->fileOnlyKeys())
        if (!k.property.empty()) out << " \"" << k.key << "\" holds " << k.property << ".";
    out << " A property marked \"set\" is given under \"set\".\n";

    out << guide->className() << " methods:\n";
    for (const auto& m : data["methods"]) {
        std::string params;
        for (const auto& p : m["params"])
            params += (params.empty() ? "" : ", ") + p.get<std::string>();
        out << "  " << m["name"].get<std::string>() << "(" << params << ")";
        if (!m["result"].is_null()) out << " -> " << m["result"].get<std::string>();
        out << "\n";
    }
    return ExitCode::Ok;
}

} // namespace bw::host
