#include "framework/gdi/detail/PdfXObjectKeys.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string mended(const std::string& pdf, std::size_t chunk) {
    const fs::path file = fs::temp_directory_path() / "bw-xobject-keys.pdf";
    std::ofstream(file, std::ios::binary) << pdf;
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(bw::blankDuplicateXObjectKeys(fd, chunk));
    ::close(fd);
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    fs::remove(file);
    return text;
}

} // namespace

// Every piece size, down to one byte, cuts the keys and dictionaries somewhere: the result
// must not depend on where.
TEST(PdfXObjectKeys, RepeatsBlankedWhereverThePiecesAreCut) {
    const std::string pdf = "1 0 obj << /Resources << /XObject << /x5 5 0 R /x6 6 0 R\n"
                            "/x5 5 0 R /x5 5 0 R >> >> >> endobj\n"
                            "2 0 obj << /XObject<</x5 5 0 R/x7 7 0 R/x7 7 0 R>> >> endobj\n"
                            "3 0 obj << /XObject 9 0 R >> endobj\n"
                            "4 0 obj << /XObject << /x8 8 0 R /x8 (odd) >> >> endobj\n";
    const std::string want = "1 0 obj << /Resources << /XObject << /x5 5 0 R /x6 6 0 R\n"
                             "                    >> >> >> endobj\n"
                             "2 0 obj << /XObject<</x5 5 0 R/x7 7 0 R         >> >> endobj\n"
                             "3 0 obj << /XObject 9 0 R >> endobj\n"
                             "4 0 obj << /XObject << /x8 8 0 R /x8 (odd) >> >> endobj\n";
    for (std::size_t chunk = 1; chunk <= pdf.size() + 1; ++chunk)
        ASSERT_EQ(mended(pdf, chunk), want) << "pieces of " << chunk << " bytes";
}
