#pragma once
// u_toggle: the toggle-button list of a grid (u_dw). Each entry names a button object of the grid
// and the two objects it switches between, with the button's caption for each; the grid's click
// event works the list (u_dw.h). Entries are only appended: a button added twice has two
// entries, of which the first is used. The six lists are written together at the same index.
// The grid owns the object (uf_set_toggle_helper creates it, uf_destroy_helpers destroys it).

#include "platform/core/Nullable.h"

#include <QString>
#include <QStringList>

class u_dw;

class u_toggle {
public:
    QString is_section;
    QString is_class_name;
    QStringList is_button;
    QStringList is_first_object;
    QStringList is_second_object;
    QStringList is_first_text;
    QStringList is_second_text;
    QStringList is_direction; // "a" or "d", kept with the entry for the applications

    // is_section := the grid's is_registry_section; is_class_name := its class name. Always 1.
    qint16 uf_init(const u_dw& grid);
    // Appends one entry; a direction whose first letter is d or D is "d", anything else
    // (null included) "a". Null texts are stored as "". Always 1.
    qint16 uf_add_toggle(const rt::Nullable<QString>& button, const rt::Nullable<QString>& first_object,
        const rt::Nullable<QString>& second_object, const rt::Nullable<QString>& first_text,
        const rt::Nullable<QString>& second_text, const rt::Nullable<QString>& direction);
};
