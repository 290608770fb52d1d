#include "bwctrls/Label.h"

#include "api/ControlImpl.h"
#include "api/ErrorTranslation.h"
#include "bwctrls/Error.h"
#include "framework/base/CaseFold.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/PreviewCommand.h"
#include "host/commands/PrintCommand.h"
#include "host/labelfile/LabelFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace bwctrls {

namespace {

using bw::api::ErrorTranslation;

// A change made through a label's control, to be made again on the label read afresh.
struct Change {
    std::size_t index = 0;
    bool call = false;
    std::string member;
    std::vector<bw::Variant> args;
};

// A file of its own in the temporary folder, removed again on every path.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& suffix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("bwctrls-XXXXXX" + suffix)).string();
        const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
        if (fd < 0)
            throw Error(ErrorKind::OutputFailed,
                        "no temporary file can be made: " + std::string(std::strerror(errno)));
        ::close(fd);
        path_ = pattern;
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

struct Label::Impl {
    std::filesystem::path path;
    std::unique_ptr<bw::host::LabelFile> label;
    std::vector<Change> changes;

    // Makes every change again, in order, on `fresh`, the same file read again.
    void replay(bw::host::LabelFile& fresh) const {
        if (fresh.controlCount() != label->controlCount())
            throw Error(ErrorKind::BadLabelFile,
                        path.string() + " changed on disk: it no longer has the controls it had "
                                        "when it was loaded");
        for (const Change& c : changes) {
            bw::Object& object = fresh.object(c.index);
            if (c.call) {
                std::vector<bw::Variant> args = c.args;
                object.callMethod(c.member, args);
            } else {
                object.setProperty(c.member, c.args.at(0));
            }
        }
    }
};

Label::Label(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->path = file;
    try {
        impl_->label = std::make_unique<bw::host::LabelFile>(file);
    } catch (...) {
        ErrorTranslation::rethrow();
    }
}

Label::~Label() = default;
Label::Label(Label&&) noexcept = default;
Label& Label::operator=(Label&&) noexcept = default;

const std::filesystem::path& Label::path() const {
    return impl_->path;
}

std::vector<std::string> Label::warnings() const {
    return impl_->label->warnings();
}

std::vector<std::string> Label::controlNames() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < impl_->label->controlCount(); ++i)
        names.push_back(impl_->label->name(i));
    return names;
}

Control Label::control(std::string_view name) {
    bw::host::LabelFile& label = *impl_->label;
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        if (!bw::iequals(label.name(i), name)) continue;
        auto impl = std::make_unique<Control::Impl>();
        impl->object = &label.object(i);
        impl->record = [changes = &impl_->changes, i](bool call, const std::string& member,
                                                      const std::vector<bw::Variant>& args) {
            changes->push_back({i, call, member, args});
        };
        return Control(std::move(impl));
    }
    throw Error(ErrorKind::Usage,
                impl_->path.string() + " has no control \"" + std::string(name) + "\"");
}

std::string Label::print(const PrintOptions& options) {
    bw::host::PrintOptions print;
    print.file = impl_->path;
    print.quantity = options.quantity;
    print.quantityGiven = true;
    print.printer = options.printer;
    print.output = options.output;
    print.quiet = true;
    print.prepare = [this](bw::host::LabelFile& fresh) { impl_->replay(fresh); };
    std::ostringstream out;
    std::ostringstream err;
    try {
        bw::host::PrintCommand::run(print, out, err);
    } catch (...) {
        ErrorTranslation::rethrow();
    }
    std::string line = out.str();
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

std::vector<std::uint8_t> Label::preview(int dpi) {
    const TemporaryFile png(".png");
    bw::host::PreviewOptions preview;
    preview.file = impl_->path;
    preview.output = png.path();
    preview.dpi = dpi;
    preview.prepare = [this](bw::host::LabelFile& fresh) { impl_->replay(fresh); };
    std::ostringstream out;
    try {
        bw::host::PreviewCommand::run(preview, out);
    } catch (...) {
        ErrorTranslation::rethrow();
    }
    std::ifstream in(png.path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CheckReport Label::check(const std::optional<std::string>& printer, bool strict) {
    bw::host::CheckOptions check;
    check.file = impl_->path;
    check.printer = printer;
    check.strict = strict;
    check.prepare = [this](bw::host::LabelFile& fresh) { impl_->replay(fresh); };
    std::ostringstream out;
    CheckReport report;
    try {
        report.passed = bw::host::CheckCommand::run(check, out) == bw::host::ExitCode::Ok;
    } catch (...) {
        ErrorTranslation::rethrow();
    }
    report.text = out.str();
    return report;
}

} // namespace bwctrls
