/*
 * Reads the grid's tab-separated object list and builds one Modify text per object. Objects whose
 * name matches a comma-separated exclusion item are skipped.
 */
#include "sorvane/f_enabledw.h"

#include "util/text/f_get_next_parm.h"

#include "platform/gridview/GridView.h"

namespace {

bool excluded(const QString& name, const QString& exclusions)
{
    const QString comma = QStringLiteral(",");
    rt::Nullable<QString> rest = exclusions;
    while (true) {
        const QString item = f_get_next_parm(rest, comma).value_or(QString());
        if (item == name)
            return true;
        // The walk ends when the item read equals the text left in the list, the test this code
        // uses for the last piece. A match on the name returns before that test.
        if (item == rest)
            return false;
    }
}

} // namespace

qint16 f_enabledw(gridview::GridView& grid, rt::Nullable<qint16> enable,
    const rt::Nullable<QString>& exclusions, rt::Nullable<qint32> colour, rt::Nullable<qint16> protection)
{
    const QString protect = enable.value_or(0) != 0 ? QStringLiteral("0") : QStringLiteral("1");
    const QString tab = QStringLiteral("\t");
    const QString exclusionList = exclusions.value_or(QString());
    const QString colourText = QString::number(colour.value_or(0));
    const bool setProtect = protection.value_or(1) != 0;
    rt::Nullable<QString> list = grid.Describe(QStringLiteral("Datawindow.Objects"));
    while (true) {
        const QString name = f_get_next_parm(list, tab).value_or(QString());
        // An empty exclusion list skips the walk entirely.
        if (!name.isEmpty() && (exclusionList.isEmpty() || !excluded(name, exclusionList))) {
            const QString background = name + QStringLiteral(".Background.Color=") + colourText;
            // Example: protection 1, colour 0 and enable 1 give "qty.Protect=0".
            if (!setProtect)
                grid.Modify(background);
            else if (colour.value_or(0) == 0)
                grid.Modify(name + QStringLiteral(".Protect=") + protect);
            else
                grid.Modify(name + QStringLiteral(".Protect=") + protect + u' ' + background);
        }
        // Same last-piece test as excluded(). The test comes after the Modify, so the object read
        // last is still modified.
        if (name == list)
            break;
    }
    return 1;
}
