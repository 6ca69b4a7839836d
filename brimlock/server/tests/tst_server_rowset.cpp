/*
 * Tests the row-set classes. A field holds a value and compares it by type, and a record holds
 * fields and gives a record string. A field descriptor sorts rows into an index list. A row set
 * orders its rows by a key field, searches them, adds and removes records, and loads from queries.
 * A record belongs to a row set, which supplies the descriptors that its record string needs, and
 * an index list holds that row set's rows sorted by one field. Failures leave as typed exceptions
 * whose messages name the operation, and the fixture checks that every automation object a test
 * makes is gone when the test ends.
 */
#include "brimlock/server/DField.h"
#include "brimlock/server/DFieldInfo.h"
#include "brimlock/server/DRecord.h"
#include "brimlock/server/DRowSet.h"
#include "brimlock/server/ServerExceptions.h"
#include "brimlock/server/tests/ServerFixture.h"

#include "platform/dispatch/Exception.h"

#include <QLocale>

using dispatch::Ref;
using dispatch::Variant;

namespace {

// Lets expected record strings be written with | in place of the 0x01 separator, so "2|KEY"
// becomes 2, 0x01, KEY.
QString wire(QString text)
{
    return text.replace(u'|', QChar(0x01));
}

// Runs f and returns the message of an E it raises, or a fixed marker that makes the comparison
// fail when nothing is raised; any other exception type passes through.
template <typename E, typename F> QString raised(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    return QStringLiteral("(nothing raised)");
}

// Every row set, record, field and descriptor a test makes must be gone when it ends.
class RowSetTest : public BrimlockTest {
protected:
    void SetUp() override
    {
        BrimlockTest::SetUp();
        // Number and text conversions that use the default locale then read the same on every
        // machine.
        QLocale::setDefault(QLocale::c());
        // Counted after the base setup, so objects that the base fixture makes are not counted
        // against the test.
        m_alive = dispatch::AutoObject::liveCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(dispatch::AutoObject::liveCount(), m_alive) << "automation objects left alive";
        // The case setting applies to every field in the process (see FieldComparisonsByKind), so
        // it is restored for the next test.
        DField::caseSensitiveCompares = true;
        BrimlockTest::TearDown();
    }
    // A row set of the columns KEY (integer) and NAME (text) holding the given rows, key ordered.
    Ref<DRowSet> rowSet(const QList<QPair<int, QString>>& rows)
    {
        auto set = dispatch::makeRef<DRowSet>();
        set->AddFieldInfo(dispatch::makeRef<DFieldInfo>(set->GetLogger(), QStringLiteral("KEY"), 0, 3, 0));
        set->AddFieldInfo(dispatch::makeRef<DFieldInfo>(set->GetLogger(), QStringLiteral("NAME"), 1, 1, 0));
        // Rows are added at positions 0, 1 and so on in the order given, without sorting, so
        // callers pass them in key order.
        for (int p = 0; p < rows.size(); ++p)
            set->AddRow(p, record(set.get(), rows[p].first, rows[p].second));
        return set;
    }
    static Ref<DRecord> record(DRowSet* set, int key, const QString& name)
    {
        // The record is bound to the row set, whose logger it shares, before its fields are set.
        auto r = dispatch::makeRef<DRecord>(set->GetLogger(), set);
        r->SetField(0, qint32(key));
        r->SetField(1, name);
        return r;
    }
    static QStringList keys(DRowSet* set)
    {
        QStringList out;
        // Reads each row's key as text, in row order.
        for (const Ref<DRecord>& r : set->Rows())
            out << r->GetField(0)->Value().toText();
        return out;
    }
    // Works on a row set's rows or on an index list alike, reading field 1, the name.
    template <typename List> static QStringList names(const List& list)
    {
        QStringList out;
        for (const auto& r : list)
            out << r->GetField(1)->Value().toText();
        return out;
    }

private:
    int m_alive = 0;
};

// ---- field values

TEST_F(RowSetTest, AFieldWithoutValue)
{
    DField field;
    EXPECT_EQ(field.IsNull(), 1);
    EXPECT_EQ(field.AsString(), QString());
    EXPECT_EQ(field.AsInteger(), 0);
    Variant five(qint32(5));
    EXPECT_EQ(field.VariantEqualTo(five), 0);
    // Unlike VariantEqualTo, which answers 0, IntegerEqualTo on a field without a value throws
    // EVariantError.
    EXPECT_THROW(field.IntegerEqualTo(5), dispatch::EVariantError);
    field.SetIntegerValue(3);
    EXPECT_EQ(field.IsNull(), 1); // setting a value leaves the flag
    // ClearNull is a separate step: only after it does the 3 stored above become readable.
    field.ClearNull();
    EXPECT_EQ(field.IsNull(), 0);
    EXPECT_EQ(field.AsInteger(), 3);
}

TEST_F(RowSetTest, FieldComparisonsByKind)
{
    DField text5(QStringLiteral("5"));
    // A text field compares with an integer by converting its text: 5 equals 5, while x throws
    // EConvertError.
    EXPECT_EQ(text5.IntegerEqualTo(5), 1);
    EXPECT_THROW(DField(QStringLiteral("x")).IntegerEqualTo(5), dispatch::EConvertError);
    DField zero(qint32(0));
    // The integer 0 is compared as a double, so it is below 0.5 rather than equal to it after
    // truncation.
    EXPECT_EQ(zero.DoubleEqualTo(0.5), 0);
    EXPECT_EQ(zero.DoubleLessThan(0.5), 1);
    DField nullValue(Variant::null());
    // A null is below any integer, here -100, and equal to none, not even 0.
    EXPECT_EQ(nullValue.IntegerLessThan(-100), 1);
    EXPECT_EQ(nullValue.IntegerEqualTo(0), 0);
    EXPECT_EQ(nullValue.IntegerGreaterThan(-100), 0);

    DField abc(QStringLiteral("ABC"));
    EXPECT_EQ(abc.StringEqualTo(QStringLiteral("abc")), 0);
    // Turning case sensitivity off through one field turns it off for every field: a separate
    // field then matches Abc with aBC.
    abc.SetCaseSensitiveCompares(0);
    EXPECT_EQ(abc.CaseSensitiveCompares(), 0);
    EXPECT_EQ(
        DField(QStringLiteral("Abc")).StringEqualTo(QStringLiteral("aBC")), 1); // every field of the process
    abc.SetCaseSensitiveCompares(1);

    // Variant comparisons go by the field's own kind; an OLE text takes no part.
    DField ole;
    Variant oleText = Variant::oleStr(QStringLiteral("abc"));
    ole.SetVariantValue(oleText);
    Variant same = Variant::string(QStringLiteral("abc"));
    // With an OLE text stored, all three variant comparisons answer 0, while StringEqualTo still
    // matches.
    EXPECT_EQ(ole.VariantEqualTo(same), 0);
    EXPECT_EQ(ole.VariantLessThan(same), 0);
    EXPECT_EQ(ole.VariantGreaterThan(same), 0);
    EXPECT_EQ(ole.StringEqualTo(QStringLiteral("abc")), 1);
    Variant textTen = Variant::string(QStringLiteral("10"));
    EXPECT_EQ(DField(qint32(9)).VariantLessThan(textTen), 1); // converted to the field's kind
    Variant word = Variant::string(QStringLiteral("ten"));
    EXPECT_THROW(DField(qint32(9)).VariantLessThan(word), dispatch::EConvertError);
    Variant nine(qint32(9));
    EXPECT_EQ(DField(QStringLiteral("10")).VariantLessThan(nine), 1); // text order
    Variant small = Variant::smallint(1);
    DField smallField(small);
    // A smallint field does not even equal a variant of its own value.
    EXPECT_EQ(smallField.VariantEqualTo(small), 0);
}

// ---- records

TEST_F(RowSetTest, RecordStringsAndFieldWrites)
{
    auto set = rowSet({ { 7, QString() } });
    DRecord* r = set->GetRow(0);
    r->GetField(1)->SetNull();
    qint32 error = 0;
    // Key 7 and a null NAME give: count 2; KEY, mark 1, value 7; NAME, mark 0, value 0.
    EXPECT_EQ(r->GetRecordString(error, 0), wire(QStringLiteral("2|KEY|1|7|NAME|0|0")));
    // The third argument is the null flag: 1 stores the text but leaves the field null.
    r->SetStringField(1, QStringLiteral("x"), 1);
    EXPECT_EQ(r->GetField(1)->IsNull(), 1);
    EXPECT_EQ(r->GetField(1)->AsString(), QStringLiteral("x"));
    r->SetStringField(1, QString(), 0);
    // An empty text that is not null gives NAME with mark 1 and nothing after the last separator.
    EXPECT_EQ(r->GetRecordString(error, 0), wire(QStringLiteral("2|KEY|1|7|NAME|1|")));
    EXPECT_EQ(error, 0);
    // Index 2 is beyond the two fields, so the write throws DEFieldNotFound with the message of
    // GetField.
    EXPECT_EQ(raised<DEFieldNotFound>([&] { r->SetIntegerField(2, 1, 0); }),
        QStringLiteral("DRecord::GetField() : Field not found"));
    // At this level a text holding the separator byte is refused with an exception.
    EXPECT_THROW(r->SetStringField(1,
                     QStringLiteral("a\x01"
                                    "b"),
                     0),
        dispatch::Exception);
    // A record with no row set and no fields gives only its count, 0.
    EXPECT_EQ(DRecord().GetRecordString(error, 0), QStringLiteral("0"));

    // More fields than the row set has descriptors.
    r->SetField(2, qint32(1));
    // The third field has no descriptor in the row set, and the string is empty either way: with a
    // last argument of 1 error stays 0; with 0 error becomes 1 and the error log names the missing
    // descriptor 2.
    EXPECT_EQ(r->GetRecordString(error, 1), QString());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(r->GetRecordString(error, 0), QString());
    EXPECT_EQ(error, 1);
    EXPECT_TRUE(
        FakeLogServer::emitted(QStringLiteral("errorLog"))
            .last()
            .endsWith(QStringLiteral(":record(\"DRecord::GetRecordString(): DFieldInfo 2 not found\")")));

    // Each IncrementUpdateCount answers the new count.
    EXPECT_EQ(r->IncrementUpdateCount(), 1);
    EXPECT_EQ(r->IncrementUpdateCount(), 2);
    EXPECT_EQ(r->UpdateCount(), 2);
}

// ---- descriptors

TEST_F(RowSetTest, DescriptorSettings)
{
    DFieldInfo info;
    qint32 index = -1, local = -1, type = -1;
    // A new descriptor has no name, index 0, local 0 and type 3.
    EXPECT_EQ(info.GetInfo(index, local, type), QString());
    EXPECT_EQ(index, 0);
    EXPECT_EQ(local, 0);
    EXPECT_EQ(type, 3);
    // Types 0 and 7 are refused with 0, leaving type 3, while 6 is taken; SetIndex likewise
    // refuses -1 and takes 4.
    EXPECT_EQ(info.SetType(0), 0);
    EXPECT_EQ(info.SetType(7), 0);
    EXPECT_EQ(info.GetType(), 3);
    EXPECT_EQ(info.SetType(6), 1);
    EXPECT_EQ(info.SetIndex(-1), 0);
    EXPECT_EQ(info.GetIndex(), 0);
    EXPECT_EQ(info.SetIndex(4), 1);
    info.SetLocal(5);
    EXPECT_EQ(info.IsLocal(), 1);
}

TEST_F(RowSetTest, IndexListsSortTextsAsTextsOrAsNumbers)
{
    auto set
        = rowSet({ { 1, QStringLiteral("10") }, { 2, QStringLiteral("9") }, { 3, QStringLiteral("007") } });
    DFieldInfo* name = set->GetFieldInfo(1);
    // false orders the names as texts, character by character: 007, 10, 9; true orders them as
    // numbers: 7, 9, 10.
    name->BuildIndex(set.get(), false);
    EXPECT_EQ(names(*name->GetIndexList()),
        QStringList({ QStringLiteral("007"), QStringLiteral("10"), QStringLiteral("9") }));
    name->BuildIndex(set.get(), true);
    EXPECT_EQ(names(*name->GetIndexList()),
        QStringList({ QStringLiteral("007"), QStringLiteral("9"), QStringLiteral("10") }));
    auto empty = rowSet({});
    // An empty row set builds an empty index list without failing.
    empty->GetFieldInfo(1)->BuildIndex(empty.get(), false);
    EXPECT_TRUE(empty->GetFieldInfo(1)->GetIndexList()->isEmpty());
}

// ---- row sets

TEST_F(RowSetTest, KeysBisectAndInsertAfterEqualOnes)
{
    auto set = rowSet({ { 5, QStringLiteral("a") }, { 7, QStringLiteral("b") }, { 7, QStringLiteral("c") } });
    // The key field is found ignoring case, so key selects KEY.
    set->SetKeyFieldInfo(QStringLiteral("key"));
    // Keys 7 sit at indices 1 and 2; the search answers 1.
    EXPECT_EQ(set->GetIndexByKey(7), 1);
    // A missing key 6 throws DERowNotFound naming the start index 0 and the key, and the status
    // log records the search failing once max falls below min.
    EXPECT_EQ(raised<DERowNotFound>([&] { set->GetIndexByKey(6); }),
        QStringLiteral("DRowSet::SearchForIndex(0, 6) : Row not found"));
    EXPECT_TRUE(
        FakeLogServer::emitted(QStringLiteral("statusLog"))
            .contains(QStringLiteral(
                "App(\"T\").DRowSet:RowSearch(\"DRowSet::SearchForIndex() : max < min,  SEARCH FAILED\")")));
    // Equal keys go after existing ones: the new 7 (d) follows b and c, 6 (e) goes between 5 and
    // 7, and 1 (f) goes to the front.
    set->InsertRecord(record(set.get(), 7, QStringLiteral("d")));
    set->InsertRecord(record(set.get(), 6, QStringLiteral("e")));
    set->InsertRecord(record(set.get(), 1, QStringLiteral("f")));
    EXPECT_EQ(names(set->Rows()),
        QStringList({ QStringLiteral("f"), QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("b"),
            QStringLiteral("c"), QStringLiteral("d") }));
    EXPECT_EQ(set->GetRowByKey(7)->GetField(1)->AsString(), QStringLiteral("b"));
}

TEST_F(RowSetTest, SearchesByIndexListOrScanAndTheirFailures)
{
    auto set = rowSet({ { 1, QStringLiteral("b") }, { 2, QStringLiteral("a") }, { 3, QStringLiteral("a") } });
    // Search needs a key field; without one it fails inside SetKeyFieldInfo.
    EXPECT_EQ(raised<DEFieldNotFound>([&] { set->Search(1, Variant::string(QStringLiteral("a"))); }),
        QStringLiteral("DRowSet::SetKeyFieldInfo() : Field not found")); // no key field chosen
    set->SetKeyFieldInfo(QStringLiteral("KEY"));
    // No index list: the first match in row order.
    EXPECT_EQ(set->Search(1, Variant::string(QStringLiteral("a")))->GetField(0)->AsInteger(), 2);
    // A scan that finds nothing throws DERowNotFound with the field index and the value.
    EXPECT_EQ(raised<DERowNotFound>([&] { set->Search(1, Variant::string(QStringLiteral("z"))); }),
        QStringLiteral("DRowSet::LinearSearchForIndex(1, z) : Row not found"));
    // With an index list built for NAME, Search by the lower-case name finds b through it.
    set->GetFieldInfo(1)->BuildIndex(set.get(), false);
    EXPECT_EQ(
        set->Search(QStringLiteral("name"), Variant::string(QStringLiteral("b")))->GetField(0)->AsInteger(),
        1);
    EXPECT_EQ(raised<DEFieldNotFound>([&] { set->Search(QStringLiteral("absent"), Variant()); }),
        QStringLiteral("DRowSet::Search(absent) : Field not found"));
    EXPECT_EQ(set->GetFieldInfo(QStringLiteral("name")), set->GetFieldInfo(1));
    // GetFieldInfo answers nullptr for an unknown name, while GetFieldInfoByName throws.
    EXPECT_EQ(set->GetFieldInfo(QStringLiteral("absent")), nullptr);
    EXPECT_EQ(raised<DEFieldNotFound>([&] { set->GetFieldInfoByName(QStringLiteral("absent")); }),
        QStringLiteral("DRowSet::GetFieldInfoByName(absent) : Field not found"));
    // The message carries the bad index and the row count, here -1 of 3 and 3 of 3.
    EXPECT_EQ(raised<DEBadRowIndex>([&] { set->GetRow(-1); }),
        QStringLiteral("DRowSet::GetRow(-1/3) : Bad row index"));
    EXPECT_EQ(raised<DEBadRowIndex>([&] { set->GetRowObject(3); }),
        QStringLiteral("DRowSet::GetRow(3/3) : Bad row index"));
    // Each operation the failure passed through wrote its label, innermost first.
    const QStringList traces
        = FakeLogServer::emitted(QStringLiteral("debugLog")).filter(QStringLiteral(":trace("));
    // The last two trace entries come from the GetRowObject(3) failure: GetRow's label first, then
    // that of GetRowObject, which called it.
    EXPECT_EQ(traces.mid(traces.size() - 2),
        QStringList({ QStringLiteral("App(\"T\").DRowSet:trace(\"DRowSet::GetRow()\")"),
            QStringLiteral("App(\"T\").DRowSet:trace(\"DRowSet::GetRowObject()\")") }));
}

TEST_F(RowSetTest, NewAndDeletedRecords)
{
    auto set = rowSet({ { 1, QStringLiteral("b") }, { 2, QStringLiteral("a") } });
    set->SetKeyFieldInfo(QStringLiteral("KEY"));
    DFieldInfo* name = set->GetFieldInfo(1);
    name->BuildIndex(set.get(), false);
    {
        // AddRecordObject gives a record outside the rows: the count stays 2 and its index is -1
        // until it is saved.
        const Variant added = set->AddRecordObject();
        auto* r = static_cast<DRecord*>(added.object());
        EXPECT_EQ(set->RowCount(), 2);
        EXPECT_EQ(r->GetIndex(), -1);
        r->SetIntegerField(0, 0, 0);
        r->SetStringField(1, QStringLiteral("c"), 0);
        // Saving places key 0 at index 0 and adds the record to the NAME index list, which stays
        // sorted.
        r->SaveNewRecord();
        r->SaveNewRecord(); // once is enough
        EXPECT_EQ(r->GetIndex(), 0);
        EXPECT_EQ(names(*name->GetIndexList()),
            QStringList({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    }
    // RemoveRecord hands the row to the caller, alive; the automation DeleteRecord releases it.
    const int live = dispatch::AutoObject::liveCount();
    // RemoveRecord takes the row out of the rows and the index list but hands over its reference,
    // so the live count holds until the caller drops it.
    Ref<DRecord> removed = set->RemoveRecord(0);
    EXPECT_EQ(dispatch::AutoObject::liveCount(), live);
    EXPECT_EQ(names(*name->GetIndexList()), QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(removed->GetField(1)->AsString(), QStringLiteral("c"));
    removed.reset();
    EXPECT_EQ(dispatch::AutoObject::liveCount(), live - 3); // the record and its two fields
    // DeleteRecord removes row 0, key 1 named b, and frees it with its two fields: three more
    // objects, live minus 6.
    set->DeleteRecord(0);
    EXPECT_EQ(keys(set.get()), QStringList { QStringLiteral("2") });
    EXPECT_EQ(names(*name->GetIndexList()), QStringList { QStringLiteral("a") });
    EXPECT_EQ(dispatch::AutoObject::liveCount(), live - 6);
}

// A new record whose value the NAME index list cannot order (no number, while the list orders by
// numbers) fails after it joined the rows: it stays there, held by the row set, and the client's
// reference stays the client's.
TEST_F(RowSetTest, ARecordThatAnIndexListRefusesStaysInTheRowsWithItsOwners)
{
    auto set = rowSet({ { 1, QStringLiteral("10") }, { 2, QStringLiteral("9") } });
    set->SetKeyFieldInfo(QStringLiteral("KEY"));
    // true makes this index list order the names as numbers, so x cannot be placed.
    set->GetFieldInfo(1)->BuildIndex(set.get(), true);
    {
        const Variant added = set->AddRecordObject();
        auto* r = static_cast<DRecord*>(added.object());
        r->SetIntegerField(0, 3, 0);
        r->SetStringField(1, QStringLiteral("x"), 0);
        // The save throws once x fails as a number; by then the record is row 2 and held by two
        // references, while the index list keeps only 9 and 10.
        EXPECT_THROW(r->SaveNewRecord(), dispatch::EConvertError);
        EXPECT_EQ(r->GetIndex(), 2);
        EXPECT_EQ(r->refCount(), 2); // the client's and the row set's
    }
    EXPECT_EQ(set->GetRow(2)->GetField(1)->AsString(), QStringLiteral("x"));
    EXPECT_EQ(names(*set->GetFieldInfo(1)->GetIndexList()),
        QStringList({ QStringLiteral("9"), QStringLiteral("10") }));
}

// Runs on each backend, with row sets loaded through a database object.
class RowSetLoadTest : public ServerTest { };

// The same through a load into present rows: the refused row stays in the rows, and the row set lets
// go of every row it holds when it goes (the fixture counts them).
TEST_P(RowSetLoadTest, ARowThatAnIndexListRefusesStaysInTheRows)
{
    auto database = makeDatabase();
    // Bound to the database object, the row set runs its statements over that object's connection.
    auto set = dispatch::makeRef<DRowSet>(database->GetLogger(), database.get());
    // The first statement delivers the rows, the second is the one counted.
    set->LoadFromQuery(QStringLiteral("select id, name from items where id = 1"),
        QStringLiteral("select id, name from items where id = 1"));
    set->SetKeyFieldInfo(QStringLiteral("ID"));
    set->GetFieldInfo(1)->BuildIndex(set.get(), true);
    // The row with key 2 and name x joins the rows before the numeric index list refuses it, so
    // the count is 2 and row 1 holds x.
    EXPECT_THROW(set->InsertRowsFromQuery(QStringLiteral("select id, 'x' as name from items where id = 2"),
                     QStringLiteral("select id from items where id = 2")),
        dispatch::EConvertError);
    EXPECT_EQ(set->RowCount(), 2);
    EXPECT_EQ(set->GetRow(1)->GetField(1)->AsString(), QStringLiteral("x"));
}

TEST_P(RowSetLoadTest, LoadsRowsAndDescriptorsAndForgetsTheKeyOnReload)
{
    auto database = makeDatabase();
    auto set = dispatch::makeRef<DRowSet>(database->GetLogger(), database.get());
    set->LoadFromQuery(QStringLiteral("select id, name from items where id > 99 order by id"),
        QStringLiteral("select id, name from items where id > 99"));
    // An empty result leaves no descriptors either, so no key field can be chosen.
    EXPECT_EQ(set->RowCount(), 0);
    EXPECT_EQ(set->FieldCount(), 0);
    EXPECT_EQ(raised<DEFieldNotFound>([&] { set->SetKeyField(QStringLiteral("ID")); }),
        QStringLiteral("DRowSet::SetKeyFieldInfo(ID) : Field not found"));

    // The count query may disagree: the rows delivered decide.
    set->LoadFromQuery(QStringLiteral("select id, name from items where id < 3 order by id"),
        QStringLiteral("select id from items where name <> 'x'"));
    // Two rows are delivered and kept, whatever the count statement gives.
    EXPECT_EQ(set->RowCount(), 2);
    EXPECT_EQ(set->FieldCount(), 2);
    // SetKeyField answers 0 here and matches id ignoring case; key 2 then finds row 1.
    EXPECT_EQ(set->SetKeyField(QStringLiteral("id")), 0);
    EXPECT_EQ(set->GetRowObjectByKey(2).object(), set->GetRow(1));
    set->LoadFromQuery(QStringLiteral("select id, name from items order by id"),
        QStringLiteral("select id, name from items"));
    EXPECT_EQ(set->RowCount(), 3);
    EXPECT_THROW(set->GetKeyField(), DEFieldNotFound); // chosen again after every load

    // The count statement is logged wrapped in a count(*) query, with its literal text shown as
    // ***.
    const QStringList sql = lines(QStringLiteral("statusLog")).filter(QStringLiteral(":sql("));
    EXPECT_TRUE(sql.contains(
        QStringLiteral("App(\"Quorvanta Database Access Server 4.1\").DDatabaseAuto(\"T\").DRowSet:sql("
                       "\"select count(*) as COUNTER from (select id from items where name <> '***') "
                       "dummyCounterTable\")")));
    // Counts the rows that the statement returns: 3.
    EXPECT_EQ(set->GetRecordCountFromQuery(QStringLiteral("select id from items")), 3);
}

TEST_P(RowSetLoadTest, AColumnOfAnotherTypeEndsTheLoad)
{
    auto database = makeDatabase();
    auto set = dispatch::makeRef<DRowSet>(database->GetLogger(), database.get());
    // The made column's type 11 is refused by the descriptor, ending the load with DEBadFieldType
    // and a single LoadFromQuery trace entry.
    EXPECT_EQ(raised<DEBadFieldType>([&] {
        set->LoadFromQuery(QStringLiteral("select made from items where id = 1"),
            QStringLiteral("select made from items where id = 1"));
    }),
        QStringLiteral("DFieldInfo(11) : Bad field type"));
    EXPECT_TRUE(lines(QStringLiteral("debugLog"))
                    .filter(QStringLiteral(":trace(\"DRowSet::LoadFromQuery()\")"))
                    .size()
        == 1);
}

INSTANTIATE_ON_BACKENDS(RowSetLoadTest);

} // namespace
