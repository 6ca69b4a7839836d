// Feeds arbitrary bytes to the reader of the wrong-password counts (a file other programs of the
// workstation write) and checks that what it reads stays within the limits and, written again,
// reads back the same.
#include "util/users/LoginWaits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const LoginWaits read = LoginWaits::fromText(text);
    const QByteArray written = read.toText();
    if (written.count("\nid ") > LoginWaits::kMaxUserIds
        || read.refusedAtWorkstation() > LoginWaits::kMaxCount
        || LoginWaits::fromText(written).toText() != written)
        std::abort();
    return 0;
}
