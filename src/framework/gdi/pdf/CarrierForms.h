#pragma once
// Drawings cairo makes for a run, turned into Form XObjects of the run's file: each recording
// is drawn once by cairo onto a page of a carrier document held in memory, and the carrier's
// pages are read back with qpdf and written to the run's file as forms, with everything they
// use. The carrier is flushed every few dozen forms, so a long data merge never holds more
// than one batch of them.

#include "framework/gdi/detail/CairoPtr.h"
#include "framework/gdi/pdf/PdfObjectWriter.h"

#include <string>
#include <vector>

namespace bw::pdf {

class CarrierForms {
public:
    explicit CarrierForms(PdfObjectWriter& out) : out_(out) {}
    CarrierForms(const CarrierForms&) = delete;
    CarrierForms& operator=(const CarrierForms&) = delete;

    // Draws `recording` through `toCarrier` (its units to carrier points, y down) on a carrier
    // page of `width` × `height` points, and returns the object number its form will have in
    // the run's file; 0 when cairo failed. The form's space is that page's PDF space.
    int add(cairo_surface_t* recording, const cairo_matrix_t& toCarrier, double width,
            double height);

    // Writes every form added since the last flush; false when the carrier could not be made
    // or read back. Called by add() once a batch is full, and by the document at its end.
    bool flush();

    bool failed() const { return failed_; }

private:
    static cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length);

    PdfObjectWriter& out_;
    std::string bytes_;
    CairoSurface carrier_;
    std::vector<int> pending_; // the forms' object numbers, one for each carrier page
    bool failed_ = false;
};

} // namespace bw::pdf
