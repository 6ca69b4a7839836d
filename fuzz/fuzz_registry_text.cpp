// Feeds arbitrary bytes to the registry store reader. Whatever it accepts must be written by the
// writer into text that reads back to the same store and is written again byte for byte alike.
#include "platform/registry/RegistryText_p.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    registry::RegTree tree;
    registry::ParseError error;
    if (!registry::ParseRegistryText(input, tree, &error))
        return 0;
    const QByteArray written = registry::WriteRegistryText(tree);
    registry::RegTree again;
    if (!registry::ParseRegistryText(written, again, &error))
        std::abort();
    if (!(again == tree))
        std::abort();
    if (registry::WriteRegistryText(again) != written)
        std::abort();
    return 0;
}
