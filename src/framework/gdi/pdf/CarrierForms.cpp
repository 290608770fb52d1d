#include "framework/gdi/pdf/CarrierForms.h"

// qpdf's own shared pointers are the standard library's.
#define POINTERHOLDER_TRANSITION 4

#include <cairo-pdf.h>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace bw::pdf {

namespace {

constexpr std::size_t formsPerBatch = 64;
constexpr std::size_t bytesPerBatch = 16 << 20;

// Copies objects of one carrier into the run's file, each once, numbered anew.
class ObjectCopier {
public:
    explicit ObjectCopier(PdfObjectWriter& out) : out_(out) {}

    // Writes `form` (a stream) as object `id`, then everything it refers to.
    void copyAs(QPDFObjectHandle form, int id) {
        writeStream(form, id);
        while (!queue_.empty()) {
            QPDFObjectHandle next = queue_.back();
            queue_.pop_back();
            const int number = numbers_.at(next.getObjGen());
            if (next.isStream())
                writeStream(next, number);
            else
                out_.putPacked(number, text(next, true));
        }
    }

private:
    int numberOf(QPDFObjectHandle h) {
        const QPDFObjGen og = h.getObjGen();
        const auto it = numbers_.find(og);
        if (it != numbers_.end()) return it->second;
        const int number = out_.allocate();
        numbers_.emplace(og, number);
        queue_.push_back(h);
        return number;
    }

    std::string text(QPDFObjectHandle h, bool top = false) {
        std::string out;
        append(out, h, top);
        return out;
    }

    void append(std::string& out, QPDFObjectHandle h, bool top) {
        if (!top && h.isIndirect()) {
            if (h.isNull()) {
                out += "null";
                return;
            }
            out += std::to_string(numberOf(h));
            out += " 0 R";
            return;
        }
        if (h.isArray()) {
            out += '[';
            for (QPDFObjectHandle item : h.aitems()) {
                append(out, item, false);
                out += ' ';
            }
            out += ']';
        } else if (h.isDictionary()) {
            appendEntries(out, h, false);
        } else {
            out += h.unparse();
        }
    }

    // A dictionary's entries; a stream's own /Length is left for the writer.
    void appendEntries(std::string& out, QPDFObjectHandle dict, bool ofStream) {
        if (!ofStream) out += "<<";
        for (auto [key, value] : dict.ditems()) {
            if (value.isNull() || (ofStream && key == "/Length")) continue;
            out += QPDFObjectHandle::newName(key).unparse();
            out += ' ';
            append(out, value, false);
        }
        if (!ofStream) out += ">>";
    }

    void writeStream(QPDFObjectHandle stream, int id) {
        std::string entries;
        appendEntries(entries, stream.getDict(), true);
        const auto data = stream.getRawStreamData();
        out_.putEncodedStream(
            id, entries,
            std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    }

    PdfObjectWriter& out_;
    std::map<QPDFObjGen, int> numbers_;
    std::vector<QPDFObjectHandle> queue_;
};

} // namespace

cairo_status_t CarrierForms::collect(void* closure, const unsigned char* data,
                                     unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

int CarrierForms::add(cairo_surface_t* recording, const cairo_matrix_t& toCarrier, double width,
                      double height) {
    if (failed_) return 0;
    if (!carrier_) {
        bytes_.clear();
        carrier_.reset(cairo_pdf_surface_create_for_stream(&collect, &bytes_, width, height));
    } else {
        cairo_pdf_surface_set_size(carrier_.get(), width, height);
    }
    {
        CairoContext c(cairo_create(carrier_.get()));
        cairo_set_matrix(c.get(), &toCarrier);
        cairo_set_source_surface(c.get(), recording, 0, 0);
        cairo_paint(c.get());
        cairo_show_page(c.get());
        if (cairo_status(c.get()) != CAIRO_STATUS_SUCCESS) failed_ = true;
    }
    if (failed_ || cairo_surface_status(carrier_.get()) != CAIRO_STATUS_SUCCESS) {
        failed_ = true;
        return 0;
    }
    const int id = out_.allocate();
    pending_.push_back(id);
    if (pending_.size() >= formsPerBatch || bytes_.size() >= bytesPerBatch) flush();
    return id;
}

bool CarrierForms::flush() {
    if (!carrier_) return !failed_;
    cairo_surface_finish(carrier_.get());
    const bool drawn = cairo_surface_status(carrier_.get()) == CAIRO_STATUS_SUCCESS;
    carrier_.reset();
    std::vector<int> forms = std::move(pending_);
    pending_.clear();
    if (!drawn || failed_) {
        failed_ = true;
        return false;
    }
    try {
        QPDF carrier;
        carrier.setSuppressWarnings(true);
        carrier.processMemoryFile("carrier", bytes_.data(), bytes_.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(carrier).getAllPages();
        if (pages.size() != forms.size()) throw std::runtime_error("carrier pages lost");
        ObjectCopier copier(out_);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle form = pages[i].getFormXObjectForPage(false);
            // A page's transparency group made a form's would be drawn apart, on whole
            // pixels of its own, shifting it by a fraction of a pixel in the slot; drawn
            // straight onto the page, as cairo's own pages draw, it lands where it should.
            form.getDict().removeKey("/Group");
            copier.copyAs(form, forms[i]);
        }
    } catch (const std::exception&) {
        failed_ = true;
    }
    bytes_.clear();
    bytes_.shrink_to_fit();
    return !failed_;
}

} // namespace bw::pdf
