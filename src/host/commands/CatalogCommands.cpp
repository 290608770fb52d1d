/*
 * Backs the printers, printers --choose, classes and properties commands, each writing plain text
 * to `out` and returning Ok once done. The printer listing loads the catalog, sends its problems
 * to `err`, then pads names into a column and marks the current printer. The properties listing
 * creates an instance of the named class and reads its member list twice, first for properties and
 * then for methods. Usage errors go back to the caller as CommandError.
 */
#include "host/commands/CatalogCommands.h"

#include "framework/component/PropertyBag.h"
#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterCatalog.h"
#include "host/CommandError.h"
#include "library/ClassFactory.h"
#include "printing/PrintDialog.h"
#include "printing/PrinterChoice.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace bw::host {

namespace {

// A default as a label file would hold it; "-" when there is none.
std::string defaultText(const Variant& value) {
    // The value is written through a PropertyBag and read back as JSON, so a string shows quoted
    // and a number shows bare.
    if (value.isEmpty()) return "-";
    PropertyBag bag;
    bag.set("v", value);
    return bag.toJson()["v"].dump();
}

std::string typeText(VariantType type) {
    // An Empty type is printed as "Variant".
    return type == VariantType::Empty ? "Variant" : std::string(typeName(type));
}

std::string accessText(const MemberInfo& m) {
    if (m.readable && !m.writable) return "read-only";
    if (!m.readable && m.writable) return "write-only";
    // A read-write member gets no note, so its line ends after the default.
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
            // %g drops trailing zeros, so a 100 x 150.5 mm paper shows as "(100 x 150.5 mm)" after
            // its code.
            std::snprintf(measures, sizeof measures, " (%g x %g mm)", size.widthMM, size.heightMM);
            text += std::to_string(code) + measures;
        }
        // What a label file that names no paper prints on.
        if (code == printer.defaultPaper) text += " default";
    }
    // A printer with no papers shows "none", so the field is never blank.
    return text.empty() ? "none" : text;
}

} // namespace

ExitCode CatalogCommands::printers(std::ostream& out, std::ostream& err) {
    const PrinterCatalog catalog = PrinterCatalog::load();
    for (const std::string& problem : catalog.problems()) err << "smmain: " << problem << "\n";
    // The other printers are still listed after this message.
    if (!catalog.printServerProblem().empty())
        err << "smmain: " << catalog.printServerProblem() << ", so its queues are not listed\n";
    const std::string current = CurrentPrinter::instance().profile().name;
    std::size_t width = 0;
    // The widest name sets the column, so every format starts at the same place; std::left stays
    // on the stream for the later fields.
    for (const PrinterProfile& p : catalog.printers()) width = std::max(width, p.name.size());
    for (const PrinterProfile& p : catalog.printers()) {
        out << (p.name == current ? "* " : "  ") << std::left << std::setw(int(width)) << p.name
            << "  " << p.format << ", " << p.dpiX << "x" << p.dpiY << " dpi";
        // A queue printer shows its papers and where its facts came from; any other printer shows
        // only its port, if it has one.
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
    // On success the dialog has made the choice current, so the name is read back from
    // CurrentPrinter.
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

ExitCode CatalogCommands::properties(const std::string& className, std::ostream& out) {
    // Classes are created under the library's prefix, so the user types the name without it.
    const std::unique_ptr<Object> object =
        ClassFactory::create(std::string(ClassFactory::prefix) + className);
    // An unknown name fails with the full class list, so the user can see what to type.
    if (!object) {
        std::string list;
        for (const std::string& name : ClassFactory::classes())
            list += (list.empty() ? "" : ", ") + name;
        throw CommandError(ExitCode::Usage,
                           "no class is named \"" + className + "\"; the classes are " + list);
    }
    const std::vector<MemberInfo> members = object->members();
    // The column is at least 8 wide. Methods also count toward it, even though only properties use
    // it.
    std::size_t nameWidth = 8;
    for (const MemberInfo& m : members) nameWidth = std::max(nameWidth, m.name.size());

    out << object->className() << " properties:\n";
    out << "  " << std::left << std::setw(int(nameWidth)) << "name"
        << "  " << std::setw(8) << "type"
        << "  default\n";
    for (const MemberInfo& m : members) {
        // Both loops read the same member list, each keeping one kind, so properties always print
        // before methods.
        if (m.kind != MemberKind::Property) continue;
        const std::string access = accessText(m);
        out << "  " << std::setw(int(nameWidth)) << m.name << "  " << std::setw(8)
            << typeText(m.type) << "  " << defaultText(m.defaultValue)
            << (access.empty() ? "" : "  (" + access + ")") << "\n";
    }
    out << object->className() << " methods:\n";
    for (const MemberInfo& m : members) {
        if (m.kind != MemberKind::Method) continue;
        std::string params;
        for (const std::string& p : m.params) params += (params.empty() ? "" : ", ") + p;
        out << "  " << m.name << "(" << params << ")";
        // An Empty type marks a method that returns nothing, so no arrow is printed.
        if (m.type != VariantType::Empty) out << " -> " << typeText(m.type);
        out << "\n";
    }
    return ExitCode::Ok;
}

} // namespace bw::host
