#pragma once
// A run's PDF written by pages of PDF operators around shared forms: the drawings cairo makes
// once (a label's steady layers, whole identical labels) become forms of the file, and each
// page places them into its slots and writes its changing elements' own operators. A page
// whose content equals the last page's shares its content stream, and a page that starts as
// the last one did shares that beginning, so identical sheets and roll labels cost little
// more than their page objects. Pages are written as they end; memory stays flat.

#include "framework/gdi/pdf/CarrierForms.h"
#include "framework/gdi/pdf/EmbeddedFonts.h"
#include "framework/gdi/pdf/PageContent.h"
#include "framework/gdi/pdf/PdfObjectWriter.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bw::pdf {

class FormsDocument {
    struct Private {};

public:
    // A document written to `file` (made anew), titled `title`; null when the file cannot be
    // made. Pages are `width` × `height` points unless a page says otherwise.
    static std::shared_ptr<FormsDocument> create(const std::filesystem::path& file, double width,
                                                 double height, const std::string& title);
    FormsDocument(Private, int fd, double width, double height, std::string title);

    void startPage(double width, double height);
    // The open page; null between pages.
    PageContent* page() { return page_ ? &*page_ : nullptr; }
    // Ends the open page and writes it `copies` times.
    bool endPage(int copies);
    // Writes the last page again `copies` times.
    bool repeatLastPage(int copies);
    // Writes the forms, fonts and page tree, and closes the file; false when any of the
    // document could not be written.
    bool finish();

    CarrierForms& carrier() { return carrier_; }
    EmbeddedFonts& fonts() { return fonts_; }
    void fail() { failed_ = true; }
    bool failed() const { return failed_ || writer_.failed() || carrier_.failed(); }
    // Tells this document from every other of the process: forms kept on a recording are
    // only this document's.
    std::uint64_t serial() const { return serial_; }

private:
    struct Shared {
        std::string text;
        int id = 0;
    };
    // What a page's /Contents names for `text`.
    std::string contentsOf(std::string text);
    Shared sharedStream(std::string_view text);
    int resourcesOf(const PageContent& page);
    void writePageObject(const std::string& body);
    void closeLeaf();

    PdfObjectWriter writer_;
    CarrierForms carrier_;
    EmbeddedFonts fonts_;
    std::optional<PageContent> page_;
    double width_, height_;
    std::string title_;
    std::uint64_t serial_;
    bool failed_ = false;

    const int root_;
    std::optional<int> rootResources_;
    std::vector<int> leaves_;
    int leaf_ = 0;
    std::vector<int> leafKids_;
    std::uint64_t pageCount_ = 0;

    // The last page written: its content and what its /Contents names; the beginning and end
    // pages share.
    std::string lastText_;
    std::string lastContents_;
    Shared prefix_, suffix_;
    std::set<int> lastResourceSet_;
    int lastResources_ = 0;
    std::string lastPageBody_;
};

} // namespace bw::pdf
