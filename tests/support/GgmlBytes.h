#pragma once

// The bytes of a file of `size` bytes that starts as a ggml model does (its
// magic number) and holds nothing after: enough for the checks that look at
// a model file's header and size.

#include <QByteArray>

#include <algorithm>
#include <iterator>

namespace Corvane::Testing {

inline QByteArray ggmlBytes(int size)
{
    QByteArray bytes(size, '\0');
    const char magic[] = {0x6c, 0x6d, 0x67, 0x67}; // "ggml", little-endian
    std::copy(std::begin(magic), std::end(magic), bytes.begin());
    return bytes;
}

} // namespace Corvane::Testing
