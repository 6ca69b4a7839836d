#pragma once
// u_dddw: the ancestor of the one-row selection grids. Row 1 of the grid holds, in its drop-down
// column, the data value (a whole number) of the entry picked from the column's child list; the
// grid shows the entry's display text. A sibling of u_dw over the same grid control.
//
// Rules kept:
// - uf_setup(section, title, data object, drop-down column, data column, display column,
//   description, extra entry text) runs first: texts trimmed (a null leaves the field as it was;
//   the extra entry text is kept untrimmed), the grid gets one empty row, the child list is bound
//   to sqlca and retrieved (ue_retrieve_child), and the first entry is picked.
// - ue_retrieve_child: the child list is emptied and retrieved (-1 when that fails); with an
//   extra entry text a first entry of that text and data value 0 is put before the rows.
// - ue_set_value(value): null counts as 0; -5 re-reads the grid's value (a null there counts as 0);
//   a negative value does nothing; a value above 0, or 0 with an extra entry, is written to the
//   grid; when it differs from il_current_value, or the list has no rows, il_current_value takes it
//   and ue_value_changed fires.
// - uf_refresh_child: retrieves the list again and keeps the picked value when it is still listed;
//   otherwise it moves to the first entry whose display text sorts after the old one (upper case,
//   the old text quoted), or the first entry; with an empty list the value becomes null (0 in
//   il_current_value). ue_value_changed fires when the value changed or the list is empty.
// - uf_get_display_text(value): the display text of the first entry of that value (null: -1), "".
// - Type-ahead (ue_key while ibool_quick_find, or uf_type_ahead): the typed key extends or shortens
//   the text (QuickFind.h; Escape is no type-ahead key here) and the first entry whose
//   is_type_ahead_column begins with it is picked; a key that continues no entry is taken off
//   again. Find next searches after the current entry of the list (the entry of the picked value,
//   else the first) without wrapping, and also takes the last character off when nothing follows.
// - Keyboard-wedge codes: a key the decoder takes goes no further; the key that starts a code
//   saves il_current_value, and when the code completes the grid's parent is told first and the
//   saved value is put back afterwards, only for a code that started in this grid.
// - F1 fires ue_help_key. Typed keys never open the drop-down (the type-ahead owns them): it opens
//   with a double click or F2, and a pick there goes through the grid's own item change.
// - Without uf_setup (no child list) the steps that need the list are skipped and logged once at
//   level "1".
// Single GUI thread.

#include "ancestor/GridAncestor.h"
#include "platform/core/Nullable.h"

#include <QString>
#include <memory>

class u_filter;

class u_dddw : public GridAncestor {
    Q_OBJECT
public:
    explicit u_dddw(QWidget* parent = nullptr, const QString& name = QString());
    ~u_dddw() override;

    grid::DataGrid* idwc_child = nullptr; // the engine's child list of the drop-down column
    std::unique_ptr<u_filter> iuo_filter;
    qint32 il_current_value = 0;
    qint32 il_scan_value = 0;
    bool ibool_filter_helper = false;
    bool ibool_quick_find = false;
    bool ibool_key_scanned = false;
    bool ibool_scan_keystroke = false;
    QString is_top_row_text;
    QString is_description;
    QString is_title;
    QString is_registry_section;
    QString is_dddw_column;
    QString is_data_column;
    QString is_display_column;
    QString is_filter_mode;
    QString is_filter_registry_value;
    QString is_type_ahead_column;
    QString is_quick_find_text;

    Q_INVOKABLE [[nodiscard]] virtual qint32 ue_retrieve_child();
    Q_INVOKABLE virtual void ue_value_changed();
    Q_INVOKABLE virtual void ue_help_key();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
    virtual void ue_set_value(rt::Nullable<qint32> value);
    [[nodiscard]] qint16 uf_refresh_child();
    virtual void ue_scan_restore(qint32 value);
    qint16 uf_set_type_ahead(rt::Nullable<bool> on, const rt::Nullable<QString>& column);
    QString uf_get_display_text(rt::Nullable<qint32> value);
    qint16 uf_type_ahead(qint32 key, rt::Nullable<bool> find_next);
    qint16 uf_setup(const rt::Nullable<QString>& section, const rt::Nullable<QString>& title,
        const rt::Nullable<QString>& data_object, const rt::Nullable<QString>& dddw_column,
        const rt::Nullable<QString>& data_column, const rt::Nullable<QString>& display_column,
        const rt::Nullable<QString>& description, const rt::Nullable<QString>& top_row_text);
    void uf_destroy_filter_helper();
    qint16 uf_set_filter_helper(const rt::Nullable<QString>& value_name);

private:
    bool haveChild(const char* script);
    qint32 retrieveChildRows();
    rt::Nullable<qint32> childValue(int row) const;
    rt::Nullable<qint32> gridValue() const;
    int findValue(qint32 value, const QString& equals) const;
    void writeValue(const rt::Nullable<qint32>& value);
};
