#pragma once
// cairo names a label recording in a page's /XObject resources once for every slot it was
// played into, and a dictionary with a key twice is not valid PDF (preflight warns, and some
// PDF filters drop such pages). Every repeat of an entry is overwritten with spaces of the
// same length, so every byte offset of the file stays valid and the pages draw the same.

#include <cstddef>

namespace bw {

// Rewrites the finished PDF open on `fd` in place; false when it cannot be read or written.
// The file is read in pieces of `chunk` bytes, so memory stays flat however long the run.
bool blankDuplicateXObjectKeys(int fd, std::size_t chunk = 1 << 20);

} // namespace bw
