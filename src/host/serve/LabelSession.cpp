#include "host/serve/LabelSession.h"

#include "barcodes/elements/BarcodeElement.h"
#include "framework/base/CaseFold.h"
#include "framework/base/Rounding.h"
#include "framework/base/StrictJson.h"
#include "framework/component/PropertyBag.h"
#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterCatalog.h"
#include "host/CommandError.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/LabelPicture.h"
#include "host/commands/PreviewCommand.h"
#include "host/commands/PrintCommand.h"
#include "host/commands/RulerCommand.h"
#include "host/labelfile/AtomicFile.h"
#include "host/labelfile/DocumentMerge.h"
#include "host/labelfile/JsonNode.h"
#include "host/labelfile/LabelFileError.h"
#include "host/labelfile/LabelFileLock.h"
#include "host/labelfile/LabelFileReader.h"
#include "host/labelfile/MemberValues.h"
#include "host/labelfile/PageSetUp.h"
#include "host/labelfile/StockCatalogue.h"
#include "host/merge/CsvReader.h"
#include "host/merge/DataRows.h"
#include "host/merge/MergeOptions.h"
#include "host/serve/RequestError.h"
#include "library/PropertyGuide.h"
#include "nutrition/rules/Nutrients.h"
#include "text/AutoText.h"

#include <algorithm>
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
// A picture the library wrote, read back whole.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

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
    // A file that is not there yet, or empty, is a new label: the first save writes it.
    std::optional<std::string> text = LabelFileReader::readIfPresent(file_);
    if (!text || blank(*text)) {
        loaded_ = load(newLabelText());
        diskText_ = text.value_or("");
        unsaved_ = true;
        return;
    }
    loaded_ = load(*text);
    diskText_ = std::move(*text);
}

std::string LabelSession::newLabelText() {
    // One label of 100 x 50 mm on A4, 10 mm in, on the built-in PDF printer: a start that
    // prints as it is, for a stock or the sheet's figures to replace.
    const Json document{{"format", LabelFile::formatName},
                        {"version", LabelFile::formatVersion},
                        {"page",
                         {{"printer", "PDF"},
                          {"across", 1},
                          {"down", 1},
                          {"firstTop", 10},
                          {"firstLeft", 10},
                          {"hPitch", 100},
                          {"vPitch", 50},
                          {"unit", 6},
                          {"orientation", 1},
                          {"paper", 1},
                          {"labelWidth", 100},
                          {"labelHeight", 50}}},
                        {"controls", Json::array()}};
    return document.dump(2) + "\n";
}

LabelSession::~LabelSession() = default;

std::unique_ptr<LabelSession::Loaded> LabelSession::load(const std::string& text) const {
    auto loaded = std::make_unique<Loaded>();
    // Fields that data fills are shown or held as written: the page edits the template.
    loaded->label = std::make_unique<LabelFile>(std::string_view(text), file_, currentHost(),
                                                FieldMode::Design);
    // Sized on the built-in printer, as smmain preview does: text measures alike everywhere.
    loaded->engine.setDesignMode(false);
    PageSetUp::apply(loaded->engine, loaded->label->page(), std::nullopt, "PDF");
    return loaded;
}

bool LabelSession::blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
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
    return Json{{"server", instance_},        {"revision", revision_},
                {"unsaved", unsaved_},        {"canUndo", !undo_.empty()},
                {"canRedo", !redo_.empty()},  {"newerOnDisk", newerOnDisk_},
                {"diskProblem", diskProblem_}};
}

LabelSession::Json LabelSession::summary() const {
    LabelFile& label = *loaded_->label;
    const PageGeometry& g = loaded_->engine.geometry();
    Json out = state();
    out["file"] = file_.string();
    out["label"] = {{"width", g.recordingWindow.right}, {"height", g.recordingWindow.bottom}};
    out["page"] = parseStrictJson(label.text())["page"];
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
    const std::optional<PropertyGuide> guide = PropertyGuide::of(label.className(index));
    const auto factsOf = [&](const std::string& name) -> const PropertyFacts* {
        if (!guide) return nullptr;
        for (const PropertyFacts& p : guide->properties())
            if (iequals(p.name, name)) return &p;
        return nullptr;
    };
    Json list = Json::array();
    for (const MemberInfo& m : object.members()) {
        if (m.kind != MemberKind::Property || runTimeProperty(m.name)) continue;
        // Run-time values and those only the engine sets are no one's to edit.
        const PropertyFacts* facts = factsOf(m.name);
        if (facts && facts->internal) continue;
        Json value = nullptr;
        if (m.readable) {
            try {
                value = jsonOf(object.getProperty(m.name));
            } catch (const std::exception&) {
                // A property that cannot be read now shows no value.
            }
        }
        Json entry{{"name", m.name},
                   {"type", typeText(m.type)},
                   {"default", jsonOf(m.defaultValue)},
                   {"value", std::move(value)},
                   {"readable", m.readable},
                   {"writable", m.writable}};
        if (facts) {
            entry["unit"] = unitName(facts->unit);
            entry["description"] = facts->description;
            if (facts->fileDefault) entry["default"] = jsonOf(*facts->fileDefault);
            Json values = Json::array();
            for (const NamedValue& v : facts->values)
                values.push_back({{"name", v.name}, {"value", v.value}});
            entry["values"] = std::move(values);
        }
        list.push_back(std::move(entry));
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
    // A property the element's bag does not keep is saved under "set", as the host sets it.
    PropertyBag kept;
    target.WriteProperties(kept);
    const bool isText = iequals(member->name, "Text");
    if (!kept.wasWritten(member->name) && !isText) {
        Variant now = given.convertTo(member->type).valueOr(given);
        if (member->readable) now = object.getProperty(member->name);
        label.recordSet(index, member->name, jsonOf(now));
    }
    label.releaseHeld(index, member->name); // the page's value replaces a field held as written
    label.capture(index);
    // Text is written once: in the bag's key ("text", an EAN's "code") when loading that
    // gives the same text back, else under "set" with the counter tokens and prefixes the
    // bag's display text loses. Held in both, a later edit of one would be overruled by the
    // other.
    if (isText) {
        label.eraseSet(index, member->name);
        if (!bagKeepsText(index)) label.recordSet(index, member->name, label.savedText(index));
    }
    if (const std::string problem = loadProblem(index); !problem.empty()) throw refuse(problem);
    remember(documentBefore);
    changed(index);
}

std::int32_t LabelSession::snapTwips(double twips) {
    const double tenthsOfMm = roundHalfEven(twips * 254.0 / 1440.0);
    const std::optional<std::int32_t> snapped = toInt32(tenthsOfMm * 1440.0 / 254.0);
    if (!snapped) throw RequestError(422, "a position or size out of range");
    return *snapped;
}

std::int32_t LabelSession::wholeTwips(double twips) {
    const std::optional<std::int32_t> whole = toInt32(roundHalfEven(twips));
    if (!whole) throw RequestError(422, "a position or size out of range");
    return *whole;
}

void LabelSession::place(std::size_t index, double left, double top, std::optional<double> width,
                         std::optional<double> height, bool exact) {
    const auto twips = [exact](double value) {
        return exact ? wholeTwips(value) : snapTwips(value);
    };
    const Element& target = element(index);
    Object& object = loaded_->label->object(index);
    std::string documentBefore = loaded_->label->text();
    const std::int32_t before[] = {target.PLeft(), target.PTop(), target.PWidth(),
                                   target.PHeight()};
    const auto putBack = [&] {
        object.setProperty("PLeft", Variant(before[0]));
        object.setProperty("PTop", Variant(before[1]));
        object.setProperty("PWidth", Variant(before[2]));
        object.setProperty("PHeight", Variant(before[3]));
    };
    try {
        object.setProperty("PLeft", Variant(twips(left)));
        object.setProperty("PTop", Variant(twips(top)));
        if (width) object.setProperty("PWidth", Variant(twips(*width)));
        if (height) object.setProperty("PHeight", Variant(twips(*height)));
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
    remember(std::move(documentBefore));
    changed(index);
}

void LabelSession::remember(std::string before) {
    undo_.push_back(std::move(before));
    if (undo_.size() > mostUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
}

void LabelSession::editControls(const std::function<void(Json& controls)>& edit) {
    editDocument([&](Json& document) {
        Json& controls = document["controls"];
        if (!controls.is_array()) controls = Json::array();
        edit(controls);
    });
}

void LabelSession::editDocument(const std::function<void(Json& document)>& edit) {
    std::string before = loaded_->label->text();
    Json document = parseStrictJson(before);
    edit(document);
    std::unique_ptr<Loaded> next;
    try {
        next = load(document.dump(2) + "\n");
    } catch (const std::runtime_error& e) { // LabelFileError, CommandError
        throw RequestError(422, e.what());
    }
    loaded_ = std::move(next);
    remember(std::move(before));
    unsaved_ = true;
    ++revision_;
}

std::string LabelSession::freeName(const std::string& className) const {
    const LabelFile& label = *loaded_->label;
    for (std::size_t n = 1;; ++n) {
        std::string name = className + std::to_string(n);
        bool taken = false;
        for (std::size_t i = 0; i < label.controlCount() && !taken; ++i)
            taken = iequals(label.name(i), name);
        if (!taken) return name;
    }
}

std::size_t LabelSession::add(const std::string& className, std::optional<double> left,
                              std::optional<double> top) {
    const std::optional<PropertyGuide> guide = PropertyGuide::of(className);
    const std::vector<std::string> elements = PropertyGuide::elementClasses();
    if (!guide || std::find(elements.begin(), elements.end(), guide->className()) == elements.end())
        throw RequestError(422, "\"" + className + "\" is no element a label holds");
    // A size the class can show something useful in: a line of text, a symbol, a panel.
    const std::string& name = guide->className();
    std::int32_t width = 2268, height = 454; // 40 x 8 mm
    if (name == "EANCode" || name == "ITFCode" || name == "EanCode128") {
        width = 2268;
        height = 1134;
    } else if (name == "GS1Code2D" || name == "HMark") {
        width = height = 1134;
    } else if (name == "NutriBox" || name == "RDI" || name == "USNF") {
        width = 3402;
        height = 2835;
    }
    const std::size_t index = loaded_->label->controlCount();
    if (!left || !top) {
        const auto [freeLeft, freeTop] = freeSpot(width, height);
        left = freeLeft;
        top = freeTop;
    }
    Json control{{"name", freeName(name)},
                 {"class", name},
                 {"properties",
                  {{"PLeft", snapTwips(*left)},
                   {"PTop", snapTwips(*top)},
                   {"PWidth", width},
                   {"PHeight", height}}}};
    editControls([&](Json& controls) { controls.push_back(std::move(control)); });
    return index;
}

std::pair<double, double> LabelSession::freeSpot(std::int32_t width, std::int32_t height) const {
    LabelFile& label = *loaded_->label;
    const RECT& window = loaded_->engine.geometry().recordingWindow;
    const auto freeAt = [&](std::int32_t x, std::int32_t y) {
        for (std::size_t i = 0; i < label.controlCount(); ++i) {
            const Element& e = label.element(i);
            if (x < e.PLeft() + e.PWidth() && e.PLeft() < x + width && y < e.PTop() + e.PHeight() &&
                e.PTop() < y + height)
                return false;
        }
        return true;
    };
    // Row by row in 1 mm steps, inside the label.
    constexpr std::int32_t step = 57;
    for (std::int32_t y = 57; y + height <= window.bottom; y += step)
        for (std::int32_t x = 57; x + width <= window.right; x += step)
            if (freeAt(x, y)) return {x, y};
    return {113, 113}; // the label is full: over the others, 2 mm in
}

std::size_t LabelSession::duplicate(std::size_t index) {
    element(index);
    const std::string name = freeName(loaded_->label->className(index));
    editControls([&](Json& controls) {
        Json copy = controls.at(index);
        copy["name"] = name;
        Json& properties = copy["properties"];
        if (!properties.is_object()) properties = Json::object();
        constexpr std::int32_t twoMm = 113;
        for (const char* key : {"PLeft", "PTop"}) {
            std::int32_t at = 0;
            for (const auto& [k, v] : properties.items())
                if (iequals(k, key) && v.is_number_integer()) at = v.get<std::int32_t>();
            properties[key] = at + twoMm;
        }
        controls.push_back(std::move(copy));
    });
    return loaded_->label->controlCount() - 1;
}

void LabelSession::rename(std::size_t index, const std::string& name) {
    element(index);
    if (name.empty()) throw RequestError(422, "an element needs a name");
    const LabelFile& label = *loaded_->label;
    for (std::size_t i = 0; i < label.controlCount(); ++i)
        if (i != index && label.name(i) == name)
            throw RequestError(422, "another element is named \"" + name + "\" already");
    if (label.name(index) == name) return;
    editControls([&](Json& controls) { controls.at(index)["name"] = name; });
}

void LabelSession::remove(std::size_t index) {
    element(index);
    editControls([&](Json& controls) { controls.erase(index); });
}

void LabelSession::reorder(std::size_t index, std::size_t to) {
    element(index);
    if (to >= loaded_->label->controlCount())
        throw RequestError(422, "the label has " + std::to_string(loaded_->label->controlCount()) +
                                    " elements; place it from 0 to " +
                                    std::to_string(loaded_->label->controlCount() - 1));
    if (to == index) return;
    editControls([&](Json& controls) {
        Json moving = controls.at(index);
        controls.erase(index);
        controls.insert(controls.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    });
}

namespace {

bool takesNutrients(const std::string& className) {
    return className == "NutriBox" || className == "RDI" || className == "USNF";
}

constexpr std::string_view setNutrientsMethod = "SetNutrients";

bool isSetNutrients(const LabelSession::Json& call) {
    return call.is_object() && call.value("method", std::string()) == setNutrientsMethod;
}

} // namespace

LabelSession::Json LabelSession::nutrients(std::size_t index) {
    element(index);
    const std::string& className = loaded_->label->className(index);
    if (!takesNutrients(className))
        throw RequestError(422, className + " takes no nutrient values");
    Json keys = Json::array();
    for (const Nutrients::Key& k : Nutrients::keys())
        keys.push_back({{"name", k.name}, {"unit", k.unit}});
    Json values = Json::object();
    const Json document = parseStrictJson(loaded_->label->text());
    const Json& control = document["controls"][index];
    if (const auto calls = control.find("calls"); calls != control.end() && calls->is_array())
        for (const Json& call : *calls)
            if (isSetNutrients(call) && call.contains("args") && call["args"].is_array() &&
                !call["args"].empty() && call["args"][0].is_string()) {
                try {
                    values = parseStrictJson(call["args"][0].get<std::string>());
                } catch (const StrictJsonError&) {
                    values = Json::object(); // the loader refuses such a file: cannot be here
                }
            }
    return Json{{"index", index}, {"class", className}, {"keys", keys}, {"values", values}};
}

void LabelSession::setNutrients(std::size_t index, const Json& values) {
    element(index);
    if (!takesNutrients(loaded_->label->className(index)))
        throw RequestError(422, loaded_->label->className(index) + " takes no nutrient values");
    if (!values.is_object()) throw RequestError(400, "values is a JSON object");
    const Json call{{"method", setNutrientsMethod}, {"args", Json::array({values.dump()})}};
    editControls([&](Json& controls) {
        Json& calls = controls.at(index)["calls"];
        if (!calls.is_array()) calls = Json::array();
        // In place of the panel's call, so later calls still come after it.
        for (Json& existing : calls)
            if (isSetNutrients(existing)) {
                existing = call;
                return;
            }
        calls.push_back(call);
    });
}

void LabelSession::goTo(std::vector<std::string>& from, std::vector<std::string>& to) {
    std::unique_ptr<Loaded> next;
    try {
        next = load(from.back());
    } catch (const std::runtime_error& e) {
        throw RequestError(422, e.what());
    }
    to.push_back(loaded_->label->text());
    from.pop_back();
    loaded_ = std::move(next);
    unsaved_ = parseStrictJson(loaded_->label->text()) != parseStrictJson(diskText_);
    ++revision_;
}

void LabelSession::undo() {
    if (undo_.empty()) throw RequestError(409, "nothing to undo");
    goTo(undo_, redo_);
}

void LabelSession::redo() {
    if (redo_.empty()) throw RequestError(409, "nothing to redo");
    goTo(redo_, undo_);
}

bool LabelSession::bagKeepsText(std::size_t index) const {
    LabelFile& label = *loaded_->label;
    // A text element keeps its display text: enough when the text has no counter tokens or
    // prefixes that the display text loses.
    if (const auto* text = dynamic_cast<const AutoText*>(&label.element(index)))
        return text->prefixedText() == text->displayText();
    try {
        const LabelFile probe(std::string_view(label.text()), file_, currentHost(),
                              FieldMode::Design);
        return probe.savedText(index) == label.savedText(index);
    } catch (const LabelFileError&) {
        return false;
    }
}

std::string LabelSession::loadProblem(std::size_t index) const {
    try {
        const LabelFile probe(std::string_view(loaded_->label->textWithCapture(index)), file_,
                              currentHost(), FieldMode::Design);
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
    // With a row of product data chosen, the label as that row fills it.
    const std::unique_ptr<LabelFile> filled =
        dataFile_.empty() || dataRow_ == 0 ? nullptr : filledLabel();
    try {
        LabelPicture::write(filled ? *filled : *loaded_->label,
                            loaded_->engine.geometry().recordingWindow, dpi, png);
    } catch (const CommandError& e) {
        throw RequestError(500, e.what());
    }
    return readBytes(png);
}

std::string LabelSession::ruler(bool across, double length, int width, int height) {
    RulerOptions options;
    options.axis = across ? "h" : "v";
    options.length = length;
    options.width = width;
    options.height = height;
    options.output = workFolder_ / "ruler.png";
    std::ostringstream said;
    try {
        RulerCommand::run(options, said);
    } catch (const CommandError& e) {
        throw RequestError(e.code() == ExitCode::Usage ? 400 : 500, e.what());
    }
    return readBytes(options.output);
}

namespace {

bool dataFileName(const std::filesystem::path& name) {
    std::string ending = name.extension().string();
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".csv" || ending == ".tsv" || ending == ".txt";
}

// The delimiter of a data file: tab for .tsv, else whichever of , ; tab | its header holds most.
char delimiterOf(const std::filesystem::path& file) {
    if (file.extension() == ".tsv") return '\t';
    std::ifstream in(file, std::ios::binary);
    std::string header;
    std::getline(in, header);
    char best = ',';
    std::ptrdiff_t most = 0;
    for (const char c : {',', ';', '\t', '|'})
        if (const auto n = std::count(header.begin(), header.end(), c); n > most) {
            most = n;
            best = c;
        }
    return best;
}

} // namespace

std::filesystem::path LabelSession::dataPath(const std::string& name) const {
    const std::filesystem::path plain(name);
    const std::filesystem::path path = file_.parent_path() / plain;
    std::error_code ec;
    // A name only, of a regular file beside the label: no path reaches elsewhere, and no
    // pipe or device is ever opened.
    if (name.empty() || plain.has_parent_path() || name == "." || name == ".." ||
        !dataFileName(plain) ||
        !std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
        throw RequestError(422, "\"" + name +
                                    "\" is not a data file (.csv, .tsv, .txt) in the "
                                    "label's folder");
    return path;
}

LabelSession::Json LabelSession::data() const {
    Json files = Json::array();
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path(), ec))
        if (entry.is_regular_file(ec) && dataFileName(entry.path().filename()))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) files.push_back(n);
    Json out{{"files", std::move(files)}, {"file", dataFile_}, {"row", dataRow_}};
    if (dataFile_.empty()) return out;
    try {
        std::ifstream in(dataPath(dataFile_), std::ios::binary);
        CsvReader reader(in, delimiterOf(dataPath(dataFile_)));
        out["columns"] = reader.header();
        CsvRow row;
        std::uint64_t rows = 0;
        while (rows < mostRowsCounted && reader.next(row)) {
            ++rows;
            if (row.number == dataRow_) out["values"] = row.fields;
        }
        out["rows"] = rows;
    } catch (const std::exception& e) {
        out["problem"] = e.what();
    }
    return out;
}

void LabelSession::previewData(const std::string& file, std::uint64_t row) {
    if (file.empty()) {
        dataFile_.clear();
        dataRow_ = 0;
        ++revision_;
        return;
    }
    dataPath(file);
    const std::string fileBefore = std::exchange(dataFile_, file);
    const std::uint64_t rowBefore = std::exchange(dataRow_, row);
    try {
        if (row != 0) filledLabel(); // the row must be there and its values must fit
    } catch (...) {
        dataFile_ = fileBefore;
        dataRow_ = rowBefore;
        throw;
    }
    ++revision_;
}

std::unique_ptr<LabelFile> LabelSession::filledLabel() const {
    const std::filesystem::path path = dataPath(dataFile_);
    try {
        auto filled = std::make_unique<LabelFile>(std::string_view(loaded_->label->text()), file_,
                                                  currentHost(), FieldMode::FromData);
        MergeOptions options;
        options.data = path.string();
        options.delimiter = delimiterOf(path);
        options.row = dataRow_;
        DataRows::applyRow(*filled, options);
        return filled;
    } catch (const std::runtime_error& e) { // CommandError, LabelFileError
        throw RequestError(422, e.what());
    }
}

LabelSession::Json LabelSession::stocks() const {
    Json list = Json::array();
    for (const Stock& stock : StockCatalogue::builtIn().stocks())
        list.push_back(
            {{"name", stock.name}, {"paper", stock.paper}, {"geometry", stock.geometry()}});
    return Json{{"stocks", std::move(list)}, {"stock", loaded_->label->page().stock}};
}

void LabelSession::setPage(const std::string& key, const Json& value) {
    static constexpr std::string_view keys[] = {
        "printer",   "stock",      "across",      "down",       "firstTop",
        "firstLeft", "hPitch",     "vPitch",      "unit",       "orientation",
        "paper",     "labelWidth", "labelHeight", "paperWidth", "paperHeight"};
    if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
        throw RequestError(422, "the page has no setting \"" + key + "\"");
    editDocument([&](Json& document) {
        Json& page = document["page"];
        if (!page.is_object()) page = Json::object();
        if (value.is_null())
            page.erase(key);
        else
            page[key] = value;
    });
}

void LabelSession::useStock(const std::string& name) {
    const Stock* stock = StockCatalogue::builtIn().find(name);
    if (!stock) throw RequestError(422, "no stock is named \"" + name + "\"");
    editDocument([&](Json& document) {
        Json& page = document["page"];
        if (!page.is_object()) page = Json::object();
        // The stock gives these; a figure left in the page would win over it.
        for (const char* key : {"across", "down", "firstTop", "firstLeft", "hPitch", "vPitch",
                                "unit", "paper", "labelWidth", "paperWidth", "paperHeight"})
            page.erase(key);
        // A continuous roll takes the label's length from the page.
        if (!stock->continuous()) page.erase("labelHeight");
        page["stock"] = stock->name;
    });
}

LabelSession::Json LabelSession::printers() {
    const PrinterCatalog catalog = PrinterCatalog::load();
    Json list = Json::array();
    for (const PrinterProfile& p : catalog.printers())
        list.push_back({{"name", p.name}, {"format", p.format}, {"dpi", p.dpiX}});
    return Json{{"printers", std::move(list)},
                {"current", CurrentPrinter::instance().profile().name}};
}

void LabelSession::print(const std::string& printer, int quantity, const std::string& rows) {
    if (unsaved_)
        throw RequestError(409, "save first: a run prints the label file as saved, and this "
                                "page holds changes that are not");
    if (job_ && job_->running())
        throw RequestError(409, "a run started here is still printing; wait for its end");
    std::vector<std::string> args{"print", file_.string(), "-n", std::to_string(quantity),
                                  "--quiet"};
    if (!printer.empty()) {
        args.emplace_back("--printer");
        args.push_back(printer);
    }
    if (!dataFile_.empty()) {
        args.emplace_back("--data");
        args.push_back(dataPath(dataFile_).string());
        args.emplace_back("--delimiter");
        const char delimiter = delimiterOf(dataPath(dataFile_));
        args.emplace_back(delimiter == '\t' ? "tab" : std::string(1, delimiter));
        if (!rows.empty()) {
            args.emplace_back("--rows");
            args.push_back(rows);
        }
    } else if (!rows.empty()) {
        throw RequestError(422, "rows are those of a data file: choose one under the label first");
    }
    // A printer that writes a file writes it beside the label, named after it.
    const std::string name = printer.empty() ? loaded_->label->page().printer : printer;
    if (const auto profile = PrinterCatalog::load().find(name);
        profile && !profile->printsToQueue()) {
        std::filesystem::path output = file_;
        output.replace_extension(PrintCommand::outputExtension(*profile));
        args.emplace_back("-o");
        args.push_back(output.string());
    }
    job_.reset(); // the last run's log is read no more
    try {
        job_ = std::make_unique<PrintJob>(args, workFolder_ / "print.log");
    } catch (const std::system_error& e) {
        throw RequestError(500, e.what());
    }
}

LabelSession::Json LabelSession::printing() {
    if (!job_) return Json{{"running", false}, {"exitCode", nullptr}, {"output", ""}};
    const bool running = job_->running();
    return Json{{"running", running},
                {"exitCode", running ? Json() : Json(job_->exitCode())},
                {"output", job_->output()}};
}

std::unique_ptr<PrintJob> LabelSession::releaseRunningJob() {
    if (job_ && job_->running()) return std::move(job_);
    return nullptr;
}

LabelSession::SaveResult LabelSession::save(bool overNewer) {
    std::optional<std::string> disk = diskForSave();
    if (!disk || blank(*disk)) return saveWhole(); // made anew, or a new label's first save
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
        if (!disk || blank(*disk)) return saveWhole();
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
    undo_.clear();
    redo_.clear();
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
