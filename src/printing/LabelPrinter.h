#pragma once
// The print engine. The host describes the label stock (SetPageParameters: printer, paper,
// labels across and down, first label, pitch, label size), opens a run (StartRun), hands it
// label forms with quantities (PrintLabel) and closes the run (EndRun or KillRun). Each label
// is recorded once and played into successive slots: across a row, down the rows, onto a new
// page when the sheet is full. Whole identical sheets go to the driver as one page with a copy
// count, and the elements' counters advance per label and per impression.
//
// The engine prints on the process's current printer, whose context page set-up maps to twips
// with the origin at the printable area's top-left corner and y downwards.
//
// Every operation traps its own failures and logs them under "LabelPrinter:<routine>";
// StartRun and SetPageParameters raise error 12345 to the caller as well, and the operations
// that say so let failures through.
//
// Page set-up lives in LabelPrinterSetup.cpp, the run and the label loop in
// LabelPrinterRun.cpp, the flipped pairs in LabelPrinterFlip.cpp, flash mode in
// LabelPrinterFlash.cpp and the pack-sensor trigger in LabelPrinterTrigger.cpp.

#include "framework/component/EventSink.h"
#include "framework/component/MemberTable.h"
#include "framework/component/PropertyBag.h"
#include "framework/gdi/Gdi.h"
#include "framework/platform/HostServices.h"
#include "framework/platform/SerialPort.h"
#include "framework/platform/Timer.h"
#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterObject.h"
#include "printing/LabelForm.h"
#include "printing/LabelPrinterState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace bw {

class LabelLayers;

class LabelPrinter : public TableObject<LabelPrinter> {
public:
    static constexpr std::string_view packDetectedEvent = "PackDetected";
    static constexpr std::int32_t untrappedError = 12345;

    explicit LabelPrinter(HostServices& host = currentHost());
    // A run still open is ended, so what was printed is not lost and the printer is free.
    ~LabelPrinter() override;
    LabelPrinter(const LabelPrinter&) = delete;
    LabelPrinter& operator=(const LabelPrinter&) = delete;

    static const MemberTable<LabelPrinter>& memberTable();

    // ---- Page set-up -------------------------------------------------------------------
    // Selects printer `m_pd` (exact name) and sets up paper, orientation, the twip mapping
    // and the label geometry. A paper setting above 16 forbids driver copies and loses its
    // 16 in the caller's variable; paper setting 4 takes the paper code from `m_ld`, which
    // becomes 1. False, after a message, when there is no such printer.
    bool SetPageParameters(const std::string& m_pd, std::int16_t m_la, std::int16_t& m_ld,
                           float m_flt, float m_fll, float m_hs, float m_vs, std::int16_t m_su,
                           std::int16_t m_orientation, std::int16_t& m_PaperSetting,
                           const Variant& m_lw, const Variant& m_lh);
    Variant SetPrinterCompensate(std::int16_t iLE, std::int16_t iTE, float sWE, float sHE);
    // The custom paper (setting 3) of the next SetPageParameters in its unit, in place of the
    // pitch (or label size) that sizes it otherwise: for a sheet the paper codes lack or a
    // roll wider than one pitch. Either may be left out; none keeps the pitch.
    void setCustomPaperSize(std::optional<float> width, std::optional<float> height) {
        customPaperWidth_ = width;
        customPaperHeight_ = height;
    }
    // The driver's copy count, keeping the context's mapping; returns false.
    bool SetCopies(std::int16_t NumCopies);
    bool oldSetCopies(std::int16_t) { return false; }
    // Shows the copy count the driver reports; `handle` gets the printer handle used.
    Variant CheckCopies(std::int32_t& handle);
    Variant SetPrinter();
    Variant SetPaperSize(std::int16_t ps);
    // -2: printer not selected; 1: the driver scales fonts; 2: it does not.
    std::int16_t CheckDriverCompatability(const std::string& lcPrinter, std::int16_t n);

    // ---- Runs --------------------------------------------------------------------------
    // Opens a document named `s`; true when it was started.
    bool StartRun(const std::string& s);
    // Prints `quan` labels of `xlabel`; returns false. Counters advance only for labels that
    // reached the printer. Before each label it records, every printable element is asked
    // whether it can print it; the first that cannot stops the run before that label
    // (run().stopped), and the run prints nothing more until the next StartRun. So does a
    // label the printer could not take (run().failed says why).
    bool PrintLabel(LabelForm& xlabel, std::int16_t quan);
    // A label whose elements change per impression records the elements that hold once and
    // draws only the changing ones per label (true, the default). False records the whole
    // label for every impression, as a turned or flashed label always is; the pages look the
    // same either way.
    bool recordsUnchangedOnce() const { return recordsUnchangedOnce_; }
    void setRecordsUnchangedOnce(bool value) { recordsUnchangedOnce_ = value; }
    // How runs to PDF are written (forms, the default, or cairo's pages); from the next run.
    gdi::PdfWriter pdfWriter() const { return pdfWriter_; }
    void setPdfWriter(gdi::PdfWriter value) { pdfWriter_ = value; }
    // Plays a finished recording into `quan` successive slots; returns false.
    bool PrintMeta(HENHMETAFILE theMeta, std::int16_t quan, HENHMETAFILE Flashmeta);
    // Lets an element draw straight onto the current page, in the last slot's mapping.
    void PrintControl(PrintableElement& theControl);
    void AddToMeta(HDC theMeta, PrintableElement& theControl);
    HENHMETAFILE EndMeta(HDC theMeta);
    bool DeleteMeta(HENHMETAFILE theMeta);
    // Ends the run; true when the document was ended.
    bool EndRun();
    // Aborts the run's document. The run stays open until EndRun or the next StartRun.
    void KillRun();
    bool Benddoc() { return false; }

    // Pages completed in the current run, driver copies included.
    std::int32_t SheetsPrinted() const { return run_.SheetsPrinted; }
    // Always fails: 387 in design mode, 382 at run time.
    [[noreturn]] void setSheetsPrinted(std::int32_t value);

    // ---- Flipped pairs ------------------------------------------------------------------
    // Labels print in pairs, the second turned by 180 degrees: `xFlip` (`yFlip`) whole
    // millimetres from the left (top) edge of the first to the right (bottom) edge of the
    // turned one. Pairs stacked down the sheet double the labels across and halve the labels
    // down. Both 0: single labels again. Comes after SetPageParameters, which undoes it.
    Variant SetFlip(std::int16_t xFlip, std::int16_t yFlip);

    // ---- Flash mode -----------------------------------------------------------------------
    // The part of each label below a slice line prints at a position of its own per slot.
    // `o` holds, in the page's unit, fa(k, 1) and fa(k, 2) (x and y of slot k, counted along
    // each row then row by row), SlicePoint, FlashWidth, leftoffset and flashheight. Comes after
    // SetPageParameters (which switches it off) and SetFlip (which changes the slots).
    Variant SetFlashMode(Object& o);
    // The same with the built-in table of six slots and a left offset of 18 units; a sheet of
    // more slots is refused (logged) and flash mode stays as it was.
    Variant TSetFlashMode(float tSlicePoint, float tflashwidth, float tflashheight);

    // ---- The pack-sensor trigger ---------------------------------------------------------
    // On: reads "PrinterMode" and "PrintTriggerLength" from the registry (HKEY_LOCAL_MACHINE
    // Software\Brightwell\Packline\1.0\ExternalTrigger\<name>, the key's default string
    // value), resets the pack count and sets the pause line for queue mode; runs open the port.
    // Off: closes the port and stops both timers.
    Variant SetExternalTrigger(bool TriggerSetting);
    // Selects serial port `thePort` and opens it; false (logged) when it cannot be opened.
    bool SetCommPort(std::int16_t thePort);
    // Opens the trigger port if it is closed; a failure reaches the caller.
    Variant testtheory();
    // The debounce time of the sensor, milliseconds.
    Variant SetTimerLag(float LagSetting);
    void SetPrintSwitchOn();
    void SetPrintSwitchOff();
    void setQueueCount(float x) { trigger_.QueueCount = x; }
    void setPauseSetting(bool x) { comm_->setDtr(x); }
    // "PrinterMode" as the registry holds it now.
    float CurrentPrinterMode();
    // Why the trigger port stopped answering (unplugged), empty while it answers.
    std::string triggerPortLost() const { return comm_->lostReason(); }
    bool triggerPortOpen() const { return comm_->isOpen(); }
    std::chrono::milliseconds timerLag() const { return timer_.interval(); }

    // ---- Calibration sheets -------------------------------------------------------------
    // Each borrows the printer of exactly that name, prints one sheet on it and gives back
    // the printer's settings and the previously current printer. False when there is no such
    // printer or the sheet stopped on a failure (logged).
    // A box whose corner lies 10 mm from the top and left edges of A4 paper.
    bool CalibrateA4(std::string& theDeviceName);
    // A corner 10 mm from the stock's top and left edges; `el` and `et` (whole millimetres)
    // move it right and down when their sum is positive.
    bool CalibrateCustom(std::string& theDeviceName, bool& lLandscape, std::int32_t& el,
                         std::int32_t& et);
    // A box with a ladder of boxes 1 mm apart showing where the printable area ends. Without
    // `lCorrect` the corrections come back as 0, 0, 1, 1, even when there is no such printer.
    bool PrintReferenceSheet(std::string& theDeviceName, bool& lLegal, bool& lLandscape,
                             bool& lCorrect, float& el, float& et, float& EW, float& EH);
    // 0 none, 1 an orientation change under way, 2 a paper size change under way.
    std::int16_t SettingStep() const { return settingStep_; }
    // The printer object the sheets draw through.
    PrinterObject& printerObject() { return printerObject_; }

    // ---- Container ---------------------------------------------------------------------
    void setEventSink(EventSink* sink) { events_ = sink; }
    // The container's ambient user mode: true while the host designs its form.
    void setDesignMode(bool designMode) { designMode_ = designMode; }
    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;
    // The file the next runs' documents go to; empty: the printer's port.
    void setOutputFile(std::string path) { outputFile_ = std::move(path); }

    // ---- State, read only ---------------------------------------------------------------
    const PageParameters& pageParameters() const { return page_; }
    const Compensation& compensation() const { return compensation_; }
    const PageGeometry& geometry() const { return geometry_; }
    const RunState& run() const { return run_; }
    const FlipState& flip() const { return flip_; }
    const FlashState& flash() const { return flash_; }
    const TriggerState& trigger() const { return trigger_; }
    std::int16_t calibrationPaperSize() const { return calibrationPaperSize_; }

private:
    struct StepSurfaces {
        HDC label = 0;
        HDC flipped = 0;
        HDC flash = 0;
    };
    struct StepResult {
        bool result = false;
        std::int32_t played = 0; // labels handed to the printer, driver copies included
    };

    // Page set-up.
    void ReCalcTwipsPage();
    void setPaper(std::int16_t setting, std::int16_t& m_ld);
    void setCustomPaper(float m_vs, float m_hs, const Variant& m_lw, const Variant& m_lh,
                        std::int16_t m_su);
    void mapPrinterContext();

    // The label loop.
    StepResult SMPrintLabel(LabelForm& xlabel, std::int16_t quan);
    // One impression of a label split into layers: the steady layers recorded when they need
    // it, played into the next slot with the changing elements drawn straight onto it.
    StepResult printLayers(LabelLayers& layers);
    // Asks every printable element whether it can print the next label; at the first that
    // cannot, the run stops there (run().stopped) and the answer is true.
    bool stopsBefore(LabelForm& xlabel, std::int32_t played);
    void SMPrintType(LabelControl& control, bool printNormal, bool printFlipped,
                     const StepSurfaces& surfaces);
    HDC StartMeta(const RECT& window, const RECT& viewport);
    // A context drawing straight onto `area` of the page as a recording from StartMeta
    // played there would.
    HDC StartPlayThrough(HDC page, const RECT& area);
    // The frame of a label recording and the mapping StartMeta gives its surface.
    RECT recordingFrame() const;
    static void mapLikeRecording(HDC surface, const RECT& window, const RECT& viewport);
    void IncrementLabel(LabelForm& xlabel);
    void IncrementImpression(LabelForm& xlabel);
    void ResetImpressions(LabelForm& xlabel);
    bool printMetaCounting(HENHMETAFILE theMeta, std::int16_t quan, HENHMETAFILE flashMeta,
                           std::int32_t& played);
    void playSlots(HENHMETAFILE theMeta, std::int16_t quan, HENHMETAFILE flashMeta,
                   std::int32_t& played);
    // Draws a label into the slot placed on the page: the page context and its printable area.
    using SlotDrawer = std::function<void(HDC page, const RECT& printableArea)>;
    void playSlotsWith(const SlotDrawer& draw, std::int16_t quan, HENHMETAFILE flashMeta,
                       std::int32_t& played);
    // Runs the slots' loop; what makes it throw is kept as why the run failed (run().failed)
    // before the failure goes on to be logged.
    void recordingFailure(const std::function<void()>& slots);
    // Starts the page a slot needs; the labels the extra driver copies print.
    std::int32_t startSheet(HDC hdc, std::int32_t remaining);
    void placeSlot(HDC hdc, std::int32_t x, std::int32_t y);
    // The next slot: `columnStep` columns on (2 for a pair), else the first column of the next
    // row (column `columnStep`), else a new sheet.
    void advanceSlot(HDC hdc, std::int16_t columnStep);
    // Labels a sheet really holds, pairs rounded up to whole pairs in a row.
    std::int32_t slotsPerSheet() const;
    void endSheet(HDC hdc);
    int StartPageKeepMapping(HDC hdc);
    int EndPageKeepMapping(HDC hdc);

    // Calibration sheets.
    struct BorrowedSettings;
    BorrowedSettings borrowSettings();
    void giveBack(const BorrowedSettings& settings, bool stepped);
    // Makes an orientation (step 1) or paper (step 2) change; a refusal is recorded and the
    // sheet goes on with what the printer reads back.
    template <class F>
    void settingStep(std::int16_t step, F&& change);
    void reportSettingFailures();
    void DrawBoxes(double left, double top, double bottom, double right);

    // The flipped, flash and trigger modes: their branch points in the loop.
    void AddtoFlippedMeta(LabelControl& control, HDC flippedSurface);
    void recordAcrossSlice(PrintableElement& element, bool printNormal, bool printFlipped,
                           LabelControl& control, const StepSurfaces& surfaces);
    bool PrintFlipMetas(HENHMETAFILE normalMeta, HENHMETAFILE flippedMeta, std::int16_t quan,
                        HENHMETAFILE flashMeta, std::int32_t& played);
    void playFlash(HDC hdc, HENHMETAFILE flashMeta, int column, int row);
    // The flash offset of a slot (columns and rows from 0); throws when the table has none.
    const FlashOffset& flashOffset(int column, int row) const;
    // Where flash mode's settings come from: a host object or the built-in table.
    struct FlashSource {
        std::function<double(std::int32_t k, std::int32_t coordinate)> fa;
        std::function<double(std::string_view member)> member;
    };
    void switchFlashOn(const FlashSource& source);
    // A length in the page's unit as twips, by the printer's conversion.
    double userTwips(double value, bool horizontal) const;
    void openTriggerPort();
    void closeTriggerPort();
    // Raised by the trigger logic; the handler may change the count.
    void PackDetected(float& qc);
    void packDetected();
    void commEvent(SerialLine changed);
    void debounceTick();
    void minElapseTick();
    // A trigger setting as a whole number; 0 when it is missing or not a string.
    double GetRegKey(std::string_view name);

    HostServices& host_;
    CurrentPrinter& printer_;
    EventSink* events_ = nullptr;
    bool designMode_ = false;
    std::string outputFile_;

    PageParameters page_;
    Compensation compensation_;
    PageGeometry geometry_;
    std::int16_t calibrationPaperSize_ = 0;
    std::optional<float> customPaperWidth_;
    std::optional<float> customPaperHeight_;
    RunState run_;
    UniqueGdiObject labelClip_;
    FlipState flip_;
    FlashState flash_;
    TriggerState trigger_;
    // The trigger's controls: the serial port, the debounce timer and the minimum on-time.
    std::unique_ptr<SerialPort> comm_;
    Timer timer_;
    Timer minElapse_;
    PrinterObject printerObject_{printer_};
    std::int16_t settingStep_ = 0;
    bool orientationFailed_ = false;
    bool paperFailed_ = false;
    bool recordsUnchangedOnce_ = true;
    gdi::PdfWriter pdfWriter_ = gdi::PdfWriter::Forms;
};

} // namespace bw
