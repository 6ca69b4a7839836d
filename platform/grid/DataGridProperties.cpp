// The grid's properties: Describe, Modify, property paths and the definition as text (the rest of
// DataGrid is in DataGrid.cpp). Rules kept here:
// - Describe answers one line per path: the property's text, "?" for a property the object has but
//   no value of (0 for a position or size), "!" for an unknown object or property.
// - Modify applies its assignments in order; the first one refused stops the rest (those before it
//   stay) and the answer names it ("Modify failed at assignment N: ..."); "" when all applied.
// - A refused assignment changes nothing: an invalid filter or computed expression leaves the one
//   in force, and an empty value for a number leaves the number as it is.
#include "platform/grid/DataGrid.h"

#include "platform/grid/DataGrid_p.h"
#include "platform/grid/ItemRules_p.h"
#include "platform/grid/PropertyText_p.h"

namespace grid {

namespace {

// Properties an object of each type has (lower-case paths). Describe answers "?" for one of
// these without a value and "!" for any other path.
bool knownProperty(const QString& type, const QString& prop)
{
    // Property lists per object type: every type has the common ones, "text" and "button" share
    // one list, and a type not named below has only the common ones.
    static const QStringList common = { QStringLiteral("band"), QStringLiteral("visible"),
        QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height"),
        QStringLiteral("tag"), QStringLiteral("color"), QStringLiteral("background.color") };
    static const QStringList column = { QStringLiteral("dbname"), QStringLiteral("format"),
        QStringLiteral("edit.format"), QStringLiteral("editmask.mask"), QStringLiteral("protect"),
        QStringLiteral("edit.required"), QStringLiteral("font.underline"), QStringLiteral("validation"),
        QStringLiteral("validationmsg") };
    static const QStringList compute = { QStringLiteral("format"), QStringLiteral("font.underline") };
    static const QStringList textual = { QStringLiteral("text"), QStringLiteral("font.underline") };
    static const QStringList bitmap = { QStringLiteral("filename") };
    if (common.contains(prop))
        return true;
    if (type == u"column")
        return column.contains(prop);
    if (type == u"compute")
        return compute.contains(prop);
    if (type == u"text" || type == u"button")
        return textual.contains(prop);
    if (type == u"bitmap")
        return bitmap.contains(prop);
    return false;
}

// Properties that hold whole numbers: geometry, colours and any band height such as
// "detail.height"; applyModify ignores an empty value for these and refuses any value that is not
// a whole number.
bool isNumericProperty(const QString& prop)
{
    return prop == u"x" || prop == u"y" || prop == u"width" || prop == u"height" || prop == u"color"
        || prop == u"background.color" || prop.endsWith(QStringLiteral(".height"));
}

// Only these four answer "0" when unset; every other known property answers "?".
bool isGeometry(const QString& prop)
{
    return prop == u"x" || prop == u"y" || prop == u"width" || prop == u"height";
}

// Reads a whole number within lo..hi inclusive after trimming; empty text, a fraction such as
// "12.5" or a number too large for long long fails the read, so " 250 " passes for 1..1000 and
// "1001" does not.
bool readWhole(const QString& v, long long lo, long long hi)
{
    bool ok = false;
    const long long n = v.trimmed().toLongLong(&ok);
    return ok && n >= lo && n <= hi;
}

// Normalises a yes/no value: " YES " or "1" gives "yes", "0" gives "no", and anything else gives
// no answer, which callers turn into a refusal.
std::optional<QString> yesNo(const QString& v)
{
    const QString l = v.trimmed().toLower();
    if (l == u"yes" || l == u"1")
        return QStringLiteral("yes");
    if (l == u"no" || l == u"0")
        return QStringLiteral("no");
    return std::nullopt;
}

// The coltype text of a computed field: a true/false value reports as "number" and text as
// "char(0)".
QString vtypeText(VType t)
{
    switch (t) {
    case VType::Number:
        return QStringLiteral("number");
    case VType::Real:
        return QStringLiteral("real");
    case VType::Text:
        return QStringLiteral("char(0)");
    case VType::Date:
        return QStringLiteral("date");
    case VType::DateTime:
        return QStringLiteral("datetime");
    case VType::Time:
        return QStringLiteral("time");
    case VType::Bool:
        return QStringLiteral("number");
    }
    return QString();
}

// The datawindow's own properties kept as text in m_gridProps; property() and applyModify check
// the print.preview names before this list, so those keep their own defaults and checks.
const QStringList& gridPropertyNames()
{
    static const QStringList names
        = { QStringLiteral("header.height"), QStringLiteral("detail.height"), QStringLiteral("footer.height"),
              QStringLiteral("summary.height"), QStringLiteral("color"), QStringLiteral("print.preview"),
              QStringLiteral("print.preview.rulers"), QStringLiteral("print.preview.zoom") };
    return names;
}

// Quotes a value for syntax(): tildes are doubled first, then each quote becomes tilde-quote, so
// a"b~c gives "a~"b~~c"; swapping the two steps would double the tilde that escapes the quote.
QString quotedSyntax(const QString& v)
{
    QString out = v;
    out.replace(u'~', QStringLiteral("~~")).replace(u'"', QStringLiteral("~\""));
    return u'"' + out + u'"';
}

} // namespace

// Each path goes through property(); a path it does not know becomes "!", and the answers keep the
// request's order.
QString DataGrid::Describe(const QString& request) const
{
    QStringList answers;
    for (const PropertyText::Path& p : PropertyText::describePaths(request)) {
        const auto v = property(p.object + u'.' + p.property);
        answers << v.value_or(QStringLiteral("!"));
    }
    return answers.join(u'\n');
}

// No answer means an unknown object or property, which Describe shows as "!"; the "?" answers are
// properties the object has but holds no value for.
std::optional<QString> DataGrid::property(const QString& path) const
{
    const PropertyText::Path p = PropertyText::splitPath(path);
    // Without a loaded definition no path is known.
    if (!m_def || p.object.isEmpty())
        return std::nullopt;
    const QString& prop = p.property;
    if (p.object == u"datawindow") {
        // The object names in definition order, separated by tabs.
        if (prop == u"objects") {
            QStringList names;
            for (const ObjectDef& o : m_def->objects)
                names << o.name;
            return names.join(u'\t');
        }
        if (prop == u"table.sort")
            return m_sortText; // "" when there is no sort
        // m_filterText is the last text given to SetFilter, including one it refused.
        if (prop == u"table.filter")
            return m_filterText.isEmpty() ? QStringLiteral("?") : m_filterText;
        if (prop == u"table.select")
            return m_def->retrieveSql.isEmpty() ? QStringLiteral("?") : m_def->retrieveSql;
        if (prop == u"table.updatetable")
            return m_def->updateTable.isEmpty() ? QStringLiteral("?") : m_def->updateTable;
        // The update-where setting as its enum's integer.
        if (prop == u"table.updatewhere")
            return QString::number(int(m_def->updateWhere));
        if (prop == u"syntax")
            return syntax();
        if (prop == u"print.preview" || prop == u"print.preview.rulers")
            return m_gridProps.value(prop, QStringLiteral("no"));
        if (prop == u"print.preview.zoom")
            return m_gridProps.value(prop, QStringLiteral("100"));
        if (gridPropertyNames().contains(prop))
            return m_gridProps.value(prop, QStringLiteral("?"));
        return std::nullopt;
    }
    const int i = m_def->objectIndex(p.object);
    if (i < 0)
        return std::nullopt;
    const ObjectDef& o = m_def->objects[std::size_t(i)];
    if (prop == u"name")
        return o.name;
    if (prop == u"type")
        return o.type;
    // A column's type comes from its stored column, found by the object's name; a computed field's
    // type comes from its compiled expression, "?" when it does not compile; other objects have no
    // coltype.
    if (prop == u"coltype") {
        if (o.type == u"column")
            return m_rows->columns[std::size_t(m_def->columnIndex(o.name))].type().text();
        if (o.type == u"compute") {
            const Expression* e = computeExpression(m_def->computeIndex(o.name));
            return e ? vtypeText(e->type()) : QStringLiteral("?");
        }
        return std::nullopt;
    }
    if (prop == u"expression") {
        if (o.type != u"compute")
            return std::nullopt;
        return m_computeTexts[std::size_t(m_def->computeIndex(o.name))];
    }
    if (!knownProperty(o.type, prop))
        return std::nullopt;
    // m_objectProps runs parallel to m_def->objects, so the object's index selects its assigned
    // properties.
    const auto& props = m_objectProps[std::size_t(i)];
    if (auto it = props.find(prop); it != props.end())
        return it.value();
    return isGeometry(prop) ? QStringLiteral("0") : QStringLiteral("?");
}

// Answers 1 when the assignment applied and -1 otherwise, with error set to "object.prop: reason".
int DataGrid::applyModify(const QString& object, const QString& prop, const QString& value, QString& error)
{
    auto refuse = [&](const QString& why) {
        error = object + u'.' + prop + QStringLiteral(": ") + why;
        return -1;
    };
    if (!m_def)
        return refuse(QStringLiteral("no data object"));
    // An empty value for a number leaves it as it is ("cb_end.width=" from a null width).
    const bool emptyNumber = value.trimmed().isEmpty() && isNumericProperty(prop);
    if (object == u"datawindow") {
        // The sort is replaced only when the text parses; SetSort itself keeps the old terms on
        // failure.
        if (prop == u"table.sort")
            return SetSort(value) == 1 ? 1 : refuse(QStringLiteral("invalid sort"));
        // An empty value passes the check and reaches SetFilter, which removes the filter.
        if (prop == u"table.filter") {
            // Unlike SetFilter, a refused assignment changes nothing: the filter in force stays.
            if (!value.trimmed().isEmpty() && !compileCondition(value))
                return refuse(QStringLiteral("invalid filter"));
            return SetFilter(value);
        }
        if (prop == u"print.preview" || prop == u"print.preview.rulers") {
            const auto yn = yesNo(value);
            if (!yn)
                return refuse(QStringLiteral("yes or no expected"));
            m_gridProps.insert(prop, *yn);
            return 1;
        }
        if (prop == u"print.preview.zoom") {
            // An empty zoom leaves the zoom as it is.
            if (value.trimmed().isEmpty())
                return 1;
            if (!readWhole(value, 1, 1000))
                return refuse(QStringLiteral("zoom must be a whole number from 1 to 1000"));
            // Stored from the parsed value, so " 075" is kept as "75".
            m_gridProps.insert(prop, QString::number(value.trimmed().toInt()));
            return 1;
        }
        if (gridPropertyNames().contains(prop)) {
            if (emptyNumber)
                return 1;
            if (!readWhole(value, -2147483648LL, 2147483647LL))
                return refuse(QStringLiteral("whole number expected"));
            // Kept as the trimmed text, while an object's number below is rewritten from its
            // parsed value.
            m_gridProps.insert(prop, value.trimmed());
            return 1;
        }
        return refuse(QStringLiteral("unknown property"));
    }
    const int i = m_def->objectIndex(object);
    if (i < 0)
        return refuse(QStringLiteral("unknown object"));
    const ObjectDef& o = m_def->objects[std::size_t(i)];
    auto& props = m_objectProps[std::size_t(i)];
    // compileComputes recompiles every computed field, so the new text is tried in its place; on
    // failure the saved text goes back and a second compile restores the fields in force before.
    if (prop == u"expression" && o.type == u"compute") {
        const int k = m_def->computeIndex(o.name);
        QString why;
        // Compiled against the fields before it, as at load.
        const auto saved = m_computeTexts[std::size_t(k)];
        m_computeTexts[std::size_t(k)] = value;
        compileComputes();
        if (!m_computes[std::size_t(k)]) {
            m_computeTexts[std::size_t(k)] = saved;
            compileComputes();
            return refuse(QStringLiteral("invalid expression"));
        }
        props.insert(prop, value);
        return 1;
    }
    // dbname is known but read-only; name, type and coltype are not in knownProperty, so they are
    // refused here as well.
    if (!knownProperty(o.type, prop) || prop == u"dbname")
        return refuse(QStringLiteral("unknown or read-only property"));
    if (isNumericProperty(prop)) {
        if (emptyNumber)
            return 1;
        if (!readWhole(value, -2147483648LL, 2147483647LL))
            return refuse(QStringLiteral("whole number expected"));
        // Example: " 007" is stored as "7".
        props.insert(prop, QString::number(value.trimmed().toLongLong()));
        return 1;
    }
    if (prop == u"font.underline" || prop == u"edit.required") {
        const auto yn = yesNo(value);
        if (!yn)
            return refuse(QStringLiteral("yes or no expected"));
        props.insert(prop, *yn);
        return 1;
    }
    // An empty rule passes the check and is set as empty text.
    if (prop == u"validation" && o.type == u"column") {
        // As a refused filter leaves the one in force, a rule that does not compile changes nothing.
        const int c = m_def->columnIndex(o.name);
        if (!value.trimmed().isEmpty() && !rules().compiles(value))
            return refuse(QStringLiteral("invalid validation rule"));
        rules().setRule(c, value);
        props.insert(prop, value);
        return 1;
    }
    // Stored in lower case, so "Detail" is kept as "detail".
    if (prop == u"band") {
        static const QStringList bands = { QStringLiteral("header"), QStringLiteral("detail"),
            QStringLiteral("footer"), QStringLiteral("summary") };
        if (!bands.contains(value.trimmed().toLower()))
            return refuse(QStringLiteral("unknown band"));
        props.insert(prop, value.trimmed().toLower());
        return 1;
    }
    // Besides 0 and 1, any text that compiles as an expression is accepted, whatever type it
    // answers.
    if (prop == u"visible" || prop == u"protect") {
        const QString t = value.trimmed();
        if (t != u"0" && t != u"1" && !Expression::compile(t, *this))
            return refuse(QStringLiteral("0, 1 or a valid expression expected"));
        props.insert(prop, t);
        return 1;
    }
    // The remaining known properties, such as format, text or filename, are stored exactly as
    // given, untrimmed.
    props.insert(prop, value);
    return 1;
}

// The assignments that parse are applied before any syntax error is reported; that error takes the
// number after the last parsed assignment, so two good assignments followed by bad text answer
// "Modify failed at assignment 3: ...".
QString DataGrid::Modify(const QString& assignments)
{
    // Assignments apply in order; the first one that fails stops the rest (those before it stay).
    QString syntaxError;
    const auto list = PropertyText::assignments(assignments, syntaxError);
    for (std::size_t k = 0; k < list.size(); ++k) {
        QString error;
        if (applyModify(list[k].target.object, list[k].target.property, list[k].value, error) != 1)
            return QStringLiteral("Modify failed at assignment %1: %2").arg(k + 1).arg(error);
    }
    if (!syntaxError.isEmpty())
        return QStringLiteral("Modify failed at assignment %1: %2").arg(list.size() + 1).arg(syntaxError);
    return QString();
}

// One assignment through the same checks as Modify; the reason for a refusal is dropped and only
// success is reported.
bool DataGrid::setProperty(const QString& path, const QString& value)
{
    const PropertyText::Path p = PropertyText::splitPath(path);
    QString error;
    return !p.object.isEmpty() && applyModify(p.object, p.property, value, error) == 1;
}

// Builds the definition as text from the current state: datawindow properties, table columns with
// retrieve, update, sort and filter, then each object with the properties assigned to it.
QString DataGrid::syntax() const
{
    if (!m_def)
        return QString();
    // One line per part; the sort appears as sort="name A qty D " (pairs, blank after each).
    QString out = QStringLiteral("datawindow(name=") + quotedSyntax(m_def->name);
    for (auto it = m_gridProps.begin(); it != m_gridProps.end(); ++it)
        out += u' ' + it.key() + u'=' + quotedSyntax(it.value());
    out += QStringLiteral(")\ntable(");
    for (std::size_t c = 0; c < m_def->columns.size(); ++c) {
        const ColumnDef& cd = m_def->columns[c];
        // The type text comes from the stored column rather than from the column's definition.
        out += QStringLiteral("column=(type=") + m_rows->columns[c].type().text() + QStringLiteral(" name=")
            + cd.name + QStringLiteral(" dbname=") + quotedSyntax(cd.dbName) + QStringLiteral(" update=")
            + (cd.update ? QStringLiteral("yes") : QStringLiteral("no")) + QStringLiteral(" key=")
            + (cd.key ? QStringLiteral("yes") : QStringLiteral("no")) + QStringLiteral(")\n ");
    }
    out += QStringLiteral("retrieve=") + quotedSyntax(m_def->retrieveSql);
    // The update clause appears only when an update table is set.
    if (!m_def->updateTable.isEmpty())
        out += QStringLiteral(" update=") + quotedSyntax(m_def->updateTable) + QStringLiteral(" updatewhere=")
            + QString::number(int(m_def->updateWhere));
    // The terms hold 0-based columns and columnName takes 1-based numbers, hence the +1.
    if (!m_sort.empty()) {
        QString pairs;
        for (const SortTerm& t : m_sort)
            pairs += columnName(t.column + 1) + (t.ascending ? QStringLiteral(" A ") : QStringLiteral(" D "));
        out += QStringLiteral(" sort=\"") + pairs + u'"';
    }
    if (!m_filterText.isEmpty())
        out += QStringLiteral(" filter=") + quotedSyntax(m_filterText);
    out += QStringLiteral(")\n");
    // A computed field's expression is written from m_computeTexts, the text compiled into the
    // field, rather than from its stored property.
    for (std::size_t i = 0; i < m_def->objects.size(); ++i) {
        const ObjectDef& o = m_def->objects[i];
        out += o.type + QStringLiteral("(name=") + o.name;
        const auto& props = m_objectProps[i];
        for (auto it = props.begin(); it != props.end(); ++it)
            out += u' ' + it.key() + u'='
                + quotedSyntax(it.key() == u"expression" && o.type == u"compute"
                        ? m_computeTexts[std::size_t(m_def->computeIndex(o.name))]
                        : it.value());
        out += QStringLiteral(")\n");
    }
    return out;
}

} // namespace grid
