// The database access server takes text from automation clients: the parameter texts of
// ExecuteProcedureWithParms (groups of four fields cut at the byte 0x01) and the statements it
// upper-cases outside quoted literals. Neither may crash or loop; a parsed text is whole groups of
// non-empty fields without separators; an output group parses back into its own fields; upper-casing
// keeps the length and changes nothing when done twice.
#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/ParameterText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParameterText parsed = ParameterText::parse(text);
    if (parsed.ok) {
        for (const ParameterGroup& g : parsed.groups) {
            for (const QString* f : { &g.type, &g.name, &g.value, &g.direction }) {
                if (f->isEmpty() || f->contains(QChar(0x01)))
                    std::abort();
            }
            const int type = ParameterText::directionType(g.direction);
            if (type >= 2) {
                const ParameterText back
                    = ParameterText::parse(ParameterText::outputGroup(g.name, g.value, type));
                if (!back.ok || back.groups.size() != 1 || back.groups[0].name != g.name
                    || back.groups[0].value != g.value)
                    std::abort();
            }
        }
    }
    QString upper = text;
    DDatabaseAuto::UppercaseOutsideQuotes(upper);
    QString twice = upper;
    DDatabaseAuto::UppercaseOutsideQuotes(twice);
    if (upper.size() != text.size() || twice != upper)
        std::abort();
    return 0;
}
