// Feeds arbitrary bytes as the registry import script that an installation leaves behind. The
// prepared copy must keep every line but at most one, that one must become the application line,
// and the copy must read back with as many lines as it was written with.
#include "util/registry/RegistryImportScript.h"
#include "util/registry/TextFileLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TextFileLines script = TextFileLines::fromBytes(input);
    for (const QString& name : { QStringLiteral("Stock"), QString() }) {
        const QString version = QStringLiteral("8.5");
        TextFileLines copy { RegistryImportScript::prepare(script.lines, name, version), script.latin1 };
        if (copy.lines.size() != script.lines.size())
            std::abort();
        int changed = 0;
        for (qsizetype i = 0; i < copy.lines.size(); ++i) {
            if (copy.lines[i] == script.lines[i])
                continue;
            ++changed;
            if (copy.lines[i] != RegistryImportScript::applicationLine(name, version) || name.isEmpty())
                std::abort();
        }
        if (changed > 1)
            std::abort();
        if (TextFileLines::fromBytes(copy.toBytes()).lines.size() != copy.lines.size())
            std::abort();
    }
    return 0;
}
