#pragma once
// A label file: the sheet it prints on and its controls, each an element of the library made
// by class name, loaded through the element's own load path from its property bag, then given
// the properties of "set" (the token text of counters lives there, since an element saves only
// its display text) and the method "calls".
//
// The document is kept as read, so a save changes only what the elements changed: capture()
// puts a control's bag, as the element saves it, and its current Text (into "set", where token
// texts live) back into the document.
//
// Loaded with FieldMode::FromData (a run given product data), a string holding "${column}" is
// a template: the property or call it is in is left for each row to set (fields()).
//
// Loading never writes anything. Every problem is a LabelFileError naming the file, the JSON
// path and what was expected.

#include "framework/component/EventSink.h"
#include "framework/component/Object.h"
#include "framework/element/Element.h"
#include "framework/platform/HostServices.h"
#include "host/labelfile/FieldTemplate.h"
#include "host/labelfile/LabelPage.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bw::host {

class JsonNode;

// Whether the strings of a control are read as templates of data fields ("${column}"):
// Literal, they are plain text; FromData, a run given data fills them; Design, for an editor
// of the label without data: a field in a text shows as written, and one where no text goes (a
// number, a call's argument) is held as written, unapplied, and saved back untouched.
enum class FieldMode { Literal, FromData, Design };

// A place of a label file that takes its value from data: a property (under "properties" or
// "set") or a method call with a field in an argument. Loading leaves it unset (the call
// unmade); a row of data sets it through the property, or makes the call, as "set" and
// "calls" do.
struct FieldBinding {
    enum class Kind { Property, Call };
    std::size_t control = 0;
    Kind kind = Kind::Property;
    std::string member;                    // as the element spells it
    VariantType type = VariantType::Empty; // a property's type
    std::string path;                      // where the file has it: "$.controls[2].set.Text"
    // A property: its one template. A call: its arguments, a template for each string.
    std::vector<std::variant<Variant, FieldTemplate>> values;
};

class LabelFile {
public:
    using Json = nlohmann::ordered_json;
    // An element event of the control at `index`: its name, e.g. "PlsSaveMe".
    using EventListener = std::function<void(std::size_t index, std::string_view event)>;

    static constexpr std::string_view formatName = "bwctrls-label";
    static constexpr int formatVersion = 1;

    // Reads and loads `file`; `fileName` names it in errors when the text comes from elsewhere.
    // With FieldMode::FromData, every string holding "${" is a template (see FieldBinding).
    explicit LabelFile(const std::filesystem::path& file, HostServices& host = currentHost(),
                       FieldMode fields = FieldMode::Literal);
    LabelFile(std::string_view text, const std::filesystem::path& fileName,
              HostServices& host = currentHost(), FieldMode fields = FieldMode::Literal);
    ~LabelFile();
    LabelFile(const LabelFile&) = delete;
    LabelFile& operator=(const LabelFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    HostServices& host() const { return host_; }
    const LabelPage& page() const { return page_; }
    const std::optional<LabelCompensation>& compensation() const { return compensation_; }
    const std::optional<LabelFlip>& flip() const { return flip_; }
    const std::optional<LabelFlash>& flash() const { return flash_; }
    const std::optional<LabelTrigger>& trigger() const { return trigger_; }
    // The area of the pack's largest surface in cm², when the file says it ("pack").
    std::optional<double> largestSurface() const { return largestSurface_; }

    std::size_t controlCount() const { return controls_.size(); }
    const std::string& name(std::size_t index) const;
    const std::string& className(std::size_t index) const;
    const std::string& tag(std::size_t index) const;
    Object& object(std::size_t index);
    Element& element(std::size_t index);

    // The places that take their values from data, in file order; none without FromData.
    const std::vector<FieldBinding>& fields() const { return fields_; }
    bool hasFields(std::size_t index) const;
    // The counters a row advanced go back into the templates of the controls' Text, so the
    // next row's text continues them.
    void carryCounters();

    // Element events go here; none when empty.
    void setEventListener(EventListener listener) { listener_ = std::move(listener); }

    // The control's bag and Text as its element has them now go into the document.
    void capture(std::size_t index);
    void captureAll();
    // `value` goes under the control's "set" as `property` (replacing a key that differs only
    // in letter case): for a property its element's bag does not keep.
    void recordSet(std::size_t index, const std::string& property, const Json& value);
    // The control's "set" no longer holds `property` (letter case ignored); an emptied "set"
    // goes too.
    void eraseSet(std::size_t index, std::string_view property);
    // An editor gave `property` a value of its own: it is no longer held as written (Design).
    void releaseHeld(std::size_t index, std::string_view property);
    // The document as JSON text, ready to write.
    std::string text() const;
    // text() with the control at `index` captured, the document itself left as it is: what a
    // save would write, to be tried before it is.
    std::string textWithCapture(std::size_t index) const;
    // What a save would write for the control at `index`: its bag as its element saves it
    // now, and its text with its counter tokens (what goes under "set" as Text); for a Text
    // from data, its template with the counters as they are now.
    Json savedProperties(std::size_t index) const;
    std::string savedText(std::size_t index) const;
    // The text the file held when it was loaded, byte for byte.
    const std::string& loadedText() const { return loadedText_; }
    // What loaded but will not print as the file's author most likely meant, one line each:
    // a nutrition panel without its data calls prints sample or empty values.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The fields of a page that names a stock which contradict the stock, one line each with
    // the field's JSON path, the file's figure and the stock's.
    const std::vector<std::string>& stockOverrides() const { return stockOverrides_; }

private:
    struct Control;
    class Events;

    void load(std::string_view text);
    void loadPage(const JsonNode& page);
    void loadCompensation(const JsonNode& compensation);
    void loadFlip(const JsonNode& flip);
    void loadFlash(const JsonNode& flash);
    void loadTrigger(const JsonNode& trigger);
    void loadControl(const JsonNode& control, std::size_t index);
    void dispatch(std::size_t index, std::string_view event);
    static std::string tokenText(const Control& control);
    void captureInto(Json& document, std::size_t index) const;
    std::optional<FieldTemplate> fieldTemplate(const JsonNode& value) const;
    const FieldBinding* textField(std::size_t index) const;
    void warnAboutMissingData(const JsonNode& node, const Control& control,
                              const std::vector<std::string>& calls);

    std::filesystem::path path_;
    HostServices& host_;
    std::string loadedText_;
    Json document_;
    LabelPage page_;
    std::optional<LabelCompensation> compensation_;
    std::optional<LabelFlip> flip_;
    std::optional<LabelFlash> flash_;
    std::optional<LabelTrigger> trigger_;
    std::optional<double> largestSurface_;
    std::vector<std::unique_ptr<Control>> controls_;
    FieldMode fieldMode_ = FieldMode::Literal;
    std::string dataFieldsHint(const JsonNode& node) const;
    std::vector<FieldBinding> fields_;
    // Design: the properties held as written, to put back over what the element saves.
    struct HeldValue {
        std::size_t control = 0;
        std::string key;
        Json value;
    };
    std::vector<HeldValue> held_;
    // Design: whether `value`, of a property of `type` or a call's argument (Empty), is held.
    bool holdsForData(const JsonNode& value, VariantType type) const;
    EventListener listener_;
    std::vector<std::string> warnings_;
    std::vector<std::string> stockOverrides_;
};

} // namespace bw::host
