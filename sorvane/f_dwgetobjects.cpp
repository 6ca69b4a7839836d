/*
 * Walks Describe("datawindow.objects") one tab-separated name at a time and filters each name.
 * Passing names are written at positions 1..n of both lists. The two public functions differ only
 * in the grid that answers Describe.
 */
#include "sorvane/f_dwgetobjects.h"

#include "ancestor/HelperLists.h"

#include "platform/grid/DataGrid.h"
#include "platform/gridview/GridView.h"

#include <functional>

namespace {

using Describe = std::function<QString(const QString&)>;

// A null or "*" filter passes without calling Describe, so no property is read for it.
bool passes(
    const Describe& describe, const QString& name, const char* property, const rt::Nullable<QString>& filter)
{
    return !filter || *filter == u"*" || describe(name + u'.' + QLatin1StringView(property)) == *filter;
}

qint32 listObjects(const Describe& describe, QStringList& names, QStringList& tags,
    const rt::Nullable<QString>& type, const rt::Nullable<QString>& band,
    const rt::Nullable<QString>& visibility, const rt::Nullable<QString>& mode)
{
    const QString objects = describe(QStringLiteral("datawindow.objects"));
    qint32 n = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype tab = objects.indexOf(u'\t', start);
        // With no tab left, mid(start, -1) takes the rest of the text as the last name.
        const QString name = objects.mid(start, tab < 0 ? -1 : tab - start);
        if (name.isEmpty())
            break;
        bool included = true;
        if (visibility && *visibility == u"visible")
            included = describe(name + QStringLiteral(".visible")) == u"1";
        // The && short-circuits, so an object already excluded by visibility is not asked for its
        // type or band.
        included = included && passes(describe, name, "type", type) && passes(describe, name, "band", band);
        QString tag = name;
        if (included && mode && *mode == u"tag") {
            tag = describe(name + QStringLiteral(".tag"));
            // The tag "?" is treated the same as an empty tag, so the object drops out in tag
            // mode.
            if (tag == u"?")
                tag.clear();
            included = !tag.isEmpty();
        }
        if (included) {
            ++n;
            // n is counted before writing, so the first object lands at position 1 of both lists.
            helperlists::setAt(names, n, name);
            helperlists::setAt(tags, n, tag);
        }
        if (tab < 0)
            break;
        start = tab + 1;
    }
    return n;
}

} // namespace

qint32 f_dwgetobjects(const gridview::GridView& grid, QStringList& names, QStringList& tags,
    const rt::Nullable<QString>& type, const rt::Nullable<QString>& band,
    const rt::Nullable<QString>& visibility, const rt::Nullable<QString>& mode)
{
    return listObjects([&grid](const QString& request) { return grid.Describe(request); }, names, tags, type,
        band, visibility, mode);
}

qint32 f_dwchild_getobjects(const grid::DataGrid& child, QStringList& names, QStringList& tags,
    const rt::Nullable<QString>& type, const rt::Nullable<QString>& band,
    const rt::Nullable<QString>& visibility, const rt::Nullable<QString>& mode)
{
    return listObjects([&child](const QString& request) { return child.Describe(request); }, names, tags,
        type, band, visibility, mode);
}
