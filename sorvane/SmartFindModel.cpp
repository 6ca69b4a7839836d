/*
 * Builds and reads the Smart Find field list. build fills two parallel lists, keys and labels, so
 * one index names one field. preselected and keyOfLabel search those lists. The static helpers
 * split keys into find columns and work out the saved "field;auto" text, without touching the
 * lists.
 */
#include "sorvane/SmartFindModel_p.h"

#include "util/text/f_get_next_parm.h"

#include "platform/core/TextFunctions.h"

namespace {

const QString kPairSeparator = QStringLiteral(";");
const QString kColumnSeparator = QStringLiteral("/");

// f_get_next_parm consumes the list it is given, so each call moves on one piece; a null piece
// becomes "", and an empty piece ends build's pair loop.
QString nextPiece(rt::Nullable<QString>& list, const QString& delimiter)
{
    return f_get_next_parm(list, delimiter).value_or(QString());
}

} // namespace

void SmartFindModel::build(const QStringList& names, const QStringList& tags, qsizetype objects,
    const QString& pairs, const TagLookup& tagOf)
{
    m_keys.clear();
    m_labels.clear();
    // Bounded by the shortest of objects, names and tags, so a count larger than either list never
    // indexes past it.
    for (qsizetype i = 0; i < objects && i < names.size() && i < tags.size(); ++i) {
        m_keys << names[i];
        m_labels << tags[i];
    }
    rt::Nullable<QString> list = pairs;
    for (QString piece = nextPiece(list, kPairSeparator); !piece.isEmpty();
         piece = nextPiece(list, kPairSeparator)) {
        rt::Nullable<QString> columns = piece;
        const QString a = nextPiece(columns, kColumnSeparator);
        const QString b = nextPiece(columns, kColumnSeparator);
        // Example: entry "name/ndc" with tags "Supply" and "NDC" gives key "name/ndc" and label
        // "Supply/NDC".
        m_keys << piece;
        m_labels << tagOf(a) + kColumnSeparator + tagOf(b);
    }
}

qsizetype SmartFindModel::preselected(const QString& findColumn1, const QString& findColumn2) const
{
    if (findColumn1.isEmpty())
        return -1;
    const bool pair = !findColumn2.isEmpty();
    for (qsizetype k = 0; k < m_keys.size(); ++k) {
        const QString& key = m_keys[k];
        if (pair) {
            // Only keys holding "/" are pair fields, and only their first column is compared.
            if (key.contains(kColumnSeparator) && columnsOf(key).first == findColumn1)
                return k;
        } else if (key == findColumn1) {
            return k;
        }
    }
    return -1;
}

std::optional<QString> SmartFindModel::keyOfLabel(const QString& label) const
{
    // indexOf returns the first match, so a repeated label always resolves to its earliest field.
    const qsizetype k = m_labels.indexOf(label);
    if (k < 0)
        return std::nullopt;
    return m_keys[k];
}

FindColumns SmartFindModel::columnsOf(const QString& key)
{
    if (!key.contains(kColumnSeparator))
        return { key, QString() };
    rt::Nullable<QString> copy = key;
    const QString first = nextPiece(copy, kColumnSeparator);
    return { first, nextPiece(copy, kColumnSeparator) };
}

QString SmartFindModel::savedField(const QString& savedValue)
{
    rt::Nullable<QString> value = savedValue;
    // Example: "name/ndc;auto" gives "name/ndc"; a value without ";" gives the whole text,
    // trimmed.
    return rt::Trim(nextPiece(value, kPairSeparator));
}

bool SmartFindModel::asksToSave(bool saveTicked, const QString& chosenField, const QString& savedField)
{
    return saveTicked && chosenField != savedField;
}

std::optional<QString> SmartFindModel::valueToWrite(const QString& savedField,
    const std::optional<QString>& confirmedField, bool autoOpenChanged, bool autoOpen)
{
    if (!confirmedField && !autoOpenChanged)
        return std::nullopt;
    // Example: saved "name", no confirmed field, auto-open changed to on gives "name;auto"; a
    // confirmed "" also falls back to the saved field.
    QString field = confirmedField.value_or(QString());
    if (field.isEmpty())
        field = savedField;
    return field + kPairSeparator + (autoOpen ? QStringLiteral("auto") : QString());
}
