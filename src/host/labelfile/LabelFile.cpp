#include "host/labelfile/LabelFile.h"

#include "barcodes/elements/BarcodeElement.h"
#include "barcodes/elements/EanCode128.h"
#include "barcodes/elements/GS1Code2D.h"
#include "framework/base/CaseFold.h"
#include "framework/base/HostError.h"
#include "framework/base/NumberText.h"
#include "framework/base/Rounding.h"
#include "framework/base/StrictJson.h"
#include "framework/component/PropertyBag.h"
#include "framework/element/Orientation.h"
#include "host/labelfile/JsonNode.h"
#include "host/labelfile/LabelFileError.h"
#include "host/labelfile/LabelFileReader.h"
#include "host/labelfile/MemberValues.h"
#include "host/labelfile/StockCatalogue.h"
#include "library/ClassFactory.h"
#include "nutrition/panels/NutriBox.h"
#include "nutrition/panels/RDI.h"
#include "nutrition/panels/USNF.h"
#include "text/AutoText.h"
#include "text/Pdf417Encoder.h"

#include <algorithm>
#include <cmath>

namespace bw::host {

struct LabelFile::Control {
    std::string name;
    std::string className;
    std::string tag;
    // Declared before the element, so the element (which raises into it) goes first.
    std::unique_ptr<Events> events;
    std::unique_ptr<Object> object;
    Element* element = nullptr;
};

// The sink of one control's element: its events reach the file's listener with the index.
class LabelFile::Events final : public EventSink {
public:
    Events(LabelFile& file, std::size_t index) : file_(file), index_(index) {}
    void raise(std::string_view name, std::span<Variant>) override { file_.dispatch(index_, name); }

private:
    LabelFile& file_;
    std::size_t index_;
};

namespace {

// A control's "properties" and "set" are property bags, whose keys ignore letter case.
bool isPropertyBag(const std::string& objectPath) {
    static constexpr std::string_view prefix = "$.controls[";
    if (!objectPath.starts_with(prefix)) return false;
    const std::size_t close = objectPath.find(']', prefix.size());
    if (close == std::string::npos) return false;
    const std::string_view rest = std::string_view(objectPath).substr(close + 1);
    return rest == ".properties" || rest == ".set";
}

float single(double value) {
    return static_cast<float>(value);
}

std::int16_t integer16(const JsonNode& node, std::int64_t min, std::int64_t max) {
    return static_cast<std::int16_t>(node.integer(min, max));
}

// The element classes of the library, for messages.
std::string elementClassList(HostServices& host) {
    std::string list;
    for (const std::string& name : ClassFactory::classes()) {
        const std::unique_ptr<Object> object =
            ClassFactory::create(std::string(ClassFactory::prefix) + name, host);
        if (!dynamic_cast<Element*>(object.get())) continue;
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

// How far the labels reach across (or down) the sheet from its edge, in the page's unit.
double sheetExtent(const LabelPage& p, bool across) {
    if (across) return p.firstLeft + (p.across - 1) * double(p.hPitch) + p.labelWidth;
    return p.firstTop + (p.paper % 16 == 4 ? 0 : (p.down - 1) * double(p.vPitch)) + p.labelHeight;
}

// Millimetres in one of the page's units: 5 inches, 6 millimetres, 7 centimetres.
double millimetresPerUnit(std::int16_t unit) {
    return unit == 5 ? 25.4 : unit == 7 ? 10.0 : 1.0;
}

// The engine's paper setting for a stock's paper: the sizes it has a code for, else custom.
std::int16_t paperCode(std::string_view paper) {
    if (paper == "A4") return 1;
    if (paper == "Legal") return 2;
    if (paper == "Letter") return 5;
    return 3;
}

bool isPaperSetting(std::int64_t code) {
    const std::int64_t base = code > 16 ? code - 16 : code;
    return base >= 1 && base <= 5;
}

} // namespace

LabelFile::LabelFile(const std::filesystem::path& file, HostServices& host, FieldMode fields)
    : path_(file), host_(host), fieldMode_(fields) {
    load(LabelFileReader::read(file));
}

LabelFile::LabelFile(std::string_view text, const std::filesystem::path& fileName,
                     HostServices& host, FieldMode fields)
    : path_(fileName), host_(host), fieldMode_(fields) {
    load(text);
}

LabelFile::~LabelFile() = default;

const std::string& LabelFile::name(std::size_t index) const {
    return controls_.at(index)->name;
}

const std::string& LabelFile::className(std::size_t index) const {
    return controls_.at(index)->className;
}

const std::string& LabelFile::tag(std::size_t index) const {
    return controls_.at(index)->tag;
}

Object& LabelFile::object(std::size_t index) {
    return *controls_.at(index)->object;
}

Element& LabelFile::element(std::size_t index) {
    return *controls_.at(index)->element;
}

void LabelFile::dispatch(std::size_t index, std::string_view event) {
    if (listener_) listener_(index, event);
}

void LabelFile::load(std::string_view text) {
    loadedText_ = text;
    try {
        document_ = parseStrictJson(
            text, StrictJsonOptions{StrictJsonOptions::defaultMaxDepth, isPropertyBag});
    } catch (const StrictJsonError& e) {
        // Syntax errors, numbers too large for a double, keys given twice, deep nesting.
        throw LabelFileError(path_, e.path(), e.problem());
    }
    const JsonNode root(document_, "$", path_);
    root.expectObject();
    root.allowOnly({"$schema", "description", "format", "version", "page", "compensate", "flip",
                    "flash", "trigger", "controls", "pack"});
    const JsonNode format = root.member("format");
    if (format.value() != formatName) format.expected("\"" + std::string(formatName) + "\"");
    const JsonNode version = root.member("version");
    if (version.value() != formatVersion)
        version.expected(std::to_string(formatVersion) + " (the version this smmain reads)");
    loadPage(root.member("page"));
    if (const auto compensation = root.optionalMember("compensate"))
        loadCompensation(*compensation);
    // In the order the engine takes them: the flash's offsets count the slots the pairs make.
    if (const auto flip = root.optionalMember("flip")) loadFlip(*flip);
    if (const auto flash = root.optionalMember("flash")) loadFlash(*flash);
    if (const auto trigger = root.optionalMember("trigger")) loadTrigger(*trigger);
    if (const auto pack = root.optionalMember("pack")) {
        // What the label goes on: the area of the pack's largest surface, in cm².
        pack->expectObject();
        pack->allowOnly({"largestSurface"});
        if (const auto surface = pack->optionalMember("largestSurface"))
            largestSurface_ = surface->number(0, false);
    }

    const JsonNode controls = root.member("controls");
    controls.expectArray();
    for (std::size_t i = 0; i < controls.value().size(); ++i) loadControl(controls.element(i), i);
}

void LabelFile::loadPage(const JsonNode& page) {
    page.expectObject();
    page.allowOnly({"printer", "stock", "across", "down", "firstTop", "firstLeft", "hPitch",
                    "vPitch", "unit", "orientation", "paper", "labelWidth", "labelHeight",
                    "paperWidth", "paperHeight"});
    LabelPage p;
    if (const auto printer = page.optionalMember("printer")) p.printer = printer->nonEmptyString();
    const Stock* stock = nullptr;
    if (const auto name = page.optionalMember("stock")) {
        const std::string wanted = name->nonEmptyString();
        stock = StockCatalogue::builtIn().find(wanted);
        if (!stock) {
            std::string nearest;
            for (const std::string& n : StockCatalogue::builtIn().closest(wanted))
                nearest += (nearest.empty() ? "\"" : ", \"") + n + "\"";
            name->fail("no stock is named \"" + wanted + "\"; the closest are " + nearest +
                       " (smmain stocks lists them all)");
        }
        p.stock = stock->name;
    }

    // The unit first: a stock's figures are converted to it.
    if (const auto unit = page.optionalMember("unit"); unit || !stock) {
        const JsonNode u = unit ? *unit : page.member("unit");
        if (!u.value().is_number_integer() || u.value() < 5 || u.value() > 7)
            u.expected("5 (inches), 6 (millimetres) or 7 (centimetres)");
        p.unit = integer16(u, 5, 7);
    } else {
        p.unit = stock->unit;
    }
    const double toUnit = stock ? millimetresPerUnit(stock->unit) / millimetresPerUnit(p.unit) : 1;
    const double tolerance = 0.01 / millimetresPerUnit(p.unit); // a hundredth of a millimetre
    const std::string unitName = p.unit == 5 ? " in" : p.unit == 6 ? " mm" : " cm";
    // A field the page gives wins over the stock's; one that contradicts it is noted for check.
    const auto note = [&](const JsonNode& node, double given, double stocks, bool isLength) {
        if (std::abs(given - stocks) <= tolerance) return;
        const std::string u = isLength ? unitName : "";
        const auto figure = [](double v) { return numberText(static_cast<float>(v)); };
        stockOverrides_.push_back(node.path() + " is " + figure(given) + u + " where stock \"" +
                                  stock->name + "\" has " + figure(stocks) + u);
    };
    const auto count = [&](std::string_view key, std::int16_t stocks) {
        if (const auto node = page.optionalMember(key); node || !stock) {
            const JsonNode n = node ? *node : page.member(key);
            const std::int16_t given = integer16(n, 1, INT16_MAX);
            if (stock) note(n, given, stocks, false);
            return given;
        }
        return stocks;
    };
    const auto length = [&](std::string_view key, double stocks, bool zeroAllowed,
                            bool compared = true) {
        if (const auto node = page.optionalMember(key); node || !stock) {
            const JsonNode n = node ? *node : page.member(key);
            const double given = n.number(0, zeroAllowed);
            if (stock && compared) note(n, given, stocks * toUnit, true);
            return single(given);
        }
        return single(stocks * toUnit);
    };

    p.across = count("across", stock ? stock->across : 1);
    p.down = count("down", stock ? stock->down : 1);
    p.firstTop = length("firstTop", stock ? stock->firstTop : 0, true);
    p.firstLeft = length("firstLeft", stock ? stock->firstLeft : 0, true);
    p.hPitch = length("hPitch", stock ? stock->hPitch : 0, true);
    if (const auto orientation = page.optionalMember("orientation")) {
        if (orientation->value() != 1 && orientation->value() != 2)
            orientation->expected("1 (portrait) or 2 (landscape)");
        p.orientation = integer16(*orientation, 1, 2);
    }
    const std::int16_t stockPaperCode = stock ? paperCode(stock->paper) : 1;
    if (const auto paper = page.optionalMember("paper")) {
        if (!paper->value().is_number_integer() || !isPaperSetting(paper->value().get<int>()))
            paper->expected("1 (A4), 2 (Legal), 3 (custom), 4 (stock) or 5 (Letter), "
                            "or one of them plus 16 for no driver copies");
        p.paper = integer16(*paper, 1, 21);
        if (stock && p.paper % 16 != stockPaperCode)
            stockOverrides_.push_back(paper->path() + " is " + std::to_string(p.paper) +
                                      " where stock \"" + stock->name + "\" is on " + stock->paper +
                                      " (" + std::to_string(stockPaperCode) + ")");
    } else if (stock) {
        p.paper = stockPaperCode;
    }
    p.labelWidth = length("labelWidth", stock ? stock->labelWidth : 0, false);
    if (stock && stock->continuous() && !page.optionalMember("labelHeight"))
        page.fail("stock \"" + stock->name +
                  "\" is continuous: give the label's length as labelHeight");
    // A continuous roll's labels are as long as the page says, without a gap unless it says.
    const bool continuous = stock && stock->continuous();
    p.labelHeight = length("labelHeight", stock ? stock->labelHeight : 0, false, !continuous);
    p.vPitch = length("vPitch",
                      continuous ? p.labelHeight / toUnit
                      : stock    ? stock->vPitch
                                 : 0,
                      true, !continuous);

    const bool customPaper = p.paper % 16 == 3;
    const auto paperLength = [&](std::string_view key, double stocks) -> std::optional<float> {
        if (const auto node = page.optionalMember(key)) {
            if (!customPaper) node->fail("a paper size is given only with paper 3 (custom)");
            const double given = node->number(0, false);
            if (stock && stocks > 0) note(*node, given, stocks * toUnit, true);
            return single(given);
        }
        if (stock && customPaper && stocks > 0) return single(stocks * toUnit);
        return std::nullopt;
    };
    p.paperWidth = paperLength("paperWidth", stock ? stock->paperWidth : 0);
    p.paperHeight = paperLength("paperHeight", stock ? stock->paperHeight : 0);

    // Labels that overlap their neighbours print over each other.
    if (p.across > 1 && p.hPitch < p.labelWidth)
        page.member("hPitch").expected("at least the label width when labels go across");
    const bool stockPaper = p.paper % 16 == 4; // "down" is the stock's paper code then
    if (!stockPaper && p.down > 1 && p.vPitch < p.labelHeight)
        page.member("vPitch").expected("at least the label height when labels go down");
    page_ = p;
}

void LabelFile::loadCompensation(const JsonNode& compensation) {
    compensation.expectObject();
    compensation.allowOnly({"left", "top", "hPitchFactor", "vPitchFactor"});
    LabelCompensation c;
    if (const auto left = compensation.optionalMember("left"))
        c.left = integer16(*left, INT16_MIN, INT16_MAX);
    if (const auto top = compensation.optionalMember("top"))
        c.top = integer16(*top, INT16_MIN, INT16_MAX);
    if (const auto h = compensation.optionalMember("hPitchFactor"))
        c.hPitchFactor = single(h->number(0, false));
    if (const auto v = compensation.optionalMember("vPitchFactor"))
        c.vPitchFactor = single(v->number(0, false));
    compensation_ = c;
}

void LabelFile::loadFlip(const JsonNode& flip) {
    flip.expectObject();
    flip.allowOnly({"xFlip", "yFlip"});
    LabelFlip f;
    // The turned label lies inside the sheet the labels cover.
    const auto millimetres = [&](const JsonNode& node, bool across) {
        if (!node.value().is_number_integer())
            node.expected("whole millimetres (the pair's offset is set in whole millimetres)");
        const double reach = sheetExtent(page_, across) * millimetresPerUnit(page_.unit);
        const auto limit = std::min<std::int64_t>(static_cast<std::int64_t>(reach), INT16_MAX);
        return integer16(node, -limit, limit);
    };
    if (const auto x = flip.optionalMember("xFlip")) f.xFlip = millimetres(*x, true);
    if (const auto y = flip.optionalMember("yFlip")) {
        f.yFlip = millimetres(*y, false);
        // Pairs stacked down take two rows each: a sheet of one row has no room for a pair.
        const bool stock = page_.paper % 16 == 4;
        if (f.yFlip != 0 && (stock || page_.down < 2))
            y->fail("pairs stacked down (yFlip) take two rows each, and the sheet has one row; "
                    "use xFlip, or a sheet of at least 2 down");
    }
    flip_ = f;
}

void LabelFile::loadFlash(const JsonNode& flash) {
    flash.expectObject();
    LabelFlash f;
    const auto table = flash.optionalMember("table");
    if (table) {
        if (table->value() != "built-in") table->expected("\"built-in\"");
        f.builtInTable = true;
        flash.allowOnly({"table", "SlicePoint", "FlashWidth", "flashheight"});
    } else {
        flash.allowOnly({"SlicePoint", "FlashWidth", "leftoffset", "flashheight", "offsets"});
    }
    // Every length is in the page's unit and lies inside the sheet the labels cover, so no
    // conversion to the printer's dots can overflow and no flash lands off the sheet.
    const LabelPage& p = page_;
    const double sheetWidth = sheetExtent(p, true);
    const double sheetHeight = sheetExtent(p, false);
    const auto length = [&](const JsonNode& node, double low, double high, const char* what) {
        const double value = node.anyNumber();
        if (!(value >= low && value <= high))
            node.expected(std::string(what) + " from " + numberText(static_cast<float>(low)) +
                          " to " + numberText(static_cast<float>(high)) + " (in the page's unit)");
        return single(value);
    };
    f.SlicePoint =
        length(flash.member("SlicePoint"), 0, p.labelHeight, "a height within the label");
    f.FlashWidth = length(flash.member("FlashWidth"), 0, sheetWidth, "a width within the sheet");
    f.flashheight =
        length(flash.member("flashheight"), 0, sheetHeight, "a height within the sheet");
    if (f.FlashWidth <= 0) flash.member("FlashWidth").expected("a width above 0");
    if (f.flashheight <= 0) flash.member("flashheight").expected("a height above 0");

    // The slots of the sheet as the engine will count them, after the pairs' change.
    std::int64_t across = page_.across;
    std::int64_t down = page_.paper % 16 == 4 ? 1 : page_.down;
    const bool pairs = flip_ && (flip_->xFlip != 0 || flip_->yFlip != 0);
    if (flip_ && flip_->yFlip != 0) {
        across *= 2;
        down = static_cast<std::int64_t>(roundHalfEven(static_cast<double>(down) / 2));
    }
    // Pairs take the columns two at a time: on an odd count the last pair's second label
    // falls in a column the offsets do not have.
    if (pairs && across % 2 != 0)
        flash.fail("head-to-head pairs take the columns two at a time, and the sheet has " +
                   std::to_string(across) +
                   " across: the last pair's second label would have no flash offset; use an "
                   "even number across or no flip");
    const std::int64_t slots = across * down;
    if (f.builtInTable) {
        constexpr std::int64_t builtInSlots = 6;
        if (slots > builtInSlots)
            table->fail("the built-in table has offsets for " + std::to_string(builtInSlots) +
                        " slots, and this sheet has " + std::to_string(slots));
        flash_ = f;
        return;
    }
    f.leftoffset = length(flash.member("leftoffset"), -sheetWidth, sheetWidth,
                          "an offset within the sheet's width");
    const JsonNode offsets = flash.member("offsets");
    offsets.expectArray();
    if (static_cast<std::int64_t>(offsets.value().size()) < slots)
        offsets.expected("an [x, y] pair for each of the sheet's " + std::to_string(slots) +
                         " slots, along each row then row by row");
    for (std::size_t i = 0; i < offsets.value().size(); ++i) {
        const JsonNode pair = offsets.element(i);
        if (!pair.value().is_array() || pair.value().size() != 2) pair.expected("[x, y]");
        f.offsets.emplace_back(
            length(pair.element(0), -sheetWidth, sheetWidth, "an offset within the sheet's width"),
            length(pair.element(1), -sheetHeight, sheetHeight,
                   "an offset within the sheet's height"));
    }
    flash_ = f;
}

void LabelFile::loadTrigger(const JsonNode& trigger) {
    trigger.expectObject();
    trigger.allowOnly({"port", "lag"});
    LabelTrigger t;
    t.port = integer16(trigger.member("port"), 1, 255);
    if (const auto lag = trigger.optionalMember("lag")) {
        // The sensor's debounce timer counts whole milliseconds: a shorter lag never ticks.
        constexpr double longestLag = 60000;
        const double ms = lag->anyNumber();
        if (!(ms >= 1 && ms <= longestLag)) lag->expected("milliseconds from 1 to 60000");
        t.lag = single(ms);
    }
    trigger_ = t;
}

void LabelFile::loadControl(const JsonNode& node, std::size_t index) {
    node.expectObject();
    node.allowOnly({"name", "class", "tag", "properties", "set", "calls"});
    auto control = std::make_unique<Control>();

    const JsonNode name = node.member("name");
    control->name = name.nonEmptyString();
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i]->name == control->name)
            name.fail("the name \"" + control->name + "\" is already used by $.controls[" +
                      std::to_string(i) + "]");

    const JsonNode className = node.member("class");
    control->className = className.nonEmptyString();
    control->object =
        ClassFactory::create(std::string(ClassFactory::prefix) + control->className, host_);
    control->element = dynamic_cast<Element*>(control->object.get());
    if (!control->element) className.expected("an element class: " + elementClassList(host_));
    control->tag = "P";
    if (const auto tag = node.optionalMember("tag")) control->tag = tag->string();

    Object& object = *control->object;
    Element& element = *control->element;
    const std::vector<MemberInfo> members = object.members();

    // The bag, each value checked against the property of that name where there is one.
    PropertyBag bag;
    // A field fills its property through the member, as "set" does, so it must have one.
    const auto bindProperty = [&](const JsonNode& v, const MemberInfo* member,
                                  FieldTemplate field) {
        if (!member) v.fail(control->className + " has no property for a field to fill");
        if (!member->writable) v.fail(member->name + " is read-only, so no field can fill it");
        fields_.push_back({index,
                           FieldBinding::Kind::Property,
                           member->name,
                           member->type,
                           v.path(),
                           {std::move(field)}});
    };
    const auto properties = node.optionalMember("properties");
    if (properties) {
        properties->expectObject();
        for (const auto& [key, value] : properties->value().items()) {
            const JsonNode v = properties->member(key);
            const MemberInfo* member = findProperty(members, key);
            if (member && holdsForData(v, member->type)) {
                held_.push_back({index, key, value});
                continue;
            }
            if (std::optional<FieldTemplate> field = fieldTemplate(v)) {
                if (field->hasFields()) {
                    bindProperty(v, member, std::move(*field));
                    continue;
                }
                bag.set(key, Variant(field->resolve({})));
                continue;
            }
            bag.set(key,
                    member ? memberValue(v, member->type) : memberValue(v, VariantType::Empty));
        }
    }
    control->events = std::make_unique<Events>(*this, index);
    element.setSite(ElementSite{nullptr, control->events.get(), nullptr}, control->name);
    element.setTag(control->tag);
    element.ReadProperties(bag);
    // Loading alone leaves the element's area as it was; the container's first sizing sets it.
    element.resizeControl(element.PWidth(), element.PHeight());

    // A key the element does not keep would be dropped without a word: a typing error, or a
    // property that is only set (a barcode's Text is kept as "code"), which belongs in "set".
    if (properties) {
        PropertyBag kept;
        element.WriteProperties(kept);
        for (const auto& [key, value] : properties->value().items()) {
            if (kept.wasWritten(key)) continue;
            const MemberInfo* member = findProperty(members, key);
            properties->member(key).fail(
                member ? control->className + " does not save " + member->name +
                             "; a property set after loading goes under \"set\""
                       : "not a property that " + control->className +
                             " keeps (smmain properties " + control->className + " lists them)");
        }
    }

    if (const auto set = node.optionalMember("set")) {
        set->expectObject();
        for (const auto& [key, value] : set->value().items()) {
            const JsonNode v = set->member(key);
            const MemberInfo* member = findProperty(members, key);
            if (!member) v.fail(control->className + " has no property \"" + key + "\"");
            if (!member->writable) v.fail(member->name + " is read-only");
            if (holdsForData(v, member->type)) continue; // stays in the file as written
            std::optional<FieldTemplate> field = fieldTemplate(v);
            if (field && field->hasFields()) {
                bindProperty(v, member, std::move(*field));
                continue;
            }
            const Variant converted =
                field ? Variant(field->resolve({})) : memberValue(v, member->type);
            try {
                object.setProperty(member->name, converted);
            } catch (const std::exception& e) {
                v.fail(std::string("setting ") + member->name + " failed: " + e.what() +
                       dataFieldsHint(v));
            }
        }
    }

    std::vector<std::string> called;
    if (const auto calls = node.optionalMember("calls")) {
        calls->expectArray();
        for (std::size_t i = 0; i < calls->value().size(); ++i) {
            const JsonNode call = calls->element(i);
            call.expectObject();
            call.allowOnly({"method", "args"});
            const JsonNode method = call.member("method");
            const MemberInfo* m = findMethod(members, method.nonEmptyString());
            if (!m) method.fail(control->className + " has no method \"" + method.string() + "\"");
            // An editor's copy makes no call that data fills; the file keeps it as written.
            if (const auto a = call.optionalMember("args"); a && a->value().is_array()) {
                bool held = false;
                for (std::size_t k = 0; k < a->value().size(); ++k)
                    held = held || holdsForData(a->element(k), VariantType::Empty);
                if (held) {
                    called.push_back(m->name);
                    continue;
                }
            }
            std::vector<Variant> args;
            FieldBinding binding{
                index, FieldBinding::Kind::Call, m->name, VariantType::Empty, call.path(), {}};
            bool fromData = false;
            if (const auto a = call.optionalMember("args")) {
                a->expectArray();
                for (std::size_t k = 0; k < a->value().size(); ++k) {
                    std::optional<FieldTemplate> field = fieldTemplate(a->element(k));
                    if (field && field->hasFields()) {
                        fromData = true;
                        binding.values.emplace_back(std::move(*field));
                        continue;
                    }
                    args.push_back(field ? Variant(field->resolve({}))
                                         : memberValue(a->element(k), VariantType::Empty));
                    binding.values.emplace_back(args.back());
                }
            }
            if (fromData) {
                // Made for each row, with the row's values.
                fields_.push_back(std::move(binding));
                called.push_back(m->name);
                continue;
            }
            try {
                object.callMethod(m->name, args);
            } catch (const std::exception& e) {
                call.fail(m->name + " failed: " + e.what() + dataFieldsHint(call));
            }
            called.push_back(m->name);
        }
    }
    warnAboutMissingData(node, *control, called);
    // A control filled from data is checked row by row, once it has each row's values; in an
    // editor's copy, a control that reads fields is shown as written.
    const bool fromData = hasFields(index) || (fieldMode_ == FieldMode::Design &&
                                               node.value().dump().find("${") != std::string::npos);
    // A barcode that does not encode prints nothing, and an EAN with a wrong check digit prints
    // another number: neither label may leave the printer.
    if (const auto* barcode = dynamic_cast<const BarcodeElement*>(control->element);
        barcode && !fromData && barcode->CodeStatus() != 0)
        node.fail(control->className + " \"" + control->name +
                  "\" cannot print its code as given: " + barcode->codeError() + " (CodeStatus " +
                  std::to_string(barcode->CodeStatus()) + ")" + dataFieldsHint(node));
    // Nor may a label whose PDF417 symbol cannot be made: it would print without it.
    if (const auto* text = dynamic_cast<const AutoText*>(control->element);
        text && !fromData && text->contentKind() == ATType::A_PDF417 &&
        !Orientation(text->orientation()).isCurve()) {
        try {
            encodePdf417(text->displayText());
        } catch (const Pdf417Error& e) {
            node.fail("AutoText \"" + control->name +
                      "\" cannot print its PDF417 symbol: " + e.what());
        }
    }
    controls_.push_back(std::move(control));
}

bool LabelFile::holdsForData(const JsonNode& value, VariantType type) const {
    return fieldMode_ == FieldMode::Design && type != VariantType::String &&
           value.value().is_string() &&
           FieldTemplate::isTemplate(value.value().get_ref<const std::string&>());
}

void LabelFile::releaseHeld(std::size_t index, std::string_view property) {
    std::erase_if(
        held_, [&](const HeldValue& h) { return h.control == index && iequals(h.key, property); });
}

// Why a value holding data fields fails when the file is read without data.
std::string LabelFile::dataFieldsHint(const JsonNode& node) const {
    if (fieldMode_ != FieldMode::Literal || node.value().dump().find("${") == std::string::npos)
        return {};
    return "; it reads data fields (${...}), which only --data fills";
}

// The template a string of a control holds, when the file is read with data; a malformed one
// fails naming its place.
std::optional<FieldTemplate> LabelFile::fieldTemplate(const JsonNode& value) const {
    if (fieldMode_ != FieldMode::FromData || !value.value().is_string()) return std::nullopt;
    const std::string& raw = value.value().get_ref<const std::string&>();
    if (!FieldTemplate::isTemplate(raw)) return std::nullopt;
    try {
        return FieldTemplate(raw);
    } catch (const FieldTemplateError& e) {
        value.fail(e.what());
    }
}

bool LabelFile::hasFields(std::size_t index) const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const FieldBinding& f) { return f.control == index; });
}

const FieldBinding* LabelFile::textField(std::size_t index) const {
    for (const FieldBinding& f : fields_)
        if (f.control == index && f.kind == FieldBinding::Kind::Property &&
            iequals(f.member, "Text"))
            return &f;
    return nullptr;
}

void LabelFile::carryCounters() {
    for (FieldBinding& f : fields_)
        if (f.kind == FieldBinding::Kind::Property && iequals(f.member, "Text")) {
            auto& field = std::get<FieldTemplate>(f.values.front());
            field = FieldTemplate(field.withCounters(tokenText(*controls_.at(f.control))));
        }
}

// A panel the file gives no values prints the samples a new panel shows (11kcal, 22kj, ...),
// or an empty US panel: a label that must not leave the line unnoticed.
void LabelFile::warnAboutMissingData(const JsonNode& node, const Control& control,
                                     const std::vector<std::string>& calls) {
    const auto calledAny = [&](std::initializer_list<std::string_view> methods) {
        for (const std::string& c : calls)
            for (std::string_view m : methods)
                if (iequals(c, m)) return true;
        return false;
    };
    std::string problem;
    if (const auto* box = dynamic_cast<const NutriBox*>(control.element);
        box && !calledAny({"Add100Data", "AddPackData", "SetNutrients"}))
        problem = box->Layout() == Layouts::EU1169
                      ? "has no SetNutrients call, so it has no values and prints nothing"
                      : "has no SetNutrients, Add100Data or AddPackData calls, so it prints its "
                        "sample values (11kcal, 22kj, ...)";
    else if (dynamic_cast<const USNF*>(control.element) && !calledAny({"SetData", "SetNutrients"}))
        problem = "has no SetNutrients or SetData call, so it prints a panel without values";
    else if (dynamic_cast<const RDI*>(control.element) &&
             !calledAny({"SetColorCodes", "SetNutrients"}))
        problem = "has no SetNutrients or SetColorCodes call, so it prints its default lights "
                  "(energy white, every other nutrient green)";
    if (!problem.empty())
        warnings_.push_back(path_.string() + ": " + node.path() + ": " + control.className + " \"" +
                            control.name + "\" " + problem);
}

void LabelFile::capture(std::size_t index) {
    captureInto(document_, index);
}

void LabelFile::captureInto(Json& document, std::size_t index) const {
    const Control& control = *controls_.at(index);
    PropertyBag bag;
    control.element->WriteProperties(bag);
    Json& entry = document["controls"][index];
    entry["properties"] = bag.toJson();
    // Values held as written go back as written, in place of what the element saved for them.
    for (const HeldValue& h : held_) {
        if (h.control != index) continue;
        Json& properties = entry["properties"];
        for (auto it = properties.begin(); it != properties.end();)
            it = iequals(it.key(), h.key) ? properties.erase(it) : std::next(it);
        properties[h.key] = h.value;
    }
    const auto set = entry.find("set");
    if (set == entry.end() || !set->is_object()) return;
    for (auto& [key, value] : set->items())
        if (iequals(key, "Text")) value = tokenText(control);
}

// The text with its counter tokens, as the host set it and the counters advanced it: AutoText
// keeps it as Text; the Text of EanCode128 and GS1Code2D is the code with the tokens removed,
// so saving that would end the counters and repeat the last serial number on every later run.
std::string LabelFile::tokenText(const Control& control) {
    if (const auto* code128 = dynamic_cast<const EanCode128*>(control.element))
        return code128->tokenText();
    if (const auto* code2d = dynamic_cast<const GS1Code2D*>(control.element))
        return code2d->tokenText();
    // AutoText's Text has its "UNDERLINE" and "!-!*" prefixes taken off; saved without them a
    // PDF417 symbol would load as plain text.
    if (const auto* text = dynamic_cast<const AutoText*>(control.element))
        return text->prefixedText();
    return control.object->getProperty("Text").toString().value();
}

LabelFile::Json LabelFile::savedProperties(std::size_t index) const {
    PropertyBag bag;
    controls_.at(index)->element->WriteProperties(bag);
    return bag.toJson();
}

std::string LabelFile::savedText(std::size_t index) const {
    if (const FieldBinding* text = textField(index))
        return std::get<FieldTemplate>(text->values.front())
            .withCounters(tokenText(*controls_.at(index)));
    return tokenText(*controls_.at(index));
}

void LabelFile::captureAll() {
    for (std::size_t i = 0; i < controls_.size(); ++i) capture(i);
}

void LabelFile::recordSet(std::size_t index, const std::string& property, const Json& value) {
    controls_.at(index); // an index past the controls is an error here, not a new entry
    Json& set = document_["controls"][index]["set"];
    for (auto& [key, old] : set.items())
        if (iequals(key, property)) {
            old = value;
            return;
        }
    set[property] = value;
}

void LabelFile::eraseSet(std::size_t index, std::string_view property) {
    controls_.at(index);
    Json& entry = document_["controls"][index];
    const auto set = entry.find("set");
    if (set == entry.end() || !set->is_object()) return;
    for (auto it = set->begin(); it != set->end(); ++it)
        if (iequals(it.key(), property)) {
            set->erase(it);
            break;
        }
    if (set->empty()) entry.erase("set");
}

std::string LabelFile::text() const {
    return document_.dump(2) + "\n";
}

std::string LabelFile::textWithCapture(std::size_t index) const {
    Json document = document_;
    captureInto(document, index);
    return document.dump(2) + "\n";
}

} // namespace bw::host
