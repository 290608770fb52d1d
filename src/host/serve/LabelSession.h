#pragma once
// The label file smmain serve edits: its elements as loaded, the changes the page made, and
// the file on disk. Changes go through the elements' member tables, as a label file's "set"
// does; only the controls the page changed are captured into the document as read, so
// everything else in the file stays as it was.
//
// The file on disk is compared with the text last loaded or saved: a change by another program
// is loaded when the page holds no unsaved change, else remembered, and a save over it must be
// asked for. Runs on the one thread that uses the library.

#include "host/labelfile/DocumentMerge.h"
#include "host/labelfile/LabelFile.h"
#include "host/serve/PrintJob.h"
#include "printing/LabelPrinter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bw::host {

class LabelSession {
public:
    using Json = nlohmann::ordered_json;

    // Loads `file`; throws LabelFileError. A file that is not there or is empty starts a new
    // label (newLabelText()), unsaved until the first save writes it. Pictures are made in
    // `workFolder`.
    LabelSession(std::filesystem::path file, std::filesystem::path workFolder);
    ~LabelSession();
    LabelSession(const LabelSession&) = delete;
    LabelSession& operator=(const LabelSession&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // Counts every change of what the page shows: its own edits, saves, loads from disk.
    std::uint64_t revision() const { return revision_; }
    bool unsaved() const { return unsaved_; }

    // The label for the page: its size, the sheet's slots, each element's box, the state.
    Json summary() const;
    // The state alone, for the page's polling.
    Json state() const;
    // A control's properties with their types, defaults and current values. Throws
    // RequestError 404 for an index past the controls.
    Json properties(std::size_t index);

    // Sets a property through the element's member table. `value` is what the page sent: a
    // string as typed (the table converts it to the property's type), a Boolean, a number or a
    // font object. Throws RequestError 422 with the element's message when it refuses it.
    void setProperty(std::size_t index, std::string_view name, const Json& value);
    // Moves and sizes an element, in twips: snapped to 0.1 mm (a drag), or `exact`, to the
    // nearest twip (figures typed, so a value typed back as shown keeps its twips).
    void place(std::size_t index, double left, double top, std::optional<double> width,
               std::optional<double> height, bool exact = false);

    // A new element of `className` (an element class) at `left`, `top` in twips (without
    // them, the first free spot of the label), of a size that suits the class, named after
    // it; its index. Throws RequestError 422 for a class that is no element.
    std::size_t add(const std::string& className, std::optional<double> left = std::nullopt,
                    std::optional<double> top = std::nullopt);
    // A copy of the element, 2 mm down and to the right, printed above it; its index.
    std::size_t duplicate(std::size_t index);
    void remove(std::size_t index);
    // The element is called `name` from now on (its name in the file and in check's words).
    // Throws RequestError 422 for an empty name or one another element has.
    void rename(std::size_t index, const std::string& name);
    // The element becomes number `to` in the print order (later ones print over earlier).
    void reorder(std::size_t index, std::size_t to);
    // A nutrition panel's raw values, as its SetNutrients call gives them: {"class", "keys":
    // [{"name", "unit"}], "values": {...}} ({} without a call). Throws RequestError 422 for
    // an element that is no nutrition panel.
    Json nutrients(std::size_t index);
    // The panel's SetNutrients call becomes one with `values` (a JSON object; keys left out
    // are not given). Throws RequestError 422 with the panel's words when it refuses them,
    // leaving the label as it was.
    void setNutrients(std::size_t index, const Json& values);

    // Every change of this page (properties, places, elements) can be undone and redone,
    // back to when it was loaded or last reloaded. Throws RequestError 409 when there is
    // nothing to undo or redo.
    void undo();
    void redo();
    static constexpr std::size_t mostUndoSteps = 200;

    // The page's pictures: enough for a screen, little enough to draw in a moment.
    static constexpr int largestPictureDpi = 600;
    static constexpr double largestPicturePixels = 16e6;
    // The label drawn by its elements at `dpi`, as PNG bytes. Throws RequestError 400 for a
    // dpi past largestPictureDpi, 422 for a picture of more than largestPicturePixels.
    std::string picture(int dpi);

    // The library's ruler (HRuler `across`, else VRuler) of `length` major divisions drawn in
    // `width` x `height` pixels, as PNG bytes. Throws RequestError 400 for a size or length
    // the ruler does not take.
    std::string ruler(bool across, double length, int width, int height);

    // Product data beside the label for the previews: {"files": the data files of the label's
    // folder, "file", "row" (0: the label as written), "rows" (counted up to mostRowsCounted),
    // "columns", "values" (the row's)}.
    static constexpr std::uint64_t mostRowsCounted = 100000;
    Json data() const;
    // Pictures show the label filled from row `row` of `file`, a data file of the label's
    // folder ("" or row 0: the label as written). Throws RequestError 422 for a file that is
    // not one, a row it does not have, or values the label cannot take (their words).
    void previewData(const std::string& file, std::uint64_t row);

    // The label stocks of the catalogue: {"stocks": [{"name", "paper", "geometry"}], "stock":
    // the one the label names, or ""}.
    Json stocks() const;
    // The label's sheet becomes the stock `name`: the page names it and leaves out the figures
    // the stock gives (the printer stays), undoable as any change. Throws RequestError 422 for
    // a stock the catalogue does not have.
    void useStock(const std::string& name);
    // One setting of the page ("across", "labelWidth", "printer", ...; null leaves it out), as
    // a label file's "page" holds it, undoable. Throws RequestError 422 for a setting the page
    // does not have, or with the loader's words for a value it refuses.
    void setPage(const std::string& key, const Json& value);
    // The text of a new label file.
    static std::string newLabelText();

    // The printers a run can go to, as smmain printers lists them: {"printers": [{"name",
    // "format", "dpi"}], "current"}.
    static Json printers();
    // Starts `smmain print` on the file as saved, `quantity` labels on `printer` (empty: the
    // file's); the page asks printing() how it went. Throws RequestError 409 while the page
    // holds unsaved changes (a run prints the file, not the page) or a run of this page is
    // going, 500 when it cannot be started.
    // With a data file chosen for the previews, the run prints from it: `quantity` labels of
    // each of its rows `rows` ("A-B", "A-" or "A"; empty: every row), as smmain print --data.
    void print(const std::string& printer, int quantity, const std::string& rows = {});
    // {"running", "exitCode" (null while running or before any), "output"}.
    Json printing();
    // The run this page started, while it still prints: a tab that closes leaves its run
    // printing.
    std::unique_ptr<PrintJob> releaseRunningJob();

    struct SaveResult {
        bool saved = true;
        // The values both the page and another program changed, each with both versions.
        std::vector<DocumentMerge::Conflict> conflicts;
    };
    // Writes the page's changes into the file as it is on disk now, under the lock smmain
    // print takes, atomically: values the page did not change keep the disk's (a print run's
    // counters). Not saved, writing nothing, when the page and another program changed the
    // same value differently, unless `overNewer` (the page's values win then). A file deleted
    // meanwhile is made again. The label goes on from the file as written. Throws RequestError
    // 423 while a print run holds the file (rather than stop answering for the run's length),
    // 422 for a read-only file or one that is not a regular file, 500 when it cannot be
    // written.
    SaveResult save(bool overNewer);
    // Loads the file as it is on disk, dropping the page's changes. Throws RequestError 422
    // when it does not load, keeping the label as it was.
    void reload();
    // The file may have changed on disk (a folder event named it).
    void fileEvent();

    // Snaps a length in twips to whole tenths of a millimetre, in twips.
    static std::int32_t snapTwips(double twips);
    // The nearest whole twip; throws RequestError 422 out of range.
    static std::int32_t wholeTwips(double twips);

private:
    struct Loaded;

    std::unique_ptr<Loaded> load(const std::string& text) const;
    // smmain check's findings for the label as it is now, per control name ("label" for the
    // label as a whole); worked out once per revision.
    const Json& findings() const;
    std::optional<std::string> readDisk() const;
    static bool blank(std::string_view text);
    std::optional<std::string> diskForSave() const;
    SaveResult refuseOverNewer(std::vector<DocumentMerge::Conflict> conflicts);
    SaveResult saveWhole();
    // Writes `text` atomically (unless the file, as `disk`, holds it already), and the label
    // goes on from it; throws RequestError 422 when it would not load, writing nothing.
    void write(const std::string& text, const std::optional<std::string>& disk = std::nullopt);
    Element& element(std::size_t index);
    // The control's change is captured into the document; it counts as unsaved.
    void changed(std::size_t index);
    // A change made: `before` (the document's text before it) can be gone back to.
    void remember(std::string before);
    // The controls of the document changed by `edit`, loaded; throws RequestError 422 with
    // the loader's words when the result would not load, leaving the label as it was.
    void editControls(const std::function<void(Json& controls)>& edit);
    // The same for the whole document.
    void editDocument(const std::function<void(Json& document)>& edit);
    // Goes to `text` from the undo or redo list, putting the present on the other.
    void goTo(std::vector<std::string>& from, std::vector<std::string>& to);
    // The top-left corner, in twips, of the first place on the label where a box of this
    // size overlaps no element.
    std::pair<double, double> freeSpot(std::int32_t width, std::int32_t height) const;
    // A name for a new control of `className` that no control has.
    std::string freeName(const std::string& className) const;
    // Why the label as it would be saved with the control at `index` would not load again;
    // empty when it would. A change the loader would refuse is put back, so a save never
    // writes a file that smmain refuses.
    std::string loadProblem(std::size_t index) const;
    // Whether the control's properties alone, loaded again, give its Text with its tokens.
    bool bagKeepsText(std::size_t index) const;

    std::filesystem::path file_;
    std::filesystem::path workFolder_;
    std::string instance_;
    std::unique_ptr<Loaded> loaded_;
    std::string diskText_; // the file's text as last loaded or saved here
    std::uint64_t revision_ = 1;
    std::unique_ptr<PrintJob> job_;
    std::string dataFile_;      // a name in the label's folder; empty: none
    std::uint64_t dataRow_ = 0; // 0: the label as written
    // The path of a data file of the label's folder; throws RequestError 422 for a name that is
    // not a regular file there.
    std::filesystem::path dataPath(const std::string& name) const;
    // The label filled from the previewed row, loaded apart from the one the page edits.
    std::unique_ptr<LabelFile> filledLabel() const;
    std::vector<std::string> undo_; // document texts before each change, the latest last
    std::vector<std::string> redo_;
    bool unsaved_ = false;
    bool newerOnDisk_ = false; // changed on disk while the page holds unsaved changes
    std::string diskProblem_;  // why the file on disk does not load, if it does not
    mutable Json findings_;
    mutable std::uint64_t findingsRevision_ = 0;
};

} // namespace bw::host
