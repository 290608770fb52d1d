/*
 * Builds the run's PDF as pages end. startPage opens a PageContent. endPage turns its operators
 * into content streams and a resource dictionary, reusing earlier ones where they match, and
 * writes the page object once per copy. Page objects hang in leaves of up to 64 kids under one
 * root Pages node. The root's number is reserved at construction so that leaves can name it before
 * it is written. finish ends an open page, then writes the pending forms, the fonts (which only
 * then know every glyph), the last leaf, the root, the catalog and the info, and closes the
 * writer.
 */
#include "framework/gdi/pdf/FormsDocument.h"

#include "framework/gdi/pdf/PdfNumbers.h"

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace bw::pdf {

namespace {

// The page tree has two levels: the root, then leaves of at most this many pages each.
constexpr std::size_t kidsPerLeaf = 64;
// A beginning or end shared with the next page is worth a stream of its own from this long.
constexpr std::size_t sharedMinimum = 16;
// Pages whose own part would be shorter than this share their beginning and end.
constexpr std::size_t ownMostShared = 256;

// Counted across all documents of the process; the first serial is 1.
std::atomic<std::uint64_t> documents{0};

std::string ref(int id) {
    return std::to_string(id) + " 0 R";
}

bool whiteSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Whether two content streams may meet at `at`: streams are read as one, so they must meet
// between two tokens, where a space or a delimiter keeps the tokens apart.
bool streamsMayMeetAt(const std::string& text, std::size_t at) {
    // The very start or end of a text is always a boundary.
    if (at == 0 || at >= text.size()) return true;
    const char before = text[at - 1], after = text[at];
    // In "0 0 m" the place after the first 0 qualifies by its space; a place inside "cm" does not.
    return whiteSpace(before) || whiteSpace(after) || before == '[' || before == ']' ||
           before == '>' || before == ')' || after == '[' || after == ']' || after == '<' ||
           after == '(' || after == '/';
}

// A text string: plain when it is printable ASCII, else UTF-16 with its byte order mark.
std::string textString(const std::string& utf8) {
    bool plain = true;
    // Only bytes 32 to 126 stay plain; any other byte sends the whole string to UTF-16.
    for (const unsigned char c : utf8) plain = plain && c >= 32 && c < 127;
    if (plain) {
        std::string out = "(";
        for (const char c : utf8) {
            // Label (A) becomes (Label \(A\)).
            if (c == '(' || c == ')' || c == '\\') out += '\\';
            out += c;
        }
        return out + ")";
    }
    std::string out = "<FEFF";
    const auto unit = [&](unsigned u) {
        static constexpr char digits[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(u >> shift) & 15];
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // A bad lead byte, or a sequence cut short by the end of the string, yields U+FFFD and
        // advances by one byte.
        char32_t cp = 0xFFFD;
        int length = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 && i + 1 < utf8.size()) {
            cp = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            length = 2;
        } else if ((c >> 4) == 14 && i + 2 < utf8.size()) {
            cp = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            length = 3;
        } else if ((c >> 3) == 30 && i + 3 < utf8.size()) {
            cp = (c & 0x07u) << 18 | (utf8[i + 1] & 0x3Fu) << 12 | (utf8[i + 2] & 0x3Fu) << 6 |
                 (utf8[i + 3] & 0x3Fu);
            length = 4;
        }
        i += static_cast<std::size_t>(length);
        // Above the BMP a surrogate pair is written: U+1F600 gives D83D DE00, while é (C3 A9)
        // gives 00E9.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            // Decoded values beyond U+10FFFF become FFFD as well.
            unit(cp < 0x10000 ? static_cast<unsigned>(cp) : 0xFFFDu);
        }
    }
    return out + ">";
}

void appendBox(std::string& out, double width, double height) {
    out += "/MediaBox[0 0 ";
    appendNumberSpace(out, width);
    appendNumber(out, height);
    out += ']';
}

} // namespace

std::shared_ptr<FormsDocument> FormsDocument::create(const std::filesystem::path& file,
                                                     double width, double height,
                                                     const std::string& title) {
    // An existing file is truncated; the mode 0666 is narrowed by the process's umask.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    // The Private tag lets make_shared reach the public constructor while other callers must go
    // through create.
    return std::make_shared<FormsDocument>(Private{}, fd, width, height, title);
}

// writer_ is declared first, so it exists before carrier_ and fonts_ keep references to it and
// before root_ takes its number.
FormsDocument::FormsDocument(Private, int fd, double width, double height, std::string title)
    : writer_(fd), carrier_(writer_), fonts_(writer_), width_(width), height_(height),
      title_(std::move(title)), serial_(++documents), root_(writer_.allocate()) {}

void FormsDocument::startPage(double width, double height) {
    page_.emplace(*this, width, height);
}

std::string FormsDocument::contentsOf(std::string text) {
    // A page identical to the last names the very same streams again and writes nothing.
    if (!lastContents_.empty() && text == lastText_) return lastContents_;
    // The beginning and the end this page shares with the last one, cut where two streams
    // may meet, become streams of their own that the following pages name again while they
    // still begin and end so: a roll's page then writes little more than its serial. A sheet
    // of many slots shares too little for the references to pay.
    const std::size_t both = std::min(text.size(), lastText_.size());
    // head is the common beginning, backed off to a token boundary; tail is the common end, which
    // never reaches into head.
    std::size_t head = 0;
    while (head < both && text[head] == lastText_[head]) ++head;
    while (head > 0 && !streamsMayMeetAt(text, head)) --head;
    std::size_t tail = 0;
    while (tail < both - head &&
           text[text.size() - 1 - tail] == lastText_[lastText_.size() - 1 - tail])
        ++tail;
    while (tail > 0 && !streamsMayMeetAt(text, text.size() - tail)) --tail;
    const std::size_t own = text.size() - head - tail;
    // Sharing pays when the page's own part is short or the shared parts are a quarter of the page
    // or more. A 1000-byte page sharing 700 at the start and 200 at the end has an own part of
    // 100, so it shares. A 4000-byte page sharing 100 and 100 has 800 < 4000, so it gets one
    // stream and the shared ones are dropped.
    const bool worthIt = own < ownMostShared || (head + tail) * 4 >= text.size();
    if (!worthIt) {
        prefix_ = suffix_ = Shared{};
    } else {
        // A prefix is kept while the page still begins with it and the common beginning has not
        // outgrown it by 16 bytes. With a 500-byte prefix, a head of 510 keeps it and a head of
        // 520 writes a new 520-byte prefix stream.
        const bool prefixHolds = prefix_.id != 0 && text.starts_with(prefix_.text) &&
                                 head < prefix_.text.size() + sharedMinimum;
        if (!prefixHolds)
            prefix_ = head >= sharedMinimum ? sharedStream(std::string_view(text).substr(0, head))
                                            : Shared{};
        // The suffix must also fit beside the prefix on this page without overlapping it.
        const bool suffixHolds = suffix_.id != 0 && text.ends_with(suffix_.text) &&
                                 prefix_.text.size() + suffix_.text.size() <= text.size() &&
                                 tail < suffix_.text.size() + sharedMinimum;
        if (!suffixHolds)
            suffix_ = tail >= sharedMinimum && prefix_.text.size() + tail <= text.size()
                          ? sharedStream(std::string_view(text).substr(text.size() - tail))
                          : Shared{};
    }
    const std::size_t ownStart = prefix_.text.size();
    const std::size_t ownEnd = text.size() - suffix_.text.size();
    std::vector<int> streams;
    if (prefix_.id) streams.push_back(prefix_.id);
    // With no own part the page names only the shared streams.
    if (ownEnd > ownStart) {
        streams.push_back(writer_.allocate());
        writer_.putStream(streams.back(), "",
                          std::string_view(text).substr(ownStart, ownEnd - ownStart));
    }
    if (suffix_.id) streams.push_back(suffix_.id);
    std::string contents;
    for (const int id : streams) contents += (contents.empty() ? "" : " ") + ref(id);
    // One stream is named bare and any other count as an array; no streams at all gives [].
    if (streams.size() != 1) contents = "[" + contents + "]";
    lastText_ = std::move(text);
    lastContents_ = contents;
    return contents;
}

FormsDocument::Shared FormsDocument::sharedStream(std::string_view text) {
    Shared shared{std::string(text), writer_.allocate()};
    writer_.putStream(shared.id, "", text);
    return shared;
}

int FormsDocument::resourcesOf(const PageContent& page) {
    const std::set<int>& used = page.resources();
    // Pages using the same set of forms and fonts share one resource dictionary.
    if (lastResources_ != 0 && used == lastResourceSet_) return lastResources_;
    std::string forms, fonts;
    for (const int id : used) {
        // Both kinds are named /X<object number>; page.fonts() tells which dictionary an entry
        // belongs in.
        std::string& list = page.fonts().contains(id) ? fonts : forms;
        list += "/X" + std::to_string(id) + " " + ref(id);
    }
    std::string body = "<<";
    if (!forms.empty()) body += "/XObject<<" + forms + ">>";
    if (!fonts.empty()) body += "/Font<<" + fonts + ">>";
    body += ">>";
    const int id = writer_.allocate();
    writer_.putPacked(id, body);
    lastResourceSet_ = used;
    lastResources_ = id;
    return id;
}

void FormsDocument::writePageObject(const std::string& body) {
    // A leaf is numbered when its first kid arrives, so each page can name its parent before the
    // leaf itself is written.
    if (leaf_ == 0) leaf_ = writer_.allocate();
    const int id = writer_.allocate();
    writer_.putPacked(id, "<</Type/Page/Parent " + ref(leaf_) + body + ">>");
    leafKids_.push_back(id);
    ++pageCount_;
    // The 64th page closes the leaf, and the 65th opens a new one.
    if (leafKids_.size() >= kidsPerLeaf) closeLeaf();
}

void FormsDocument::closeLeaf() {
    if (leaf_ == 0) return;
    std::string kids;
    for (const int kid : leafKids_) kids += ref(kid) + " ";
    // Count is this leaf's page total; the root's Count is the document's total.
    writer_.putPacked(leaf_, "<</Type/Pages/Parent " + ref(root_) + "/Kids[" + kids + "]/Count " +
                                 std::to_string(leafKids_.size()) + ">>");
    leaves_.push_back(leaf_);
    leaf_ = 0;
    leafKids_.clear();
}

bool FormsDocument::endPage(int copies) {
    if (!page_) return false;
    std::string body = "/Contents " + contentsOf(page_->finish());
    if (!page_->resources().empty()) {
        const int resources = resourcesOf(*page_);
        // The first page's resources become the root's, inherited by each page that names none; a
        // page with another dictionary names it explicitly.
        if (!rootResources_) rootResources_ = resources;
        if (resources != *rootResources_) body += "/Resources " + ref(resources);
    }
    // The MediaBox is inherited from the root unless this page's size differs.
    if (page_->width() != width_ || page_->height() != height_)
        appendBox(body, page_->width(), page_->height());
    page_.reset();
    // Kept so repeatLastPage writes identical page objects. With copies of 0 or less the streams
    // are still written, but no page object is.
    lastPageBody_ = body;
    for (int i = 0; i < copies; ++i) writePageObject(body);
    return !failed();
}

bool FormsDocument::repeatLastPage(int copies) {
    // Before any page has ended, only a request for no copies succeeds.
    if (lastPageBody_.empty()) return copies <= 0;
    for (int i = 0; i < copies; ++i) writePageObject(lastPageBody_);
    return !failed();
}

bool FormsDocument::finish() {
    // Order matters: the forms that pages place must be flushed, fonts can be written only once
    // every glyph is known, and the root's Count needs the last leaf closed.
    if (page_) endPage(1);
    bool ok = carrier_.flush();
    ok = fonts_.writeAll() && ok;
    closeLeaf();
    std::string kids;
    for (const int leaf : leaves_) kids += ref(leaf) + " ";
    std::string root = "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pageCount_);
    appendBox(root, width_, height_);
    if (rootResources_) root += "/Resources " + ref(*rootResources_);
    writer_.putPacked(root_, root + ">>");
    const int catalog = writer_.allocate();
    writer_.putPacked(catalog, "<</Type/Catalog/Pages " + ref(root_) + ">>");
    const int info = writer_.allocate();
    writer_.putPacked(info, "<</Title" + textString(title_) + "/Creator(BWCTRLS)>>");
    ok = !failed() && ok;
    // The writer's finish runs even when an earlier step failed.
    return writer_.finish(catalog, info) && ok;
}

} // namespace bw::pdf
