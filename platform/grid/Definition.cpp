/*
 * Reads a grid definition from JSON into a Definition and keeps loaded definitions in a
 * process-wide cache keyed by lower-cased name. Parse runs one Reader over the text in a fixed
 * order: the root name, then "table", "datawindow", "objects" and "rows". It stops at the first
 * refusal, and the Reader's first message becomes the caller's error. Objects are read before rows
 * because each inline row is checked against the columns that column objects added.
 * DefinitionRegistry::find answers from the cache or loads a built-in resource file by name; find
 * and add share one mutex.
 */
#include "platform/grid/Definition.h"

#include "platform/grid/CoreBridge.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

namespace grid {

namespace {

// Object types this reader accepts. The object's type is lower-cased before it is looked up here,
// so "Column" is accepted too.
const QStringList& objectTypes()
{
    static const QStringList types = { QStringLiteral("column"), QStringLiteral("compute"),
        QStringLiteral("text"), QStringLiteral("button"), QStringLiteral("line"), QStringLiteral("rectangle"),
        QStringLiteral("bitmap"), QStringLiteral("ellipse"), QStringLiteral("groupbox") };
    return types;
}

const QStringList& bands()
{
    static const QStringList b = { QStringLiteral("header"), QStringLiteral("detail"),
        QStringLiteral("footer"), QStringLiteral("summary") };
    return b;
}

// A name is 1 to 128 characters. The first must be an ASCII letter or '_'; later ones may also be
// digits, '$', '#' or '%'. For example "a_key" and "qty$" pass, "1abc" fails at i = 0 and "a.b"
// fails at the dot.
bool validName(const QString& n)
{
    if (n.isEmpty() || n.size() > 128)
        return false;
    for (qsizetype i = 0; i < n.size(); ++i) {
        const char16_t c = n[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && (digit || c == u'$' || c == u'#' || c == u'%'))))
            return false;
    }
    return true;
}

// Reads one definition. Each method returns false as soon as something is refused, and callers
// stop at that point.
struct Reader {
    QString error;

    // Keeps only the first message, so a later fail in an outer caller cannot hide the inner
    // cause. It always returns false, so callers can write `return fail(...)`.
    bool fail(const QString& e)
    {
        if (error.isEmpty())
            error = e;
        return false;
    }
    // A text property: strings as they are, numbers and booleans in their plain form.
    bool text(const QJsonValue& v, QString& out, const QString& what)
    {
        // Numbers get 17 significant digits, so a double keeps all its bits: 0.1 becomes
        // "0.10000000000000001". The length limit is checked after conversion.
        if (v.isString())
            out = v.toString();
        else if (v.isDouble())
            out = QString::number(v.toDouble(), 'g', 17);
        else if (v.isBool())
            out = v.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
        else
            return fail(what + QStringLiteral(" must be a text"));
        if (out.size() > Definition::kMaxTextLength)
            return fail(what + QStringLiteral(" is too long"));
        return true;
    }
    bool value(const QJsonValue& v, const ColumnType& t, rt::Value& out, const QString& what)
    {
        // A missing or null JSON value gives the column type's typed null, not a refusal.
        if (v.isNull() || v.isUndefined()) {
            out = bridge::nullOf(t);
            return true;
        }
        QString s;
        if (!text(v, s, what))
            return false;
        // For non-real columns a JSON number must be whole. 3.0 becomes "3", while 12.5 is
        // refused, so "12.50" must be written as a text. Real columns take the 17-digit text from
        // text().
        if (v.isDouble() && t.kind != ColKind::Real) {
            // JSON numbers are binary; only whole numbers are taken from them exactly.
            const double d = v.toDouble();
            if (d != double(qint64(d)))
                return fail(what + QStringLiteral(": write fractions as text"));
            s = QString::number(qint64(d));
        }
        // The message quotes at most the first 40 characters of the rejected text.
        const auto val = bridge::valueFromText(t, s);
        if (!val)
            return fail(what + QStringLiteral(": \"") + s.left(40) + QStringLiteral("\" is no ") + t.text());
        out = *val;
        return true;
    }

    // The whole definition; false (and `error` set) when any part of it is refused.
    bool definition(const QByteArray& json, Definition& def)
    {
        // The size is checked before any parsing is done.
        if (json.size() > Definition::kMaxBytes)
            return fail(QStringLiteral("definition too large"));
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
        if (doc.isNull() || !doc.isObject())
            return fail(QStringLiteral("not a JSON object: ") + pe.errorString());
        const QJsonObject root = doc.object();
        // A missing or non-string name gives an empty string, which validName refuses.
        def.name = root.value(QStringLiteral("name")).toString();
        if (!validName(def.name))
            return fail(QStringLiteral("missing or invalid name"));
        // The && chain stops at the first failing section. A missing section becomes an empty
        // object or array, so every section is optional; rows must come after objects because rows
        // reads def.columns.
        return table(root.value(QStringLiteral("table")).toObject(), def)
            && gridProperties(root.value(QStringLiteral("datawindow")).toObject(), def)
            && objects(root.value(QStringLiteral("objects")).toArray(), def)
            && rows(root.value(QStringLiteral("rows")).toArray(), def);
    }

    // "table": the statements, the sort and filter, the retrieval arguments.
    bool table(const QJsonObject& table, Definition& def)
    {
        // Each key is read only when present, so an absent one keeps its default (empty texts,
        // UpdateWhere::KeyAndUpdatable).
        if (table.contains(QStringLiteral("retrieve"))
            && !text(
                table.value(QStringLiteral("retrieve")), def.retrieveSql, QStringLiteral("table.retrieve")))
            return false;
        if (table.contains(QStringLiteral("update"))
            && !text(table.value(QStringLiteral("update")), def.updateTable, QStringLiteral("table.update")))
            return false;
        if (table.contains(QStringLiteral("updatewhere")) && !updateWhere(table, def))
            return false;
        if (table.contains(QStringLiteral("sort"))
            && !text(table.value(QStringLiteral("sort")), def.sort, QStringLiteral("table.sort")))
            return false;
        if (table.contains(QStringLiteral("filter"))
            && !text(table.value(QStringLiteral("filter")), def.filter, QStringLiteral("table.filter")))
            return false;
        // Arguments are kept in array order. Each needs a valid name and a type that
        // ColumnType::parse accepts, and their count is bounded by kMaxColumns.
        const QJsonArray args = table.value(QStringLiteral("arguments")).toArray();
        if (args.size() > Definition::kMaxColumns)
            return fail(QStringLiteral("too many arguments"));
        for (const QJsonValue& a : args) {
            RetrievalArgument ra;
            ra.name = a.toObject().value(QStringLiteral("name")).toString();
            const auto t = ColumnType::parse(a.toObject().value(QStringLiteral("type")).toString());
            if (!validName(ra.name) || !t)
                return fail(QStringLiteral("invalid retrieval argument"));
            ra.type = *t;
            def.arguments.push_back(ra);
        }
        return true;
    }

    // "table.updatewhere": "key" or "key and updatable".
    bool updateWhere(const QJsonObject& table, Definition& def)
    {
        QString choice;
        if (!text(table.value(QStringLiteral("updatewhere")), choice, QStringLiteral("table.updatewhere")))
            return false;
        // Runs of blanks collapse and case folds, so "Key  AND updatable" is accepted.
        choice = choice.simplified().toLower();
        if (choice == u"key")
            def.updateWhere = UpdateWhere::Key;
        else if (choice == u"key and updatable")
            def.updateWhere = UpdateWhere::KeyAndUpdatable;
        else
            return fail(QStringLiteral("table.updatewhere must be \"key\" or \"key and updatable\""));
        return true;
    }

    // "datawindow": the grid's own properties, by lower-case name.
    bool gridProperties(const QJsonObject& grid, Definition& def)
    {
        // Keys are lower-cased on insert, so two keys that differ only in letter case end as one
        // entry, holding the value iterated last.
        if (grid.size() > Definition::kMaxProperties)
            return fail(QStringLiteral("too many datawindow properties"));
        QString s;
        for (auto it = grid.begin(); it != grid.end(); ++it) {
            if (!text(it.value(), s, QStringLiteral("datawindow.") + it.key()))
                return false;
            def.gridProps.insert(it.key().toLower(), s);
        }
        return true;
    }

    // "objects": every object of the grid, in order.
    bool objects(const QJsonArray& objects, Definition& def)
    {
        // Objects are read in array order, so each one's position in def.objects is its index in
        // the array.
        if (objects.size() > Definition::kMaxObjects)
            return fail(QStringLiteral("too many objects"));
        for (const QJsonValue& ov : objects)
            if (!object(ov.toObject(), def))
                return false;
        return true;
    }

    // One object: what every kind has (name, type, properties, band), then its kind's own part.
    bool object(const QJsonObject& o, Definition& def)
    {
        // Reads what every object shares (name, type, properties, band) and then, for columns and
        // computes, their own part. The object is appended only after all of it succeeded.
        ObjectDef obj;
        obj.name = o.value(QStringLiteral("name")).toString();
        obj.type = o.value(QStringLiteral("type")).toString().toLower();
        if (!validName(obj.name))
            return fail(QStringLiteral("object without a valid name"));
        // objectIndex compares without case, so "Qty" and "qty" count as duplicates.
        if (def.objectIndex(obj.name) >= 0)
            return fail(QStringLiteral("two objects named ") + obj.name);
        if (!objectTypes().contains(obj.type))
            return fail(obj.name + QStringLiteral(": unknown object type"));
        const QJsonObject props = o.value(QStringLiteral("properties")).toObject();
        if (props.size() > Definition::kMaxProperties)
            return fail(obj.name + QStringLiteral(": too many properties"));
        QString s;
        for (auto it = props.begin(); it != props.end(); ++it) {
            if (!text(it.value(), s, obj.name + u'.' + it.key()))
                return false;
            obj.props.insert(it.key().toLower(), s);
        }
        // The band defaults to "detail". It is written into props last, so it replaces any "band"
        // given under "properties". "visible" defaults to "1" only when not given.
        QString band = QStringLiteral("detail");
        if (o.contains(QStringLiteral("band"))
            && !text(o.value(QStringLiteral("band")), band, obj.name + QStringLiteral(".band")))
            return false;
        band = band.toLower();
        if (!bands().contains(band))
            return fail(obj.name + QStringLiteral(": unknown band"));
        obj.props.insert(QStringLiteral("band"), band);
        if (!obj.props.contains(QStringLiteral("visible")))
            obj.props.insert(QStringLiteral("visible"), QStringLiteral("1"));
        // The index the object will get, because push_back happens after column() or compute().
        // This lets ColumnDef::object and ComputeDef::object point back at this object.
        const int index = int(def.objects.size());
        // Only column and compute objects have a part of their own; other types keep just the
        // common properties.
        if (obj.type == u"column" && !column(o, obj, index, def))
            return false;
        if (obj.type == u"compute" && !compute(o, obj, index, def))
            return false;
        def.objects.push_back(obj);
        return true;
    }

    // A column object: its stored column's type, database name, key and update flags, initial
    // value and edit style.
    bool column(const QJsonObject& o, ObjectDef& obj, int index, Definition& def)
    {
        // The count is checked before this column is added, so at most kMaxColumns columns are
        // accepted.
        if (int(def.columns.size()) >= Definition::kMaxColumns)
            return fail(QStringLiteral("too many columns"));
        ColumnDef c;
        c.name = obj.name;
        const auto t = ColumnType::parse(o.value(QStringLiteral("coltype")).toString());
        if (!t)
            return fail(obj.name + QStringLiteral(": missing or unknown coltype"));
        c.type = *t;
        // dbname defaults to the object's name. A non-boolean "update" or "key" reads as false.
        c.dbName = o.value(QStringLiteral("dbname")).toString(c.name);
        c.update = o.value(QStringLiteral("update")).toBool(false);
        c.key = o.value(QStringLiteral("key")).toBool(false);
        // An absent "initial" is undefined, which value() turns into the typed null.
        if (!value(
                o.value(QStringLiteral("initial")), c.type, c.initial, obj.name + QStringLiteral(".initial")))
            return false;
        const QJsonObject edit = o.value(QStringLiteral("edit")).toObject();
        // The style defaults to "edit" and is compared in lower case against the five known
        // styles.
        c.editStyle = edit.value(QStringLiteral("style")).toString(QStringLiteral("edit")).toLower();
        static const QStringList styles = { QStringLiteral("edit"), QStringLiteral("editmask"),
            QStringLiteral("ddlb"), QStringLiteral("dddw"), QStringLiteral("checkbox") };
        if (!styles.contains(c.editStyle))
            return fail(obj.name + QStringLiteral(": unknown edit style"));
        const QJsonArray codes = edit.value(QStringLiteral("codetable")).toArray();
        if (codes.size() > Definition::kMaxRows)
            return fail(obj.name + QStringLiteral(": code table too long"));
        QString s;
        // Code table entries go through text(), so numbers and booleans are accepted and turned
        // into texts.
        for (const QJsonValue& cv : codes) {
            if (!text(cv, s, obj.name + QStringLiteral(".codetable")))
                return false;
            c.codeTable << s;
        }
        c.allowEdit = edit.value(QStringLiteral("allowedit")).toBool(false);
        c.childObject = edit.value(QStringLiteral("child")).toString();
        c.dataColumn = edit.value(QStringLiteral("datacolumn")).toString();
        c.displayColumn = edit.value(QStringLiteral("displaycolumn")).toString();
        c.object = index;
        // dbname always replaces any "dbname" property. "protect" and "edit.required" are filled
        // in only when the properties lack them.
        obj.props.insert(QStringLiteral("dbname"), c.dbName);
        if (!obj.props.contains(QStringLiteral("protect")))
            obj.props.insert(QStringLiteral("protect"), QStringLiteral("0"));
        if (!obj.props.contains(QStringLiteral("edit.required")))
            obj.props.insert(QStringLiteral("edit.required"), QStringLiteral("no"));
        def.columns.push_back(c);
        return true;
    }

    // A computed field: its expression text (compiled by the grid that shows it).
    bool compute(const QJsonObject& o, ObjectDef& obj, int index, Definition& def)
    {
        // The expression is required: an absent one is undefined and text() refuses it as "must be
        // a text".
        QString expr;
        if (!text(o.value(QStringLiteral("expression")), expr, obj.name + QStringLiteral(".expression")))
            return false;
        obj.props.insert(QStringLiteral("expression"), expr);
        // Computes are kept in object order, each with its object's index.
        def.computes.push_back({ obj.name, index });
        return true;
    }

    // "rows": inline rows, one value per column.
    bool rows(const QJsonArray& rows, Definition& def)
    {
        if (rows.size() > Definition::kMaxRows)
            return fail(QStringLiteral("too many inline rows"));
        for (const QJsonValue& rv : rows) {
            const QJsonArray cells = rv.toArray();
            // Checking isArray refuses a non-array row even when there are no columns. For
            // example, a row of 5 with zero columns gives toArray() of size 0, which equals the
            // column count, but the row is still refused.
            if (!rv.isArray() || cells.size() != qsizetype(def.columns.size()))
                return fail(QStringLiteral("an inline row must give one value per column"));
            // Each cell is read with the type of the column at the same position.
            std::vector<rt::Value> row(def.columns.size());
            for (qsizetype i = 0; i < cells.size(); ++i)
                if (!value(cells[i], def.columns[std::size_t(i)].type, row[std::size_t(i)],
                        QStringLiteral("inline row")))
                    return false;
            def.rows.push_back(std::move(row));
        }
        return true;
    }
};

} // namespace

// A refused definition is discarded along with whatever parts were filled. The error text is
// written only on failure and only when error is non-null.
std::shared_ptr<Definition> Definition::parse(const QByteArray& json, QString* error)
{
    auto def = std::make_shared<Definition>();
    Reader r;
    if (r.definition(json, *def))
        return def;
    if (error)
        *error = r.error;
    return nullptr;
}

// Linear scans without case; the first match wins. The same holds for computeIndex and objectIndex
// below.
int Definition::columnIndex(QStringView name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Definition::computeIndex(QStringView name) const
{
    for (std::size_t i = 0; i < computes.size(); ++i)
        if (computes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Definition::objectIndex(QStringView name) const
{
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace {

// One cache for the whole process. byName is read and written only under mutex.
struct RegistryState {
    QMutex mutex;
    QHash<QString, std::shared_ptr<const Definition>> byName; // lower-cased names
};

// A function-local static is constructed on first use, so the registry needs no set-up call.
RegistryState& registry()
{
    static RegistryState s;
    return s;
}

} // namespace

// The key is trimmed and lower-cased, so " DTB_X " finds "dtb_x". The lock stays held during a
// file load, so two threads asking for the same name parse it once.
std::shared_ptr<const Definition> DefinitionRegistry::find(const QString& name)
{
    RegistryState& s = registry();
    const QString key = name.trimmed().toLower();
    QMutexLocker lock(&s.mutex);
    if (auto it = s.byName.find(key); it != s.byName.end())
        return it.value();
    // Cache hits skip this check; a name must pass validName before it becomes part of a resource
    // path.
    if (!validName(key))
        return nullptr;
    QFile f(QStringLiteral(":/grid/definitions/") + key + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    QString error;
    // Reading one byte more than kMaxBytes lets an oversized file reach parse's size check and be
    // refused, rather than be cut short and parsed.
    std::shared_ptr<const Definition> def = Definition::parse(f.read(Definition::kMaxBytes + 1), &error);
    // The name inside the file must equal the file name, ignoring case. A refused file is only
    // warned about and not cached, so each later find tries it again.
    if (!def || def->name.toLower() != key) {
        qWarning("grid definition %s is invalid: %s", qPrintable(key), qPrintable(error));
        return nullptr;
    }
    s.byName.insert(key, def);
    return def;
}

// Null is ignored. A definition with an existing lower-cased name replaces the cached one,
// including one loaded from resources.
void DefinitionRegistry::add(std::shared_ptr<const Definition> definition)
{
    if (!definition)
        return;
    RegistryState& s = registry();
    QMutexLocker lock(&s.mutex);
    s.byName.insert(definition->name.toLower(), std::move(definition));
}

} // namespace grid
