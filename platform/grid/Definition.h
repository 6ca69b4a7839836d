#pragma once
// A data-object definition: what a grid shows and how it reads and writes its rows. Definitions
// are JSON files of ours, each in a definitions/ folder beside the code that loads it and built
// into that library (rt_add_grid_definitions), and are loaded by name; the format:
//
//   { "name": "dtb_x",                       -- must equal the file name
//     "table": { "retrieve": "SELECT ...",   -- retrieval SQL with positional arguments
//                "arguments": [ {"name": "a_key", "type": "number"} ],
//                "update": "tablename",       -- update table ("" = not updatable)
//                "updatewhere": "key and updatable",  -- how a save finds a row (below)
//                "sort": "qty A, id D", "filter": "" },
//     "datawindow": { "header.height": "20", "print.preview": "no", ... },
//     "objects": [                            -- in definition order ("datawindow.objects")
//       { "type": "column", "name": "qty", "coltype": "decimal(2)", "dbname": "qty",
//         "update": true, "key": false, "initial": null, "band": "detail",
//         "edit": { "style": "ddlb", "codetable": ["Open\tO", "Closed\tC"], "allowedit": true },
//         "properties": { "tag": "Quantity", "format": "[general]", "protect": "0",
//                         "alignment": "1", ... } },          -- 0 left, 1 right, 2 centre
//         -- "edit.required": "yes" (a modified row must have a value), "validation": a rule every
//         -- typed entry must pass and "validationmsg" what a refusal says (DataGrid::checkEntry)
//       { "type": "compute", "name": "c_total", "expression": "qty * 2", ... },
//       { "type": "text", "name": "qty_t", "band": "header", "properties": { "text": "Qty" } },
//       { "type": "button", "name": "cb_end", ... }, { "type": "line", "name": "bar", ... } ],
//     "rows": [ [1, "text", "12.50", null], ... ] }   -- inline rows, one value per column
//
// Edit styles: "edit" (properties edit.format), "editmask" (editmask.mask), "ddlb" (codetable of
// "display\tdata" entries, allowedit = typed text accepted), "dddw" (child, datacolumn,
// displaycolumn), "checkbox". Values of inline rows and initial values are JSON null, numbers or
// texts read with the run time's readers for the column's type.
//
// "updatewhere" chooses how Update finds the row it changes or deletes: "key and updatable" (the
// default) matches the key columns and every updatable column with its value as read, so a row
// another workstation changed, removed or replaced since it was read is not written over unseen;
// "key" matches the key columns alone, and the last save of a row wins.
//
// A definition is outside input: the parser names its limits and refuses what breaks them.

#include "platform/core/Value.h"
#include "platform/grid/ColumnType.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace grid {

struct ObjectDef {
    QString name;
    QString type; // column, compute, text, button, line, rectangle, bitmap, ...
    // Lower-cased property paths ("band", "visible", "tag", "x", "width", "text", "format",
    // "background.color", "edit.required", "protect", "expression", ...) and their texts.
    QMap<QString, QString> props;
};

struct ColumnDef {
    QString name;
    ColumnType type;
    QString dbName;
    bool update = false;
    bool key = false;
    rt::Value initial; // typed null unless given
    QString editStyle = QStringLiteral("edit");
    QStringList codeTable; // "display\tdata"
    bool allowEdit = false;
    QString childObject, dataColumn, displayColumn;
    int object = -1; // index into Definition::objects
};

struct ComputeDef {
    QString name;
    int object = -1;
};

// How Update finds the row of a DELETE or UPDATE (the run time's "update where" choice; its
// numbers 0 and 1 are what Describe answers).
enum class UpdateWhere : unsigned char { Key = 0, KeyAndUpdatable = 1 };

struct RetrievalArgument {
    QString name;
    ColumnType type;
};

struct Definition {
    static constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kMaxObjects = 2000;
    static constexpr int kMaxColumns = 1000;
    static constexpr int kMaxRows = 100000;
    static constexpr int kMaxTextLength = 65536; // any one text of the definition
    static constexpr int kMaxProperties = 200; // per object

    QString name;
    std::vector<ObjectDef> objects;
    std::vector<ColumnDef> columns;
    std::vector<ComputeDef> computes;
    QString retrieveSql;
    std::vector<RetrievalArgument> arguments;
    QString updateTable;
    UpdateWhere updateWhere = UpdateWhere::KeyAndUpdatable;
    QString sort;
    QString filter;
    QMap<QString, QString> gridProps; // "header.height", "print.preview", ...
    std::vector<std::vector<rt::Value>> rows;

    // Nullptr and *error set when the text is not a valid definition.
    static std::shared_ptr<Definition> parse(const QByteArray& json, QString* error = nullptr);

    int columnIndex(QStringView name) const; // 0-based, -1 when none (case-insensitive)
    int computeIndex(QStringView name) const;
    int objectIndex(QStringView name) const;
};

// The definitions built into the program, by name (case-insensitive). Tests and tools may add
// their own.
class DefinitionRegistry {
public:
    static std::shared_ptr<const Definition> find(const QString& name);
    static void add(std::shared_ptr<const Definition> definition);
};

} // namespace grid
