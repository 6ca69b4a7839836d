#pragma once
// The data grid engine: one data object's rows and everything the grid control, the data store
// and the child list of a drop-down column do with them, without widgets. The engine reaches SQL
// only through the transaction object it is given (SetTransObject), for Retrieve and Update.
//
// Rows live in typed columns (ColumnStore); the three buffers Primary (shown rows), Filter (rows
// the filter keeps out) and Delete (deleted rows awaiting Update) hold row indexes. That storage
// is the engine's own (DataGrid_p.h): this face compiles without it. Row numbers of the API are
// 1-based within a buffer; column numbers are 1-based in definition order.
// Functions that scripts call keep the run time's names (InsertRow, GetItemString, Find, ...);
// the seams of our own (loading, update reset, property paths) are in lower camel case.
//
// Row and item status (the table that Update and the callers rely on):
//   event                                  row before            row after     item after
//   row retrieved / loaded                 -                     NotModified   NotModified
//   InsertRow                              -                     New           NotModified
//   SetItem                                NotModified           DataModified  DataModified
//   SetItem                                DataModified          DataModified  DataModified
//   SetItem                                New / NewModified     NewModified   DataModified
//   SetItemStatus(item, NotModified)       DataModified          NotModified when no item stays
//                                                                modified, else DataModified
//   SetItemStatus(item, NotModified)       NewModified           New when no item stays modified
//   SetItemStatus(item, DataModified)      NotModified           DataModified  DataModified
//   SetItemStatus(item, DataModified)      New                   NewModified   DataModified
//   SetItemStatus(item, New/NewModified)   any                   refused (-1): items are only
//                                                                NotModified or DataModified
//   SetItemStatus(row, NotModified)        any                   NotModified   all NotModified
//   SetItemStatus(row, DataModified)       NotModified/DataMod.  DataModified  unchanged
//   SetItemStatus(row, DataModified)       New / NewModified     NewModified   unchanged
//                                          (a row never stored stays an insert)
//   SetItemStatus(row, New)                any                   New           all NotModified
//   SetItemStatus(row, NewModified)        any                   NewModified   unchanged
//   successful Update (resetUpdate)        Primary and Filter    NotModified   NotModified;
//                                          rows                  Delete emptied, originals := values
//   resetUpdate(snapshot) (see below)      rows of the snapshot  as resetUpdate then, with the
//                                                                changes made since
// Original values: what each item held when retrieved (inserted rows: their initial value);
// GetItemX(..., original = true) answers it; resetUpdate and retrieval set it.
//
// Filter keeps the rows whose expression is TRUE (false and null go to Filter); each buffer
// keeps the order its rows had, and rows let back in join the end of Primary (callers sort
// after filtering). The filter stays in force across retrieval (re-applied after the rows are
// loaded). Sort is stable, nulls first
// when ascending, texts in code-point order (the order of expression comparisons).
// Find(expr, start, end): rows start..end of Primary, backward when start > end; a start beyond
// the row count answers 0; end is clamped to the row count and start below 1 counts as 1;
// an empty, invalid or failing expression answers -1; no match answers 0.

#include "platform/core/Value.h"
#include "platform/grid/ColumnType.h"
#include "platform/grid/Definition.h"
#include "platform/grid/Expression.h"
#include "platform/sql/DbError.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sql {
class Transaction;
}

namespace grid {

class ChangeObserver;
class ColumnStore;
class DataGridEvents;
class ItemRules;
class RetrieveObserver;
template <typename T> struct PodAllocator; // PodBuffer_p.h

enum class Buffer : unsigned char { Primary, Filter, Delete };
enum class Status : unsigned char { NotModified, DataModified, New, NewModified };

class DataGrid : public ExpressionScope {
public:
    DataGrid();
    ~DataGrid() override;
    DataGrid(const DataGrid&) = delete;
    DataGrid& operator=(const DataGrid&) = delete;

    // --- definition -----------------------------------------------------------------------
    // Assigning a data object empties the buffers, loads inline rows and applies the
    // definition's sort and filter. Answers 1, or -1 for an unknown name (the grid is then empty
    // and has no definition).
    int setDataObject(const QString& name);
    int setDefinition(std::shared_ptr<const Definition> definition);
    QString dataObject() const;
    const Definition* definition() const { return m_def.get(); }

    int columnCount() const;
    int columnNumber(QStringView name) const; // 1-based, 0 when none
    QString columnName(int column) const;
    ColumnType columnType(int column) const;

    // --- rows -----------------------------------------------------------------------------
    int RowCount() const { return count(Buffer::Primary); }
    int FilteredCount() const { return count(Buffer::Filter); }
    int DeletedCount() const { return count(Buffer::Delete); }
    int count(Buffer b) const;
    // Rows of Primary and Filter that are DataModified or NewModified (New rows whose items
    // were never set do not count).
    int ModifiedCount() const;
    // The next DataModified or NewModified row after `row` in `b`, 0 when none.
    int GetNextModified(int row, Buffer b) const;

    int InsertRow(int before); // 0 appends; answers the new row's number or -1
    // Removes a Primary row: to Delete when the definition has an update table and the row came
    // from the database; otherwise (New/NewModified rows, in-memory stores) it is discarded.
    int DeleteRow(int row);
    void Reset(); // every buffer emptied, storage released
    // Copies rows start..end of `from` into `target` before row `before` (0 = end) of its
    // buffer `to`; copies are New (into Primary/Filter) with their current values. Columns are
    // matched by position; both grids need the same column types. Answers 1 or -1.
    int RowsCopy(int start, int end, Buffer from, DataGrid& target, int before, Buffer to);
    // Moves rows: within one grid they keep status and originals; to another grid as rowsCopy
    // and then removed here without going to Delete. Answers 1 or -1.
    int RowsMove(int start, int end, Buffer from, DataGrid& target, int before, Buffer to);
    int RowsDiscard(int start, int end, Buffer buffer);

    // --- retrieval seam (the SQL layer feeds rows here) ------------------------------------
    // beginLoad() empties the buffers; appendLoadedRow() takes one value per column in
    // definition order (converted to the column type; false when a value does not convert);
    // endLoad() re-applies the filter and the sort. Loaded rows are NotModified.
    void beginLoad(std::uint32_t expectedRows = 0);
    bool appendLoadedRow(const std::vector<rt::Value>& values);
    void endLoad();

    // --- database (DataGridDatabase.cpp) ------------------------------------------------------
    // The transaction Retrieve and Update use (not owned; nullptr = none). A child list has its
    // own, set on the grid GetChild answers.
    int SetTransObject(sql::Transaction* transaction);
    sql::Transaction* transObject() const { return m_trans; }
    // Who hears retrievestart/retrieveend/updatestart/updateend/dberror (not owned).
    void setEvents(DataGridEvents* events) { m_events = events; }
    DataGridEvents* events() const { return m_events; }
    // Rows of the definition's SQL with the arguments bound in order, each converted to its
    // argument's type. Answers the Primary row count (after the filter), or -1 when the
    // retrieval failed or was refused. A retrieval cancelled part way (DBCancel) keeps the rows
    // read and answers their count, as a complete one does (DataGridDatabase.cpp has the rules
    // of a retrieval in steps).
    [[nodiscard]] qint32 Retrieve(const std::vector<rt::Value>& arguments = {});
    // Writes the buffers' changes to the update table: 1, or -1 (nothing is committed). With
    // resetFlag false the statuses stay as they were after a success too, until the caller's
    // commit went through and it calls resetUpdate: a commit that fails then loses no change.
    [[nodiscard]] int Update(bool resetFlag = true);

    // --- retrieval in steps (DataGridDatabase.cpp) -------------------------------------------
    // The watcher of retrievals (not owned; nullptr = none); see RetrieveObserver. With one,
    // Retrieve reads `rows` rows per step and tells the watcher at most every `minIntervalMs`
    // milliseconds (0: after every step).
    void setRetrieveObserver(RetrieveObserver* observer) { m_observer = observer; }
    RetrieveObserver* retrieveObserver() const { return m_observer; }
    void setRetrieveStep(int rows, int minIntervalMs);
    bool isRetrieving() const { return m_retrieving; }
    // Stops the running retrieval after its current step; the rows read so far stay (see
    // Retrieve). Answers 1, or -1 when no retrieval runs.
    int DBCancel();

    // --- who shows the rows ---------------------------------------------------------------
    // Hears every change to the Primary rows (see ChangeObserver); not owned, nullptr = none.
    void setChangeObserver(ChangeObserver* observer) { m_changes = observer; }
    ChangeObserver* changeObserver() const { return m_changes; }

    // --- update seam -----------------------------------------------------------------------
    // After a successful Update: every status NotModified, originals := values, Delete emptied.
    void resetUpdate();
    // An Update whose COMMIT has no known outcome yet (its answer was lost): the caller keeps the
    // rows as that Update(false) left them (snapshotUpdate, right after it) until it can tell.
    // resetUpdate(snapshot) once the COMMIT is known to have gone through: the grid becomes what
    // resetUpdate() would have made of it then, and what was changed since stays a change (an
    // item modified since that holds another value than the one stored stays modified, its
    // original the value stored; rows inserted since stay New or NewModified; rows deleted since
    // stay in Delete, found by what was stored). The rows that Update deleted leave Delete. Rows
    // read or reset since (Retrieve, Reset, another data object) are the database's own: nothing
    // is done to them, and the answer is false.
    struct UpdateSnapshot; // DataGrid_p.h
    std::shared_ptr<const UpdateSnapshot> snapshotUpdate() const;
    bool resetUpdate(const UpdateSnapshot& snapshot);
    // What became of the rows such an Update wrote, for a COMMIT whose outcome the database cannot
    // tell (its server restarted, and its transaction's id may have been handed out again): each
    // row it deleted, inserted or updated is read again by its key, now, through the grid's
    // transaction (outside any transaction of its own: nothing is locked), and compared, through
    // the conversions a retrieval uses, with what the Update wrote and with what the grid had read
    // (the updatable columns it compared the row by, and those it changed):
    //  - AsWritten: every row holds what the Update wrote (a row it deleted is gone);
    //  - AsRead: every row holds what the grid had read (a row it deleted is there, one it inserted
    //    is not);
    //  - Changed: a row holds neither, or the rows disagree: someone else changed them since;
    //    `row` and `buffer` name the first such row as the grid holds it now (row 0: no longer);
    //  - NotComparable: a row cannot be found by what the grid knows (inserted without a key, which
    //    the database made, or its key changed by the Update): nothing is read;
    //  - ReadFailed: a read failed (`error`): nothing is known.
    // A row that the Update left as it was read counts either way. The grid is not changed.
    enum class Written { AsWritten, AsRead, Changed, NotComparable, ReadFailed };
    struct WrittenRows {
        Written found = Written::AsWritten;
        Buffer buffer = Buffer::Primary;
        int row = 0;
        sql::DbError error;
    };
    WrittenRows findWrittenRows(const UpdateSnapshot& snapshot);

    // --- items ---------------------------------------------------------------------------
    // Column by number (1-based; computed fields follow the columns) or by name (columns and
    // computed fields). Items of the wrong type, bad rows or columns answer nothing (null).
    rt::Value getItem(int row, int column, Buffer b = Buffer::Primary, bool original = false) const;
    rt::Value getItem(int row, QStringView column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<QString> GetItemString(
        int row, QStringView column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<QString> GetItemString(
        int row, int column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<rt::Decimal> GetItemDecimal(
        int row, QStringView column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<rt::Decimal> GetItemDecimal(
        int row, int column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<double> GetItemNumber(
        int row, QStringView column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<double> GetItemNumber(
        int row, int column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<QDate> GetItemDate(
        int row, QStringView column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<QDate> GetItemDate(
        int row, int column, Buffer b = Buffer::Primary, bool original = false) const;
    // A date-time as its wall clock (rt::DateTime: a QDateTime in UTC; read its date() and time()).
    std::optional<QDateTime> GetItemDateTime(
        int row, QStringView column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<QDateTime> GetItemDateTime(
        int row, int column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<QTime> GetItemTime(
        int row, QStringView column, Buffer b = Buffer::Primary, bool original = false) const;
    std::optional<QTime> GetItemTime(
        int row, int column, Buffer b = Buffer::Primary, bool original = false) const;

    // Stores a value in a Primary or Filter row and updates the statuses. The value is coerced
    // to the column's type: any number into number/decimal/real columns (decimals rounded to the
    // column's places), text read with the run time's readers into number and date/time
    // columns, numbers and dates into text columns as their default text; a null of any type
    // stores null. Answers 1, or -1 for a bad row or column, a computed field, or a value that
    // does not convert.
    int SetItem(int row, int column, const rt::Value& value, Buffer b = Buffer::Primary);
    int SetItem(int row, QStringView column, const rt::Value& value, Buffer b = Buffer::Primary);

    Status GetItemStatus(int row, int column, Buffer b = Buffer::Primary) const; // column 0 = row
    int SetItemStatus(int row, int column, Buffer b, Status status);

    // What a text typed or pasted into item (row, column) of Primary comes to, checked in the run
    // time's order before an entry is stored; every way a user's entry reaches an item goes
    // through here. The text is taken as the cell's one-line editor showed it (bridge::entryText:
    // tabs and line breaks inside as blanks and none at its ends, a text's blanks kept, no blanks
    // around a number or a date), refused when it holds a control character or a bidirectional
    // embedding, override or isolate (rt::isHiddenControl: a paste comes without them, so they were
    // typed, or put there by a drop or a script), converted to the column's type
    // (bridge::typedValue: a fraction in a whole-number column is refused, not rounded; a text
    // that shows nothing is a null, but in a text column), held to a text column's length
    // (char(n): at most n characters as the database counts them), then tested with the column's
    // validation rule, the property "validation": an expression in which the column's own name
    // stands for the value typed and every other column for the row's item (ItemRules_p.h). Only
    // TRUE passes; FALSE, null and a rule that does not compile refuse. "validationmsg" is the
    // text that tells the user why. An entry whose value is the one the item holds (a blank typed
    // into an empty number cell, "07" over 7) is taken unchanged before the length and the rule
    // are asked: storing it would change nothing but the statuses. Nothing is stored here.
    // SetItem, the program's own writes, stores a text whole, however long: the length is a rule
    // of entries.
    enum class EntryCheck : unsigned char { Taken, HiddenControl, NotConverted, TooLong, RuleFailed };
    struct Entry {
        EntryCheck check = EntryCheck::NotConverted;
        rt::Value value; // the converted value (Taken, TooLong and RuleFailed)
        QString text; // the entry as the cell takes it, what the grid's events are handed
        bool unchanged = false; // Taken, the item holds its value already: nothing is to be stored
    };
    Entry checkEntry(int row, int column, QStringView text) const;

    // Required columns (Edit.Required "yes") without a value (null; an empty text, which the
    // transaction writes as NULL; a text that shows nothing, rt::showsNothing: blanks, a zero-width
    // space...): the first after (row, column), going along the row and then down the buffer; only
    // DataModified/NewModified rows when `updateOnly`. Answers the row (0 when none) and sets
    // `column` to its column number.
    int FindRequired(Buffer b, int row, int& column, bool updateOnly) const;

    // Code table of a choice column ("display\tdata" entries), filled at run time by index
    // (1-based; index count + 1 appends). Answers 1 or -1.
    int SetValue(int column, int index, const QString& entry);
    QStringList codeTable(int column) const;

    // The child list of a drop-down grid column (created from the column's child data object on
    // first use); nullptr when the column has none.
    DataGrid* GetChild(QStringView column);

    int GroupCalc() { return 1; } // no group bands in our definitions

    // --- selection ------------------------------------------------------------------------
    int SelectRow(int row, bool select); // row 0 = every Primary row
    bool IsSelected(int row) const;
    int GetSelectedRow(int after) const; // next selected row after `after`, 0 when none

    // --- filter, sort, find (DataGridFilter.cpp, DataGridSort.cpp) --------------------------
    int SetFilter(const QString& expression); // 1, or -1 when it does not compile ("" = none)
    int Filter(); // 1, or -1 when the expression fails on a row
    QString filterText() const { return m_filterText; }
    int SetSort(const QString& sortText); // 1, or -1 for a bad term or unknown column
    int Sort(); // 1 or -1
    QString sortText() const; // "qty A, id D"; "" when none
    int Find(const QString& expression, int start, int end) const;

    // Protect/Visible-like flags: "0"/"1" texts or an expression evaluated on a Primary row.
    // Answers 0 or 1, -1 when the text is no valid flag expression.
    int evaluateFlag(const QString& text, int row) const;

    // --- properties (DataGridProperties.cpp) ------------------------------------------------
    QString Describe(const QString& request) const;
    QString Modify(const QString& assignments);
    // Object.<path> access of scripts: the property's text, or nothing for a missing object.
    std::optional<QString> property(const QString& path) const;
    bool setProperty(const QString& path, const QString& value);
    QString syntax() const; // the definition as text, with the current sort

    // --- storage ---------------------------------------------------------------------------
    std::size_t storageBytes() const;
    std::uint32_t storageRow(int row, Buffer b) const;

    // ExpressionScope
    int columnIndex(QStringView name) const override;
    const ColumnStore* columnStore(int index) const override;
    int computeIndex(QStringView name) const override;
    const Expression* computeExpression(int index) const override;

private:
    friend class RowLoader;
    friend class RowWriter;
    // Storage rows in display order; a million rows' list lives in large pages like the columns.
    using RowList = std::vector<std::uint32_t, PodAllocator<std::uint32_t>>;
    struct SortTerm {
        int column; // 0-based column, or columnCount() + compute index
        bool ascending;
    };
    struct SortKey;
    struct ObjectState;
    struct Rows; // the rows' storage (DataGrid_p.h)

    static constexpr std::uint8_t kSelectedBit = 4; // of Rows::meta

    // The steps defined inline in DataGrid_p.h run once per row or item.
    inline bool validRow(int row, Buffer b) const;
    int resolveColumn(QStringView name) const; // 1-based incl. computes, 0 when none
    std::uint32_t newStorageRow();
    // A storage row's status and flags only: the caller appends one value to every column.
    inline std::uint32_t newRowMeta();
    bool storeValue(ColumnStore& c, std::uint32_t r, const rt::Value& v) const;
    rt::Value readValue(const ColumnStore& c, std::uint32_t r) const;
    // Item (row, column) of Primary holds `value` as it would keep it.
    bool holdsValue(int row, int column, const rt::Value& value) const;
    // A column's value as the row was read (its original where the item changed since).
    rt::Value originalValue(std::uint32_t r, int column) const;
    rt::Value computeValue(int compute, std::uint32_t r) const;
    void rememberOriginal(int column, std::uint32_t r);
    bool itemModified(std::uint32_t r, int column) const;
    void setItemModified(std::uint32_t r, int column, bool on);
    bool anyItemModified(std::uint32_t r) const;
    void clearItemFlags(std::uint32_t r);
    inline Status rowStatus(std::uint32_t r) const;
    inline void setRowStatus(std::uint32_t r, Status s);
    bool parseSort(const QString& text, std::vector<SortTerm>& terms) const;
    // The three steps of Sort (DataGridSort.cpp): the keys of the sort terms, the Primary rows
    // in their new order, and that order put in place.
    bool buildSortKeys(std::vector<SortKey>& keys) const;
    static RowList orderRows(const RowList& rows, const std::vector<SortKey>& keys);
    void moveRows(RowList order);
    // A true/false expression for Filter and Find; nullptr when it does not compile or is no condition.
    std::unique_ptr<Expression> compileCondition(const QString& text) const;
    void compileComputes();
    void compileRules();
    ItemRules& rules(); // made on first use
    int transferRows(int start, int end, Buffer from, DataGrid& target, int before, Buffer to, bool move);
    void clearRows();
    void snapshotWritten(UpdateSnapshot& snapshot) const;
    int applyModify(const QString& object, const QString& prop, const QString& value, QString& error);

    std::shared_ptr<const Definition> m_def;
    std::unique_ptr<Rows> m_rows;
    std::vector<std::unique_ptr<Expression>> m_computes;
    std::unique_ptr<ItemRules> m_rules; // the columns' validation rules; none while no column has one
    std::vector<QString> m_computeTexts;

    QString m_filterText;
    std::unique_ptr<Expression> m_filter;
    bool m_filterRefused = false; // the last SetFilter text did not compile: Filter() fails
    std::vector<SortTerm> m_sort;
    QString m_sortText;
    // Object properties as modified at run time (start as the definition's).
    std::vector<QMap<QString, QString>> m_objectProps;
    QMap<QString, QString> m_gridProps;
    std::vector<QStringList> m_codeTables;
    std::vector<std::unique_ptr<DataGrid>> m_children;
    sql::Transaction* m_trans = nullptr;
    DataGridEvents* m_events = nullptr;
    RetrieveObserver* m_observer = nullptr;
    ChangeObserver* m_changes = nullptr;
    int m_stepRows = 2000;
    int m_stepIntervalMs = 50;
    bool m_retrieving = false;
    bool m_cancelRequested = false;
    // Set by the destructor when the grid goes while a retrieval of its own is under way.
    bool* m_destroyedFlag = nullptr;
    // Counts the times the rows were emptied: a retrieval that sees it change was overtaken.
    std::uint64_t m_rowsEpoch = 0;
};

} // namespace grid
