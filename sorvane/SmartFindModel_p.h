#pragma once
// SmartFindModel: the rules of the Smart Find dialog (wr_find) without its widgets: which search
// fields a grid offers, which of them is the grid's current one, what a chosen field makes of the
// grid's find columns, and what closing the dialog saves as the window's search field.
//
// Fields, in this order:
// - the grid's tagged detail objects as f_dwgetobjects lists them ("*", "detail", "all", "tag"):
//   key = the object's name, label = its tag taken whole (a "/" in a tag means nothing);
// - the grid's pair list "a/b;c/d", read with f_get_next_parm up to its first empty entry (of
//   "a/b;;c/d" only a/b; a trailing ";" is harmless): key = the entry as cut (trimmed), label =
//   the grid's tag answer for a, "/", its answer for b. Entries are not checked: one without "/"
//   asks for the tag of an empty name as its second half.
// Labels identify fields: choosing a label picks the first field that carries it, so two fields
// with one label always land on the first.
//
// Preselection (the grid's current find columns): while the second column is set, the first pair
// field whose first column equals the first find column (the pair's second column is not
// compared); otherwise the first field whose whole key equals it. An empty column never matches.
//
// Choosing a field: a key with "/" gives find columns 1 and 2 (its first two "/" pieces), any
// other key column 1 with column 2 cleared. The third find column is left as it is: the list
// offers at most two columns, and a three-column field saved elsewhere keeps its third.
//
// The saved search field is one registry text "field;auto" per window: field = a key (or ""),
// auto = "auto" or "" (the value then ends with the ";"). Closing:
// - the save question is asked only while "save" is ticked and the chosen field differs from the
//   saved one (exact comparison; an unreadable value counts as no field);
// - the value is written when the user said Yes or the auto-open choice changed; the field part is
//   the confirmed field, or the saved one when there is none, so changing only the auto-open
//   choice keeps the field that was saved.
// Pure logic: no widgets; nothing here throws.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct FindColumns {
    QString first;
    QString second;
};

class SmartFindModel {
public:
    // The tag the grid answers for a column name (Describe of name + ".Tag").
    using TagLookup = std::function<QString(const QString& column)>;

    // Replaces the field list: the first `objects` entries of names/tags, then the pairs.
    void build(const QStringList& names, const QStringList& tags, qsizetype objects, const QString& pairs,
        const TagLookup& tagOf);

    const QStringList& keys() const { return m_keys; }
    const QStringList& labels() const { return m_labels; }

    // Index into the field list of the grid's current field, or -1.
    qsizetype preselected(const QString& findColumn1, const QString& findColumn2) const;
    // The key of the first field with this label, or nothing.
    std::optional<QString> keyOfLabel(const QString& label) const;

    static FindColumns columnsOf(const QString& key);

    // The field part of a saved value, trimmed.
    static QString savedField(const QString& savedValue);
    static bool asksToSave(bool saveTicked, const QString& chosenField, const QString& savedField);
    // The text to write, or nothing. `confirmedField`: the chosen field after a Yes.
    static std::optional<QString> valueToWrite(const QString& savedField,
        const std::optional<QString>& confirmedField, bool autoOpenChanged, bool autoOpen);

private:
    QStringList m_keys;
    QStringList m_labels;
};
