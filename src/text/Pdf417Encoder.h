#pragma once
// Turns data into a PDF417 symbol written in the bar font's characters: one text row per
// symbol row, each ended by CR LF. libzint encodes; this only asks it and transcribes the
// module rows, so it knows nothing of how the rows are drawn.
//
// The call takes the arguments AutoText has always passed to its PDF417 component, in its
// order, and maps them onto libzint's options:
//   5   error-correction level (libzint option_1; 2^(5+1) = 64 correction codewords)
//   10  data columns (option_2)
//   0   rows: as many as the data needs (option_3 = 0)
//   0   truncation off: full PDF417 with its right row indicators and stop pattern
//   0   compaction mode: automatic (libzint chooses text, byte and numeric compaction)
//   0   no escape sequences in the data (no ESCAPE_MODE)
// The data is UTF-8: characters of ISO 8859-1 are encoded as themselves (what readers assume
// without an ECI), others through ECI 26 (UTF-8), which libzint inserts itself.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bw {

struct Pdf417Options {
    int errorCorrection = 5;
    int columns = 10;
    int rows = 0;
    int truncated = 0;
    int mode = 0;
    int applyTilde = 0;
};

// Data that no symbol can hold, or options libzint refuses: what it said, and the data's size.
class Pdf417Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The symbol's rows in bar-font characters, each row followed by CR LF. Throws Pdf417Error.
std::string encodePdf417(std::string_view data, const Pdf417Options& options = {});

} // namespace bw
