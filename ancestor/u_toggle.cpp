/*
 * Records the grid's identity in uf_init and appends toggle entries in uf_add_toggle, writing all
 * six lists at the same 1-based position, one past the current end of is_button.
 */
#include "ancestor/u_toggle.h"

#include "ancestor/HelperLists.h"
#include "ancestor/u_dw.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/ObjectIdentity.h"

qint16 u_toggle::uf_init(const u_dw& grid)
{
    is_section = grid.is_registry_section;
    is_class_name = rt::ClassName(&grid);
    return 1;
}

qint16 u_toggle::uf_add_toggle(const rt::Nullable<QString>& button, const rt::Nullable<QString>& first_object,
    const rt::Nullable<QString>& second_object, const rt::Nullable<QString>& first_text,
    const rt::Nullable<QString>& second_text, const rt::Nullable<QString>& direction)
{
    // The position comes from is_button alone, so the six lists stay aligned only while entries
    // are added through this method.
    const qsizetype k = is_button.size() + 1;
    // Worked: "Desc" gives "d", "ascending" gives "a", "" gives "a" because its first letter is
    // empty, and null falls back to "a".
    const QString dir = rt::Left(rt::Lower(direction.value_or(QStringLiteral("a"))), 1) == u"d"
        ? QStringLiteral("d")
        : QStringLiteral("a");
    helperlists::setAt(is_button, k, button.value_or(QString()));
    helperlists::setAt(is_first_object, k, first_object.value_or(QString()));
    helperlists::setAt(is_second_object, k, second_object.value_or(QString()));
    helperlists::setAt(is_first_text, k, first_text.value_or(QString()));
    helperlists::setAt(is_second_text, k, second_text.value_or(QString()));
    helperlists::setAt(is_direction, k, dir);
    return 1;
}
