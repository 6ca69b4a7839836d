// The texts of the find and zoom dialogs that come from outside: the saved search field (the
// user's registry value), a grid's pair list, and the zoom a user types. Nothing crashes; a zoom
// is accepted only as a plain number from 1 to 1000 and its assignment text names the three
// preview properties and nothing else; a field saved by the dialog reads back as itself.
#include "sorvane/PrintZoomChoice_p.h"
#include "sorvane/SmartFindModel_p.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<int> zoom = PrintZoomChoice::zoomValue(text)) {
        if (*zoom < PrintZoomChoice::kMinZoom || *zoom > PrintZoomChoice::kMaxZoom || text.toInt() != *zoom)
            std::abort();
        const QString applied = PrintZoomChoice::applyText(*zoom, text.size() % 2 == 0);
        if (applied.count(u'=') != 3 || !applied.startsWith(QStringLiteral("DataWindow.Print.Preview.Zoom=")))
            std::abort();
    }
    const PrintZoomChoice::State state = PrintZoomChoice::readState(text);
    PrintZoomChoice::presetOf(state.zoom);

    const QString field = SmartFindModel::savedField(text);
    if (!field.contains(u';') && field == field.trimmed()) {
        const std::optional<QString> written = SmartFindModel::valueToWrite(field, field, true, true);
        if (!written || SmartFindModel::savedField(*written) != field)
            std::abort();
    }

    SmartFindModel fields;
    fields.build({ QStringLiteral("name") }, { QStringLiteral("Name") }, 1, text,
        [](const QString& column) { return column.left(8); });
    if (fields.keys().size() != fields.labels().size() || fields.keys().size() > text.count(u';') + 2)
        std::abort();
    const qsizetype chosen = fields.preselected(field, state.zoom);
    if (chosen >= fields.keys().size())
        std::abort();
    for (const QString& label : fields.labels())
        if (!fields.keyOfLabel(label))
            std::abort();
    return 0;
}
