#include "host/serve/LabelSession.h"

#include "barcodes/elements/BarcodeElement.h"
#include "framework/base/CaseFold.h"
#include "framework/base/Rounding.h"
#include "framework/base/StrictJson.h"
#include "framework/component/PropertyBag.h"
#include "host/CommandError.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/LabelPicture.h"
#include "host/commands/PreviewCommand.h"
#include "host/labelfile/AtomicFile.h"
#include "host/labelfile/DocumentMerge.h"
#include "host/labelfile/JsonNode.h"
#include "host/labelfile/LabelFileError.h"
#include "host/labelfile/LabelFileLock.h"
#include "host/labelfile/LabelFileReader.h"
#include "host/labelfile/MemberValues.h"
#include "host/labelfile/PageSetUp.h"
#include "host/serve/RequestError.h"

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace bw::host {

// A label as loaded, with the engine that sizes it and places its slots on the sheet.
struct LabelSession::Loaded {
    std::unique_ptr<LabelFile> label;
    LabelPrinter engine;
};

namespace {

// A value as a label file holds it; null for none (and for object references).
LabelSession::Json jsonOf(const Variant& value) {
    if (value.isEmpty() || value.type() == VariantType::Object) return nullptr;
    PropertyBag bag;
    bag.set("v", value);
    const nlohmann::ordered_json bagJson = bag.toJson();
    const auto it = bagJson.find("v");
    return it == bagJson.end() ? LabelSession::Json(nullptr) : LabelSession::Json(*it);
}

// Properties the element's host sets while it runs (its design mode, the printer context, the
// selection, the redrawing): not part of a label, so the page neither shows nor saves them.
bool runTimeProperty(std::string_view name) {
    for (const std::string_view p :
         {"designmode", "CurrentPrinterHdc", "IsSelected", "AutoRefresh"})
        if (iequals(name, p)) return true;
    return false;
}

std::string typeText(VariantType type) {
    return type == VariantType::Empty ? "Variant" : std::string(typeName(type));
}

} // namespace

LabelSession::LabelSession(std::filesystem::path file, std::filesystem::path workFolder)
    : file_(std::move(file)), workFolder_(std::move(workFolder)), instance_([] {
          // Tells the page a server started again on the same port from the one it loaded from.
          std::random_device random;
          return std::to_string(random()) + std::to_string(random());
      }()) {
    std::string text = LabelFileReader::read(file_);
    loaded_ = load(text);
    diskText_ = std::move(text);
}

LabelSession::~LabelSession() = default;

std::unique_ptr<LabelSession::Loaded> LabelSession::load(const std::string& text) const {
    auto loaded = std::make_unique<Loaded>();
    loaded->label = std::make_unique<LabelFile>(std::string_view(text), file_);
    // Sized on the built-in printer, as smmain preview does: text measures alike everywhere.
    loaded->engine.setDesignMode(false);
    PageSetUp::apply(loaded->engine, loaded->label->page(), std::nullopt, "PDF");
    return loaded;
}

std::optional<std::string> LabelSession::readDisk() const {
    return LabelFileReader::readIfPresent(file_);
}

Element& LabelSession::element(std::size_t index) {
    if (index >= loaded_->label->controlCount())
        throw RequestError(404, "the label has no control " + std::to_string(index));
    return loaded_->label->element(index);
}

void LabelSession::changed(std::size_t index) {
    loaded_->label->capture(index);
    unsaved_ = true;
    ++revision_;
}

LabelSession::Json LabelSession::state() const {
    return Json{{"server", instance_},
                {"revision", revision_},
                {"unsaved", unsaved_},
                {"newerOnDisk", newerOnDisk_},
                {"diskProblem", diskProblem_}};
}

LabelSession::Json LabelSession::summary() const {
    LabelFile& label = *loaded_->label;
    const PageGeometry& g = loaded_->engine.geometry();
    Json out = state();
    out["file"] = file_.string();
    out["label"] = {{"width", g.recordingWindow.right}, {"height", g.recordingWindow.bottom}};
    out["sheet"] = {{"width", g.PageWidthTwips}, {"height", g.PageHeightTwips},
                    {"across", g.LabelsAcross},  {"down", g.LabelsDown},
                    {"firstLeft", g.FirstLeft},  {"firstTop", g.FirstTop},
                    {"pitchX", g.PitchX},        {"pitchY", g.PitchY}};
    Json elements = Json::array();
    for (std::size_t i = 0; i < label.controlCount(); ++i) {
        const Element& e = label.element(i);
        elements.push_back({{"index", i},
                            {"name", label.name(i)},
                            {"class", label.className(i)},
                            {"tag", label.tag(i)},
                            {"left", e.PLeft()},
                            {"top", e.PTop()},
                            {"width", e.PWidth()},
                            {"height", e.PHeight()}});
    }
    const Json& found = findings();
    for (Json& e : elements)
        if (const auto f = found.find(e["name"].get<std::string>()); f != found.end())
            e["findings"] = *f;
    out["elements"] = std::move(elements);
    if (const auto f = found.find("label"); f != found.end()) out["findings"] = *f;
    return out;
}

const LabelSession::Json& LabelSession::findings() const {
    if (findingsRevision_ == revision_) return findings_;
    findingsRevision_ = revision_;
    findings_ = Json::object();
    // The check reads a label file: the label as the page has it now goes to one.
    LabelFile& label = *loaded_->label;
    const std::filesystem::path copy = workFolder_ / "check.json";
    std::ostringstream report;
    try {
        AtomicFile::write(copy, label.text());
        CheckOptions options;
        options.file = copy;
        CheckCommand::run(options, report);
    } catch (const CommandError& e) {
        // smmain check refuses the label (and so would print): the page says the same, about
        // the file it edits rather than the copy.
        std::string text = e.what();
        for (std::size_t at = 0; (at = text.find(copy.string(), at)) != std::string::npos;) {
            text.replace(at, copy.string().size(), file_.string());
            at += file_.string().size();
        }
        findings_["label"].push_back({{"verdict", "FAIL"}, {"text", text}});
    } catch (const std::exception& e) {
        findings_["label"].push_back(
            {{"verdict", "WARN"}, {"text", std::string("not checked: ") + e.what()}});
    }
    // The check set up the file's printer; pictures here are drawn as on the built-in one.
    try {
        PageSetUp::apply(loaded_->engine, label.page(), std::nullopt, "PDF");
    } catch (const CommandError&) {
    }
    // The sheet's findings ("page": a stock the page contradicts) are the label's too.
    static const std::regex line(R"re(^(OK|WARN|FAIL) +(?:"([^"]*)"|(label|page)): (.*)$)re");
    std::istringstream lines(report.str());
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) continue;
        const std::string who = m[2].matched ? m[2].str() : "label";
        findings_[who].push_back({{"verdict", m[1].str()}, {"text", m[4].str()}});
    }
    return findings_;
}

LabelSession::Json LabelSession::properties(std::size_t index) {
    element(index);
    LabelFile& label = *loaded_->label;
    Object& object = label.object(index);
    Json list = Json::array();
    for (const MemberInfo& m : object.members()) {
        if (m.kind != MemberKind::Property || runTimeProperty(m.name)) continue;
        Json value = nullptr;
        if (m.readable) {
            try {
                value = jsonOf(object.getProperty(m.name));
            } catch (const std::exception&) {
                // A property that cannot be read now shows no value.
            }
        }
        list.push_back({{"name", m.name},
                        {"type", typeText(m.type)},
                        {"default", jsonOf(m.defaultValue)},
                        {"value", std::move(value)},
                        {"readable", m.readable},
                        {"writable", m.writable}});
    }
    return Json{{"index", index},
                {"name", label.name(index)},
                {"class", label.className(index)},
                {"properties", std::move(list)}};
}

void LabelSession::setProperty(std::size_t index, std::string_view name, const Json& value) {
    Element& target = element(index);
    LabelFile& label = *loaded_->label;
    Object& object = label.object(index);
    const std::vector<MemberInfo> members = object.members();
    const MemberInfo* member = findProperty(members, name);
    if (!member)
        throw RequestError(404, label.className(index) + " has no property \"" + std::string(name) +
                                    "\"");
    if (runTimeProperty(member->name))
        throw RequestError(422, member->name + " is set by the program the label runs in, not "
                                               "kept in a label file");
    if (!member->writable) throw RequestError(422, member->name + " is read-only");

    Variant given;
    try {
        given = memberValue(JsonNode(value, "$", file_), VariantType::Empty);
    } catch (const LabelFileError&) {
        throw RequestError(422, "a value is a number, true or false, a string or a font object");
    }
    // A refused change is undone by loading the label from its document as it was, which
    // holds every change made so far: a setter cannot always undo what it did.
    const std::string documentBefore = label.text();
    const auto refuse = [&](const std::string& problem) {
        loaded_ = load(documentBefore);
        return RequestError(422, problem);
    };
    try {
        object.setProperty(member->name, given);
    } catch (const std::exception& e) {
        throw refuse(e.what());
    }
    // A barcode that no longer encodes would make a file that no longer loads or prints.
    if (const auto* barcode = dynamic_cast<const BarcodeElement*>(&target);
        barcode && barcode->CodeStatus() != 0)
        throw refuse(barcode->codeError() + " (CodeStatus " +
                     std::to_string(barcode->CodeStatus()) + ")");
    // A property the element's bag does not keep is saved under "set", as the host sets it;
    // so is Text, whose tokens and prefixes the bag's display text does not keep.
    PropertyBag kept;
    target.WriteProperties(kept);
    if (!kept.wasWritten(member->name) || iequals(member->name, "Text")) {
        Variant now = given.convertTo(member->type).valueOr(given);
        if (member->readable) now = object.getProperty(member->name);
        label.recordSet(index, member->name, jsonOf(now));
    }
    label.capture(index); // Text goes into "set" with its tokens and prefixes
    if (const std::string problem = loadProblem(index); !problem.empty()) throw refuse(problem);
    changed(index);
}

std::int32_t LabelSession::snapTwips(double twips) {
    const double tenthsOfMm = roundHalfEven(twips * 254.0 / 1440.0);
    const std::optional<std::int32_t> snapped = toInt32(tenthsOfMm * 1440.0 / 254.0);
    if (!snapped) throw RequestError(422, "a position or size out of range");
    return *snapped;
}

void LabelSession::place(std::size_t index, double left, double top, std::optional<double> width,
                         std::optional<double> height) {
    const Element& target = element(index);
    Object& object = loaded_->label->object(index);
    const std::int32_t before[] = {target.PLeft(), target.PTop(), target.PWidth(),
                                   target.PHeight()};
    const auto putBack = [&] {
        object.setProperty("PLeft", Variant(before[0]));
        object.setProperty("PTop", Variant(before[1]));
        object.setProperty("PWidth", Variant(before[2]));
        object.setProperty("PHeight", Variant(before[3]));
    };
    try {
        object.setProperty("PLeft", Variant(snapTwips(left)));
        object.setProperty("PTop", Variant(snapTwips(top)));
        if (width) object.setProperty("PWidth", Variant(snapTwips(*width)));
        if (height) object.setProperty("PHeight", Variant(snapTwips(*height)));
    } catch (const RequestError&) {
        putBack();
        throw;
    } catch (const HostError& e) {
        putBack();
        throw RequestError(422, e.what());
    }
    if (const std::string problem = loadProblem(index); !problem.empty()) {
        putBack();
        throw RequestError(422, problem);
    }
    changed(index);
}

std::string LabelSession::loadProblem(std::size_t index) const {
    try {
        const LabelFile probe(std::string_view(loaded_->label->textWithCapture(index)), file_);
    } catch (const LabelFileError& e) {
        return e.what();
    }
    return {};
}

std::string LabelSession::picture(int dpi) {
    if (dpi < PreviewCommand::smallestDpi || dpi > largestPictureDpi)
        throw RequestError(400, "dpi must be from " + std::to_string(PreviewCommand::smallestDpi) +
                                    " to " + std::to_string(largestPictureDpi));
    // The main thread draws the picture: its size bounds how long the page's other requests
    // wait behind it.
    const RECT& window = loaded_->engine.geometry().recordingWindow;
    const double inchesWide = double(window.right - window.left) / 1440;
    const double inchesHigh = double(window.bottom - window.top) / 1440;
    if (inchesWide * dpi * inchesHigh * dpi > largestPicturePixels)
        throw RequestError(422, "a picture of this label at " + std::to_string(dpi) +
                                    " dpi would be too large to draw here; ask for fewer dpi");
    const std::filesystem::path png = workFolder_ / "label.png";
    try {
        LabelPicture::write(*loaded_->label, loaded_->engine.geometry().recordingWindow, dpi, png);
    } catch (const CommandError& e) {
        throw RequestError(500, e.what());
    }
    std::ifstream in(png, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

LabelSession::SaveResult LabelSession::save(bool overNewer) {
    std::optional<std::string> disk = diskForSave();
    if (!disk) return saveWhole();
    // Not even its owner may write it: saying so beats replacing it by a rename.
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0 &&
        ((st.st_mode & 0222) == 0 || ::access(file_.c_str(), W_OK) != 0))
        throw RequestError(422, file_.string() +
                                    " is read-only; make it writable (chmod u+w) to save here");
    try {
        // A print run holds this lock until its counters are saved; rather than stop answering
        // for the length of a run, the save is refused and can be made again after it.
        const LabelFileLock lock(file_, [&] {
            throw RequestError(423, file_.string() +
                                        " is being printed; save again when the run has ended");
        });
        // Read again under the lock: a run that just ended has saved its counters.
        disk = diskForSave();
        if (!disk) return saveWhole();
        if (!unsaved_) return {}; // nothing of the page's to save
        DocumentMerge::Json onDisk;
        try {
            onDisk = parseStrictJson(*disk);
        } catch (const StrictJsonError&) {
            if (!overNewer)
                return refuseOverNewer(
                    {{"$", std::nullopt, DocumentMerge::Json("text that does not load")}});
            return saveWhole();
        }
        // The page's own changes go into the file as it is now; everything else keeps the
        // disk's value, counters above all.
        const DocumentMerge::Result merge = DocumentMerge::merge(
            parseStrictJson(diskText_), parseStrictJson(loaded_->label->text()), onDisk, overNewer);
        if (!merge.conflicts.empty() && !overNewer) return refuseOverNewer(merge.conflicts);
        // Changed in place: the file's other lines stay as they are.
        write(DocumentMerge::patchedText(*disk, merge), *disk);
    } catch (const std::system_error& e) {
        throw RequestError(500, e.what());
    }
    return {};
}

std::optional<std::string> LabelSession::diskForSave() const {
    try {
        return readDisk();
    } catch (const LabelFileError& e) {
        throw RequestError(422, std::string("not saved: ") + e.what());
    }
}

LabelSession::SaveResult
LabelSession::refuseOverNewer(std::vector<DocumentMerge::Conflict> conflicts) {
    if (!newerOnDisk_) ++revision_;
    newerOnDisk_ = true;
    return SaveResult{false, std::move(conflicts)};
}

LabelSession::SaveResult LabelSession::saveWhole() {
    try {
        write(loaded_->label->text());
    } catch (const std::system_error& e) {
        throw RequestError(500, e.what());
    }
    return {};
}

void LabelSession::write(const std::string& text, const std::optional<std::string>& disk) {
    // What is written must load: the label goes on from what the file now holds.
    std::unique_ptr<Loaded> next;
    try {
        next = load(text);
    } catch (const std::runtime_error& e) {
        throw RequestError(422, std::string("not saved, it would not load: ") + e.what());
    }
    if (text != disk) AtomicFile::write(file_, text);
    loaded_ = std::move(next);
    diskText_ = text;
    unsaved_ = false;
    newerOnDisk_ = false;
    diskProblem_.clear();
    ++revision_;
}

void LabelSession::reload() {
    std::optional<std::string> text;
    try {
        text = readDisk();
        if (!text) throw LabelFileError(file_, "$", "cannot be read: it no longer exists");
        loaded_ = load(*text);
    } catch (const std::runtime_error& e) { // LabelFileError, CommandError (no printer)
        diskProblem_ = e.what();
        ++revision_;
        throw RequestError(422, e.what());
    }
    diskText_ = *text;
    unsaved_ = false;
    newerOnDisk_ = false;
    diskProblem_.clear();
    ++revision_;
}

void LabelSession::fileEvent() {
    std::optional<std::string> text;
    try {
        text = readDisk();
    } catch (const LabelFileError& e) {
        // Something else took the file's name (a pipe, a folder): shown, never read.
        if (diskProblem_ != e.what()) ++revision_;
        diskProblem_ = e.what();
        return;
    }
    if (!text || *text == diskText_) return; // gone for a moment, or our own save
    if (unsaved_) {
        if (!newerOnDisk_) ++revision_;
        newerOnDisk_ = true;
        return;
    }
    try {
        reload();
    } catch (const RequestError&) {
        // Shown to the page as the disk problem; the label stays as it was.
    }
}

} // namespace bw::host
