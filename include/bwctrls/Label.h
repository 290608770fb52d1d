#pragma once
// A label file, loaded as smmain loads it, whose controls a program changes by name before it
// prints, previews or checks the label. The file itself is not written, but for the counters a
// print advances: they are saved back to it as smmain print saves them. Each print, preview
// and check reads the file afresh (under the lock smmain print takes, for a print) and makes
// the changes made through controls() again, in order: counters go on from what the file
// holds, even after another program printed it meanwhile. A control whose counter advances is
// saved whole, the values set on it included.

#include "bwctrls/Control.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bwctrls {

struct PrintOptions {
    int quantity = 1;
    std::optional<std::string> printer;          // instead of the file's
    std::optional<std::filesystem::path> output; // instead of the printer's port or queue
};

struct CheckReport {
    bool passed = false; // nothing fails (with strict, nothing warns either)
    std::string text;    // smmain check's lines: OK, WARN or FAIL a line, then the counts
};

class Label {
public:
    // Throws Error(ErrorKind::BadLabelFile) for a file that cannot be read or loaded.
    explicit Label(const std::filesystem::path& file);
    ~Label();
    Label(Label&&) noexcept;
    Label& operator=(Label&&) noexcept;

    const std::filesystem::path& path() const;
    // What loaded but will not print as the file's author most likely meant, one line each.
    std::vector<std::string> warnings() const;
    // The names of the controls, in the file's order.
    std::vector<std::string> controlNames() const;
    // The control of that name (letter case ignored); an unknown name throws Error(Usage).
    Control control(std::string_view name);

    // Prints as smmain print does; the line smmain prints on success. Failures throw Error
    // with smmain's exit code and message: CheckFailed, RunStopped, OutputFailed, ...
    std::string print(const PrintOptions& options = {});
    // One label as a PNG picture at `dpi` (36 to 2400).
    std::vector<std::uint8_t> preview(int dpi = 300);
    // Every barcode and text as it will print, as smmain check reports it.
    CheckReport check(const std::optional<std::string>& printer = std::nullopt,
                      bool strict = false);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bwctrls
