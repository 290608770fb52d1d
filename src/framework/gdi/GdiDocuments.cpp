// Printer documents and pages. A PDF document is written to a partial file and renamed into
// place when it ends, so a failed or aborted run never leaves a torn document behind. A page
// whose copy count is above one is recorded once and then repeated, so the PDF carries its
// drawing once and each copy refers to it. A print queue's document is spooled to a private
// temporary file, handed to the context's submitter as one job when it ends, and removed.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/PrinterProfile.h"
#include "framework/gdi/detail/DeviceContext.h"
#include "framework/gdi/detail/FormsPage.h"
#include "framework/gdi/detail/PdfXObjectKeys.h"
#include "framework/gdi/detail/RasterWriter.h"
#include "framework/gdi/pdf/FormsDocument.h"
#include "framework/gdi/pdf/PdfObjectWriter.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bw::gdi {

namespace {

constexpr int SP_ERROR = -1;

double pointsPerDeviceX(const DeviceContext& dc) {
    return 72.0 / dc.facts.dpiX;
}
double pointsPerDeviceY(const DeviceContext& dc) {
    return 72.0 / dc.facts.dpiY;
}

// Device units to the page surface's units: points for PDF, paper pixels for PNG; the printable
// area starts at the physical offset.
cairo_matrix_t pageMatrix(const DeviceContext& dc, bool pdf) {
    cairo_matrix_t m;
    if (pdf)
        cairo_matrix_init_scale(&m, pointsPerDeviceX(dc), pointsPerDeviceY(dc));
    else
        cairo_matrix_init_identity(&m);
    cairo_matrix_translate(&m, dc.facts.offsetX + dc.facts.misregisterX,
                           dc.facts.offsetY + dc.facts.misregisterY);
    return m;
}

CairoSurface idleSurface() {
    return CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
}

std::filesystem::path pngPagePath(const std::filesystem::path& target, int page) {
    std::filesystem::path p = target;
    p.replace_filename(target.stem().string() + "-" + std::to_string(page) +
                       target.extension().string());
    return p;
}

bool writePng(cairo_surface_t* image, const std::filesystem::path& file) {
    std::filesystem::path partial = file;
    partial += ".part";
    if (cairo_surface_write_to_png(image, partial.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::error_code ec;
        std::filesystem::remove(partial, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    return !ec;
}

// The PDF file a document is written to. cairo's own file output loses write errors (a full
// disk gave a truncated document that looked finished), so the document writes through this
// and EndDoc asks it whether every byte reached the disk. cairo hands over a few bytes at a
// time, so they are gathered into large writes.
class PdfFile {
public:
    explicit PdfFile(int fd) : fd_(fd) { buffer_.reserve(bufferSize); }
    ~PdfFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // A PDF surface writing to `file`; null when the file cannot be made. The surface owns
    // the file.
    static cairo_surface_t* create(const std::filesystem::path& file, double w, double h) {
        // Read back once finished, to mend its resource dictionaries.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return nullptr;
        auto out = std::make_unique<PdfFile>(fd);
        cairo_surface_t* pdf =
            cairo_pdf_surface_create_for_stream(&PdfFile::write, out.get(), w, h);
        if (cairo_surface_set_user_data(pdf, &key, out.get(), &PdfFile::destroy) ==
            CAIRO_STATUS_SUCCESS)
            out.release();
        return pdf;
    }
    // After the surface is finished: whether everything was written and flushed to the disk.
    static bool complete(cairo_surface_t* pdf) {
        auto* out = static_cast<PdfFile*>(cairo_surface_get_user_data(pdf, &key));
        if (!out || out->fd_ < 0 || !out->flush()) return false;
        if (!blankDuplicateXObjectKeys(out->fd_)) return false;
        const bool flushed = ::fsync(out->fd_) == 0;
        return ::close(std::exchange(out->fd_, -1)) == 0 && flushed;
    }

private:
    static constexpr std::size_t bufferSize = 64 * 1024;

    static void destroy(void* p) { std::unique_ptr<PdfFile>(static_cast<PdfFile*>(p)); }
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<PdfFile*>(closure);
        if (out->buffer_.size() + length > bufferSize) out->flush();
        if (length >= bufferSize)
            out->writeThrough(data, length);
        else
            out->buffer_.insert(out->buffer_.end(), data, data + length);
        return out->failed_ ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
    }
    bool flush() {
        writeThrough(buffer_.data(), buffer_.size());
        buffer_.clear();
        return !failed_;
    }
    void writeThrough(const unsigned char* data, std::size_t length) {
        failed_ =
            failed_ ||
            !pdf::writeFully(fd_, std::string_view(reinterpret_cast<const char*>(data), length));
    }

    static inline const cairo_user_data_key_t key{};
    int fd_;
    bool failed_ = false;
    std::vector<unsigned char> buffer_;
};

DeviceContext* printerDC(HDC hdc) {
    DeviceContext* dc = findDC(hdc);
    return dc && dc->printer ? dc : nullptr;
}

bool rendersPixels(const DeviceContext& dc) {
    return dc.printer->format == "png" || dc.printer->format == "cups-raster";
}

bool isPdf(const DeviceContext& dc) {
    return !rendersPixels(dc);
}

bool isRaster(const DeviceContext& dc) {
    return dc.printer->format == "cups-raster";
}

bool printsToQueue(const DeviceContext& dc) {
    return dc.printer->format == "cups" || dc.printer->format == "cups-raster";
}

// A private file in the temporary folder that a queue's document is spooled to.
std::filesystem::path makeSpoolFile() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    std::string name = (folder / "bwctrls-job-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

void paintPdfPage(DeviceContext::Document& d) {
    CairoContext c(cairo_create(d.pdf.get()));
    cairo_set_source_surface(c.get(), d.pageRecording.get(), 0, 0);
    cairo_paint(c.get());
    cairo_show_page(c.get());
}

bool writeRasterPage(const DeviceContext& dc, DeviceContext::Document& d, cairo_surface_t* page) {
    return d.raster->writePage(page, dc.facts.dpiX, dc.facts.dpiY);
}

// Writes the repeats of the last page that were held back in case it was the only page: a
// queue then takes one page and a copy count for the whole job.
bool writeHeldCopies(const DeviceContext& dc, DeviceContext::Document& d) {
    bool ok = true;
    if (d.forms && d.pendingCopies > 0) ok = d.forms->repeatLastPage(d.pendingCopies);
    for (; d.pendingCopies > 0 && ok && !d.forms; --d.pendingCopies) {
        if (d.pageRecording)
            paintPdfPage(d);
        else if (d.lastPage)
            ok = writeRasterPage(dc, d, d.lastPage.get());
    }
    d.pendingCopies = 0;
    d.pageRecording.reset();
    d.lastPage.reset();
    if (d.pdf) ok = ok && cairo_surface_status(d.pdf.get()) == CAIRO_STATUS_SUCCESS;
    return ok;
}

} // namespace

int StartDoc(HDC hdc, const DOCINFO& doc) {
    DeviceContext* dc = printerDC(hdc);
    if (!dc || dc->document) return SP_ERROR;
    if (dc->trace) dc->log("StartDoc", {}, doc.lpszDocName);
    DeviceContext::Document d;
    d.title = doc.lpszDocName;
    d.toQueue = doc.lpszOutput.empty() && printsToQueue(*dc);
    if (d.toQueue) {
        if (!dc->submitter) return SP_ERROR;
        d.partial = makeSpoolFile();
        if (d.partial.empty()) return SP_ERROR;
    } else {
        d.target = doc.lpszOutput.empty() ? dc->printer->port : doc.lpszOutput;
        if (d.target.empty()) return SP_ERROR;
        const std::filesystem::path folder = d.target.parent_path();
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return SP_ERROR;
        if (isPdf(*dc) || isRaster(*dc)) {
            d.partial = d.target;
            d.partial += ".part";
        }
    }
    bool made = true;
    if (isPdf(*dc) && dc->pdfWriter == PdfWriter::Forms) {
        const double w = dc->facts.physicalWidth * pointsPerDeviceX(*dc);
        const double h = dc->facts.physicalHeight * pointsPerDeviceY(*dc);
        d.forms = pdf::FormsDocument::create(d.partial, w, h, doc.lpszDocName);
        made = d.forms != nullptr;
    } else if (isPdf(*dc)) {
        const double w = dc->facts.physicalWidth * pointsPerDeviceX(*dc);
        const double h = dc->facts.physicalHeight * pointsPerDeviceY(*dc);
        d.pdf.reset(PdfFile::create(d.partial, w, h));
        made = d.pdf && cairo_surface_status(d.pdf.get()) == CAIRO_STATUS_SUCCESS;
        if (made) {
            cairo_pdf_surface_set_metadata(d.pdf.get(), CAIRO_PDF_METADATA_TITLE,
                                           doc.lpszDocName.c_str());
            cairo_pdf_surface_set_metadata(d.pdf.get(), CAIRO_PDF_METADATA_CREATOR, "BWCTRLS");
        }
    } else if (isRaster(*dc)) {
        const bool monochrome = !dc->printerProfile || dc->printerProfile->monochrome;
        d.raster = std::make_shared<RasterWriter>(d.partial, monochrome);
        made = d.raster->ok();
    }
    if (!made) {
        d.forms.reset();
        d.pdf.reset();
        d.raster.reset();
        std::error_code ec;
        std::filesystem::remove(d.partial, ec);
        return SP_ERROR;
    }
    dc->document = std::move(d);
    return 1;
}

int StartPage(HDC hdc) {
    DeviceContext* dc = printerDC(hdc);
    if (!dc || !dc->document || dc->document->pageOpen || dc->document->failed) return SP_ERROR;
    if (dc->trace) dc->log("StartPage", {});
    DeviceContext::Document& d = *dc->document;
    if (!writeHeldCopies(*dc, d)) {
        d.failed = true;
        return SP_ERROR;
    }
    d.pageCopies = std::clamp(dc->printer->settings.dmCopies, 1, dc->printer->maxCopies);
    if (d.forms) {
        const double w = dc->facts.physicalWidth * pointsPerDeviceX(*dc);
        const double h = dc->facts.physicalHeight * pointsPerDeviceY(*dc);
        d.forms->startPage(w, h);
        drawOnFormsPage(*dc, d.forms, pageMatrix(*dc, true));
    } else if (isPdf(*dc)) {
        const double w = dc->facts.physicalWidth * pointsPerDeviceX(*dc);
        const double h = dc->facts.physicalHeight * pointsPerDeviceY(*dc);
        cairo_pdf_surface_set_size(d.pdf.get(), w, h);
        if (d.pageCopies > 1) {
            const cairo_rectangle_t extents{0, 0, w, h};
            d.pageRecording.reset(
                cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
            dc->setSurface(shareSurface(d.pageRecording.get()), pageMatrix(*dc, true));
        } else {
            dc->setSurface(shareSurface(d.pdf.get()), pageMatrix(*dc, true));
        }
    } else {
        CairoSurface page(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                                     std::max(1, dc->facts.physicalWidth),
                                                     std::max(1, dc->facts.physicalHeight)));
        if (cairo_surface_status(page.get()) != CAIRO_STATUS_SUCCESS) return SP_ERROR;
        CairoContext white(cairo_create(page.get()));
        cairo_set_source_rgb(white.get(), 1, 1, 1);
        cairo_paint(white.get());
        dc->setSurface(std::move(page), pageMatrix(*dc, false));
    }
    d.pageOpen = true;
    return 1;
}

int EndPage(HDC hdc) {
    DeviceContext* dc = printerDC(hdc);
    if (!dc || !dc->document || !dc->document->pageOpen) return SP_ERROR;
    if (dc->trace) dc->log("EndPage", {});
    DeviceContext::Document& d = *dc->document;
    d.pageOpen = false;
    // A queue's page with copies is written once; its repeats wait for the next page, so a
    // job of one repeated sheet goes as one page with a copy count.
    const int written = d.toQueue ? 1 : d.pageCopies;
    bool ok = true;
    if (d.forms) {
        dc->setSurface(idleSurface());
        ok = d.forms->endPage(written);
    } else if (isPdf(*dc)) {
        if (d.pageRecording) {
            dc->setSurface(idleSurface()); // finishes drawing into the recording
            for (int copy = 0; copy < written; ++copy) paintPdfPage(d);
            if (written == d.pageCopies) d.pageRecording.reset();
        } else {
            cairo_show_page(dc->cr());
            dc->setSurface(idleSurface());
        }
        ok = cairo_surface_status(d.pdf.get()) == CAIRO_STATUS_SUCCESS;
    } else {
        CairoSurface page = shareSurface(dc->surface());
        dc->setSurface(idleSurface());
        cairo_surface_flush(page.get());
        for (int copy = 0; copy < written && ok; ++copy)
            ok = isRaster(*dc) ? writeRasterPage(*dc, d, page.get())
                               : writePng(page.get(), pngPagePath(d.target, ++d.pngPageNumber));
        if (written < d.pageCopies) d.lastPage = std::move(page);
    }
    d.pendingCopies = d.pageCopies - written;
    ++d.sheets;
    if (!ok) {
        d.failed = true;
        return SP_ERROR;
    }
    dc->pagesWritten += d.pageCopies;
    return 1;
}

int EndDoc(HDC hdc) {
    DeviceContext* dc = printerDC(hdc);
    if (!dc || !dc->document) return SP_ERROR;
    if (dc->trace) dc->log("EndDoc", {});
    if (dc->document->pageOpen && EndPage(hdc) <= 0) dc->document->failed = true;
    DeviceContext::Document d = std::move(*dc->document);
    dc->document.reset();
    bool ok = !d.failed;
    int jobCopies = 1;
    if (d.toQueue && d.sheets == 1 && d.pendingCopies > 0)
        jobCopies = 1 + std::exchange(d.pendingCopies, 0);
    ok = writeHeldCopies(*dc, d) && ok;
    if (d.forms) {
        ok = d.forms->finish() && ok;
        d.forms.reset();
    }
    if (d.pdf) {
        cairo_surface_finish(d.pdf.get()); // writes the rest; a full disk shows in the status
        ok = ok && cairo_surface_status(d.pdf.get()) == CAIRO_STATUS_SUCCESS;
        ok = PdfFile::complete(d.pdf.get()) && ok;
        d.pdf.reset();
    }
    if (d.raster) ok = d.raster->finish() && ok;
    std::error_code ec;
    if (d.toQueue) {
        dc->lastJob = JobOutcome{};
        if (ok) {
            SpooledDocument job{d.partial,
                                d.raster ? "application/vnd.cups-raster" : "application/pdf",
                                d.title,
                                jobCopies,
                                {}};
            if (dc->printerProfile)
                if (const auto paper = dc->printerProfile->paperFor(dc->printer->settings))
                    job.media = paper->media;
            dc->lastJob = dc->submitter(job);
            ok = dc->lastJob.submitted;
        } else {
            dc->lastJob.message = "the document could not be spooled in the temporary folder";
        }
        std::filesystem::remove(d.partial, ec);
        return ok ? 1 : SP_ERROR;
    }
    if (!d.partial.empty()) {
        if (ok) std::filesystem::rename(d.partial, d.target, ec);
        if (!ok || ec) {
            std::filesystem::remove(d.partial, ec);
            return SP_ERROR;
        }
    }
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
    DeviceContext* dc = printerDC(hdc);
    if (!dc || !dc->document) return SP_ERROR;
    if (dc->trace) dc->log("AbortDoc", {});
    DeviceContext::Document d = std::move(*dc->document);
    dc->document.reset();
    dc->setSurface(idleSurface());
    d.pageRecording.reset();
    d.lastPage.reset();
    d.forms.reset();
    d.pdf.reset();
    d.raster.reset();
    std::error_code ec;
    if (!d.partial.empty()) std::filesystem::remove(d.partial, ec);
    return 1;
}

int GetPagesWritten(HDC hdc) {
    const DeviceContext* dc = printerDC(hdc);
    return dc ? dc->pagesWritten : 0;
}

bool SetJobSubmitter(HDC hdc, JobSubmitter submitter) {
    DeviceContext* dc = printerDC(hdc);
    if (!dc) return false;
    dc->submitter = std::move(submitter);
    return true;
}

bool SetPdfWriter(HDC hdc, PdfWriter writer) {
    DeviceContext* dc = printerDC(hdc);
    if (!dc) return false;
    dc->pdfWriter = writer;
    return true;
}

JobOutcome GetLastJob(HDC hdc) {
    const DeviceContext* dc = printerDC(hdc);
    return dc ? dc->lastJob : JobOutcome{};
}

} // namespace bw::gdi
