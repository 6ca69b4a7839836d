/*
 * Exercises, on each backend, the automation query and iterator objects that a database object
 * hands out. It covers how statements are normalised, how Execute chooses between opening a result
 * set and just running a statement, parameters, field reads and writes, record strings, iterator
 * movement, and release in either order. Queries and iterators reach the test only as variants
 * from CreateQuery and CreateIterator, so the fixture wraps each one in ClientHeld to stand for
 * the client's reference. Errors surface in three places that the tests compare: the out
 * parameter, the database's error list and the emitted logs.
 */
#include "brimlock/server/DQueryAuto.h"
#include "brimlock/server/DQueryIterAuto.h"
#include "brimlock/server/tests/ServerFixture.h"

#include "platform/dispatch/Exception.h"

using dispatch::Ref;
using dispatch::Variant;

namespace {

class QueryAutoTest : public ServerTest {
protected:
    // A query object of `database` on the statement, as CreateQuery hands it out.
    ClientHeld<DQueryAuto> query(const Ref<DDatabaseAuto>& database, const QString& sql = QString())
    {
        // The text passed to CreateQuery is not kept (see the next test), so a statement is set
        // afterwards through SetExpression, and only when one is given.
        const Variant v = database->CreateQuery(QStringLiteral("ignored"));
        // The variant holds the object itself; the cast assumes that CreateQuery hands out a
        // DQueryAuto.
        ClientHeld<DQueryAuto> q(Ref<DQueryAuto>(static_cast<DQueryAuto*>(v.object())));
        if (!sql.isEmpty())
            q->SetExpression(sql);
        return q;
    }
    ClientHeld<DQueryIterAuto> iterator(const Ref<DQueryAuto>& q)
    {
        // Like a query, the iterator arrives inside a variant and is wrapped as the client's
        // reference.
        const Variant v = q->CreateIterator();
        return ClientHeld<DQueryIterAuto>(Ref<DQueryIterAuto>(static_cast<DQueryIterAuto*>(v.object())));
    }
};

TEST_P(QueryAutoTest, TheStatementIsKeptUpperCasedOutsideLiterals)
{
    auto database = makeDatabase();
    auto q = query(database);
    EXPECT_EQ(q->GetExpression(), QString()); // the text given to CreateQuery is not kept
    // SetExpression answers 1 and upper-cases only the text outside single quotes; the doubled
    // quote in 'it''s' is an escaped quote, so the literal stays one piece and keeps its lower
    // case.
    EXPECT_EQ(q->SetExpression(QStringLiteral("select name from items where name <> 'it''s'")), 1);
    EXPECT_EQ(q->GetExpression(), QStringLiteral("SELECT NAME FROM ITEMS WHERE NAME <> 'it''s'"));
    // An unterminated literal runs to the end of the statement, so everything after the opening
    // quote, here open, keeps its case.
    q->SetExpression(QStringLiteral("select 1 from items where name = 'open"));
    EXPECT_EQ(q->GetExpression(), QStringLiteral("SELECT 1 FROM ITEMS WHERE NAME = 'open"));
}

TEST_P(QueryAutoTest, SelectsOpenOtherStatementsRunByTheClientKind)
{
    auto database = makeDatabase();
    // With Bit32Flag(0), a statement opens a result set only when its first word, after leading
    // blanks and tabs, is SELECT; any other statement is run.
    database->Bit32Flag(0);
    auto q = query(database, QStringLiteral("  \tselect id from items"));
    EXPECT_EQ(q->Execute(), 1);
    EXPECT_EQ(q->IsOpen(), 1);
    // A WITH statement returns rows but does not begin with SELECT, so it is run rather than
    // opened, and no error entry is added.
    q->SetExpression(QStringLiteral("with t as (select id from items) select count(*) from t"));
    q->Execute();
    EXPECT_EQ(q->IsOpen(), 0); // run without a result set
    EXPECT_EQ(database->ErrorCount(), 0);
    q->SetExpression(QStringLiteral("update items set qty = 9 where id = 3"));
    q->Execute();
    // db is the fixture's own connection; reading the row back through it shows that the UPDATE
    // was carried out.
    EXPECT_EQ(db->column(QStringLiteral("SELECT qty FROM items WHERE id = 3")).value(0).toDouble(), 9.0);

    // A 32-bit client opens every statement; a statement without rows still runs and adds no entry.
    database->Bit32Flag(1);
    q->SetExpression(QStringLiteral("insert into items (id, name) values (8, 'eight')"));
    // Under the 32-bit kind the INSERT is opened as well; it yields no rows, yet Execute answers 1
    // and the row is stored.
    EXPECT_EQ(q->Execute(), 1);
    EXPECT_EQ(database->ErrorCount(), 0);
    EXPECT_EQ(db->column(QStringLiteral("SELECT name FROM items WHERE id = 8")),
        QStringList { QStringLiteral("eight") });
}

TEST_P(QueryAutoTest, ExecuteNeedsAConnectedDatabaseAndAnOpenQueryStaysAsRead)
{
    auto unconnected = makeDatabase(false);
    auto q = query(unconnected, QStringLiteral("select id from items"));
    // Without a connection Execute answers 0 and leaves the error list empty.
    EXPECT_EQ(q->Execute(), 0);
    EXPECT_EQ(unconnected->ErrorCount(), 0);

    auto database = makeDatabase();
    auto open = query(database, QStringLiteral("select id from items"));
    open->Execute();
    // This row is added after the query opened; the second Execute leaves the open result alone,
    // so End still lands on id 3 rather than on the new id 20.
    ASSERT_TRUE(db->direct().execute(QStringLiteral("INSERT INTO items (id) VALUES (20)")));
    open->Execute(); // opening an open query does nothing
    auto it = iterator(open);
    qint32 error = 0;
    it->End(error);
    qint32 isNull = 1;
    EXPECT_EQ(open->GetFieldIntValue(QStringLiteral("id"), isNull, error), 3);
}

TEST_P(QueryAutoTest, ParametersAddOnEverySetAndAreFoundIgnoringCase)
{
    auto database = makeDatabase();
    auto q = query(database, QStringLiteral("select name from items where id = :low"));
    // Each Set*Parameter call adds a parameter even when that name already exists, so these two
    // calls leave two entries named low.
    EXPECT_EQ(q->SetIntParameter(QStringLiteral("low"), 5, 1), 1);
    // Only the low byte of the third argument becomes the parameter type: 0x101 gives 0x01, the
    // same input type as 1.
    EXPECT_EQ(q->SetIntParameter(QStringLiteral("low"), 2, 0x101), 1);
    EXPECT_EQ(q->GetQuery()->GetParams().Count(), 2);
    EXPECT_EQ(q->GetIntParameter(QStringLiteral("LOW")), 2); // always the first of that name
    EXPECT_EQ(q->GetQuery()->GetParams().Items(1)->GetParamType(), dbengine::ptInput); // the low byte
    q->Execute();
    qint32 isNull = 1;
    qint32 error = 0;
    // The field name is matched ignoring case; the row found is the one for the value 2 read back
    // above.
    EXPECT_EQ(q->GetFieldStringValue(QStringLiteral("NAME"), isNull, error), QStringLiteral("two"));
    EXPECT_EQ(q->SetStringParameter(QStringLiteral("s"), QStringLiteral("x"), 1), 1);
    EXPECT_EQ(q->GetStringParameter(QStringLiteral("S")), QStringLiteral("x"));
    EXPECT_EQ(q->SetDoubleParameter(QStringLiteral("d"), 2.5, 1), 1);
    EXPECT_EQ(q->GetDoubleParameter(QStringLiteral("d")), 2.5);
    // Removing an unknown name answers 0 and adds one entry whose message carries the name;
    // reading an unknown name answers 0.
    EXPECT_EQ(q->RemoveParameter(QStringLiteral("absent")), 0);
    EXPECT_EQ(database->ErrorCount(), 1);
    EXPECT_EQ(database->GetErrorMessage(0), QStringLiteral("Parameter 'absent' not found"));
    EXPECT_EQ(q->GetIntParameter(QStringLiteral("absent")), 0);
    // ClearParameters answers 1 and drops every entry, including both entries named low.
    EXPECT_EQ(q->ClearParameters(), 1);
    EXPECT_EQ(q->GetQuery()->GetParams().Count(), 0);
}

TEST_P(QueryAutoTest, FieldSettersAndGetters)
{
    auto database = makeDatabase();
    auto q = query(database, QStringLiteral("select id, name, qty from items where id = 2"));
    q->Execute();
    qint32 error = 0;
    qint32 isNull = 0;
    // The last two arguments are the null flag and the error out parameter; in browse state the
    // write reaches the table, as the direct read of id 2 shows, and QTY and Name are matched
    // ignoring case.
    EXPECT_EQ(q->SetFieldStringValue(QStringLiteral("name"), QStringLiteral("deux"), 0, error), 1);
    EXPECT_EQ(q->SetFieldDoubleValue(QStringLiteral("QTY"), 2.5, 0, error), 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(q->GetFieldStringValue(QStringLiteral("Name"), isNull, error), QStringLiteral("deux"));
    EXPECT_EQ(isNull, 0);
    EXPECT_EQ(db->column(QStringLiteral("SELECT name FROM items WHERE id = 2")),
        QStringList { QStringLiteral("deux") });

    // A null write in browse state is refused; right after InsertRecord it is taken.
    EXPECT_EQ(q->SetFieldIntValue(QStringLiteral("QTY"), 0, 1, error), 0);
    // A null flag of 1 in browse state is refused: the write answers 0, error becomes 1, and one
    // entry is added.
    EXPECT_EQ(error, 1);
    EXPECT_EQ(database->ErrorCount(), 1);
    error = 0;
    // InsertRecord puts the dataset in insert state, where a null write is accepted and the state
    // remains Insert until the ID write posts the row.
    EXPECT_EQ(q->InsertRecord(), 1);
    EXPECT_EQ(q->SetFieldIntValue(QStringLiteral("QTY"), 0, 1, error), 1);
    EXPECT_EQ(q->GetQuery()->GetState(), dbengine::Query::State::Insert);
    EXPECT_EQ(q->SetFieldIntValue(QStringLiteral("ID"), 30, 0, error), 1); // posts the new row
    EXPECT_EQ(db->column(QStringLiteral("SELECT count(*) FROM items WHERE id = 30")),
        QStringList { QStringLiteral("1") });

    // A missing field: the failure values, the error flag, one entry; the Ex forms can drop it.
    database->DestroyErrors();
    // DestroyErrors emptied the list, so the counts below start from zero.
    isNull = 0;
    EXPECT_EQ(q->GetFieldIntValue(QStringLiteral("nope"), isNull, error), 0);
    EXPECT_EQ(isNull, 1);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(database->ErrorCount(), 1);
    error = 0;
    // A last argument of 1 on the Ex forms suppresses both the error flag and the entry, and the
    // setter even answers 1; the count stays at 1.
    EXPECT_EQ(q->GetFieldIntValueEx(QStringLiteral("nope"), isNull, error, 1), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(q->SetFieldStringValueEx(QStringLiteral("nope"), QStringLiteral("x"), 0, error, 1), 1);
    EXPECT_EQ(database->ErrorCount(), 1);
    // HasFieldData has no such switch: a missing field answers 0 and adds the second entry.
    EXPECT_EQ(q->HasFieldData(QStringLiteral("nope")), 0);
    EXPECT_EQ(database->ErrorCount(), 2);

    // A text that cannot travel in a record string is refused, not written.
    EXPECT_EQ(q->SetFieldStringValue(QStringLiteral("NAME"),
                  QStringLiteral("a\x01"
                                 "b"),
                  0, error),
        0);
    // A text holding 0x01, the record-string separator, or starting with 0x02, the mark of an
    // empty text, is refused; each refusal adds one entry, taking the count from 2 to 4.
    EXPECT_EQ(q->SetFieldStringValue(QStringLiteral("NAME"),
                  QStringLiteral("\x02"
                                 "b"),
                  0, error),
        0);
    EXPECT_EQ(database->ErrorCount(), 4);

    // A text that is no number, read as an integer, is no database error: it leaves the method.
    q->SetExpression(QStringLiteral("select name from items where id = 1"));
    q->Execute();
    EXPECT_THROW(q->GetFieldIntValue(QStringLiteral("NAME"), isNull, error), dispatch::EConvertError);
}

TEST_P(QueryAutoTest, FlagsAreStoredAsYOrN)
{
    ASSERT_TRUE(
        db->direct().execute(QStringLiteral("CREATE TABLE flags (id integer PRIMARY KEY, f varchar(1))")));
    ASSERT_TRUE(db->direct().execute(QStringLiteral("INSERT INTO flags (id, f) VALUES (1, NULL)")));
    auto database = makeDatabase();
    auto q = query(database, QStringLiteral("select id, f from flags"));
    q->Execute();
    qint32 error = 0;
    qint32 isNull = 0;
    EXPECT_EQ(q->GetFieldFlagValue(QStringLiteral("f"), isNull, error), QStringLiteral("N"));
    EXPECT_EQ(isNull, 1);
    // Each pair is a value written and the flag read back: Y for yes, Y, 1 and the byte 0x01; N
    // for N, the empty text, 0 and x.
    const struct {
        const char* value;
        const char* stored;
    } cases[] = { { "yes", "Y" }, { "N", "N" }, { "Y", "Y" }, { "1", "Y" }, { "\x01", "Y" }, { "", "N" },
        { "0", "N" }, { "x", "N" } };
    for (const auto& c : cases) {
        // Each write carries a null flag of 0, so isNull reads 0 after every case and error never
        // moves from 0.
        q->SetFieldFlagValue(QStringLiteral("F"), QString::fromLatin1(c.value), 0, error);
        EXPECT_EQ(q->GetFieldFlagValue(QStringLiteral("F"), isNull, error), QString::fromLatin1(c.stored))
            << c.value;
        EXPECT_EQ(isNull, 0);
    }
    EXPECT_EQ(error, 0);
}

TEST_P(QueryAutoTest, RecordStrings)
{
    auto database = makeDatabase();
    auto q = query(database);
    qint32 error = 0;
    // A closed query gives only a field count of 0 and its separator.
    EXPECT_EQ(q->GetRecordString(error, 0), QStringLiteral("0\x01")); // a closed query
    ASSERT_TRUE(db->direct().execute(QStringLiteral("UPDATE items SET name = NULL WHERE id = 2")));
    q->SetExpression(QStringLiteral("select id, name from items where id = 2"));
    q->Execute();
    // After the field count, each field adds its name, a mark (1 with data, 0 for null) and a
    // value: ID gives 1 and 2, while the null NAME gives mark 0 and value 0.
    EXPECT_EQ(q->GetRecordString(error, 0),
        QStringLiteral("2\x01ID\x01"
                       "1\x01"
                       "2\x01NAME\x01"
                       "0\x01"
                       "0\x01"));
    q->SetExpression(QStringLiteral("select id, '' as e from items where id = 1"));
    q->Execute();
    // An empty text is the byte 0x02 (PostgreSQL keeps '' as a text; SQLite as well).
    EXPECT_EQ(q->GetRecordString(error, 0),
        QStringLiteral("2\x01ID\x01"
                       "1\x01"
                       "1\x01"
                       "E\x01"
                       "1\x01\x02\x01"));
    // Without a connection the open query still gives its record.
    database->Disconnect();
    // The record comes from the row already fetched, so the field count 2 survives Disconnect and
    // error stays 0.
    EXPECT_EQ(q->GetRecordString(error, 0).left(2), QStringLiteral("2\x01"));
    EXPECT_EQ(error, 0);
}

TEST_P(QueryAutoTest, TheSpQuantityFieldIsWrittenToTheDebugLog)
{
    ASSERT_TRUE(db->direct().execute(
        QStringLiteral("CREATE TABLE sp (spquantity double precision, other double precision)")));
    ASSERT_TRUE(db->direct().execute(QStringLiteral("INSERT INTO sp VALUES (2.5, 3.5)")));
    auto database = makeDatabase();
    auto q = query(database, QStringLiteral("select spquantity, other from sp"));
    q->Execute();
    qint32 isNull = 0;
    qint32 error = 0;
    EXPECT_EQ(q->GetFieldDoubleValue(QStringLiteral("spquantity"), isNull, error), 2.5);
    EXPECT_EQ(q->GetFieldDoubleValue(QStringLiteral("OTHER"), isNull, error), 3.5);
    // Only the spquantity read leaves a debug entry, carrying its value as text; the OTHER read
    // leaves none.
    const QStringList debug = lines(QStringLiteral("debugLog")).filter(QStringLiteral(":debug("));
    ASSERT_EQ(debug.size(), 1);
    EXPECT_TRUE(debug[0].endsWith(QStringLiteral(".DQueryAuto:debug(\"2.5\")")));
}

TEST_P(QueryAutoTest, NotConnectedAnswers)
{
    auto database = makeDatabase();
    auto q = query(database, QStringLiteral("select id from items"));
    q->Execute();
    database->Disconnect();
    qint32 error = 0;
    qint32 isNull = 0;
    // After Disconnect the field calls answer the failure values (0, isNull 1, an empty text), yet
    // error stays 0 and the error list stays empty; the whole series leaves a single status-log
    // error.
    EXPECT_EQ(q->SetFieldIntValue(QStringLiteral("ID"), 1, 0, error), 0);
    EXPECT_EQ(q->GetFieldIntValue(QStringLiteral("ID"), isNull, error), 0);
    EXPECT_EQ(isNull, 1);
    EXPECT_EQ(q->IsFieldNull(QStringLiteral("ID")), 1);
    EXPECT_EQ(q->GetFieldStringValue2(QStringLiteral("ID"), isNull, error), QString());
    EXPECT_EQ(error, 0);
    EXPECT_EQ(database->ErrorCount(), 0);
    EXPECT_EQ(lines(QStringLiteral("statusLog"))
                  .filter(QStringLiteral(":error(\"Query is not connected\")"))
                  .size(),
        1);
}

TEST_P(QueryAutoTest, IteratorMoves)
{
    auto database = makeDatabase();
    auto q = query(database, QStringLiteral("select id from items where id > 99"));
    q->Execute();
    auto it = iterator(q);
    qint32 error = 0;
    // On an empty result Start answers 0 with error 2 and leaves the iterator at BOF but not at
    // EOF.
    EXPECT_EQ(it->Start(error), 0);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(it->IsBof(error), 1);
    EXPECT_EQ(it->IsEof(error), 0);
    EXPECT_EQ(it->IsEmpty(error), 0); // 0: no rows
    error = 0;
    EXPECT_EQ(it->End(error), 0);
    EXPECT_EQ(it->IsEof(error), 0);

    q->SetExpression(QStringLiteral("select id from items order by id"));
    // The iterator made before this Execute sees the new rows without being created again.
    q->Execute();
    error = 7;
    EXPECT_EQ(it->Start(error), 1);
    EXPECT_EQ(error, 7); // a successful move writes nothing
    EXPECT_EQ(it->IsEmpty(error), 1); // 1: the result has rows
    error = 0;
    // From the first row, Previous fails with error 2 and reports BOF; the position stays put, so
    // the Next below reaches the second row, id 2.
    EXPECT_EQ(it->Previous(error), 0);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(it->IsBof(error), 1);
    error = 0;
    it->Next(error); // to the second row, from the first
    qint32 isNull = 0;
    EXPECT_EQ(it->GetFieldIntValue(QStringLiteral("ID"), isNull, error), 2);
    it->End(error);
    // Past the last row, Next answers 0 with error 2 and reports EOF, while the field still reads
    // the last id, 3.
    EXPECT_EQ(it->Next(error), 0);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(it->IsEof(error), 1);
    EXPECT_EQ(it->GetFieldIntValue(QStringLiteral("ID"), isNull, error), 3); // still the last row

    // Two iterators share the query's cursor but keep their own positions.
    auto other = iterator(q);
    // After it's Start, other's End follows; through it the field then reads id 3, the row End
    // reached, and IsBof answers 0.
    it->Start(error);
    other->End(error);
    EXPECT_EQ(it->GetFieldIntValue(QStringLiteral("ID"), isNull, error), 3);
    EXPECT_EQ(it->IsBof(error), 0);
}

TEST_P(QueryAutoTest, IteratorWithoutConnectionOrWithoutAnOpenQuery)
{
    auto database = makeDatabase();
    auto closed = query(database, QStringLiteral("select id from items"));
    // On a query that is not yet open, CreateIterator still hands out an iterator but adds one
    // entry, and that iterator answers as not valid.
    auto early = iterator(closed); // the dataset is not open
    EXPECT_EQ(database->ErrorCount(), 1);
    qint32 error = 0;
    EXPECT_EQ(early->IsValid(error), 0);

    auto q = query(database, QStringLiteral("select id from items"));
    q->Execute();
    auto it = iterator(q);
    database->Disconnect();
    // error is preset to 5: after Disconnect, Start answers 0 and leaves error as it was, unlike
    // the error 2 of a move past either end.
    error = 5;
    EXPECT_EQ(it->Start(error), 0);
    EXPECT_EQ(error, 5);
    EXPECT_EQ(it->IsValid(error), 0);
    EXPECT_EQ(it->IsBof(error), 1);
}

TEST_P(QueryAutoTest, ReleasingInTheWrongOrderIsSafe)
{
    // The live count is taken before the block; the same count afterwards shows that every object
    // made inside is gone, whatever the order of release.
    const int live = dispatch::AutoObject::liveCount();
    {
        auto database = makeDatabase();
        auto q = query(database, QStringLiteral("select id from items"));
        q->Execute();
        auto it = iterator(q);
        auto second = iterator(q);
        // Both iterators belong to one query, so the database lists only that query.
        EXPECT_EQ(database->GetQueries().size(), 1);
        // Once the database reference is gone, the query answers as not connected and Execute and
        // the iterator's Start answer 0.
        database.reset(); // the database goes first
        qint32 error = 0;
        EXPECT_EQ(q->IsConnected(), 0);
        EXPECT_EQ(q->Execute(), 0);
        EXPECT_EQ(it->Start(error), 0);
        // Destroying the query before its iterators leaves them not connected, and their own
        // Destroy calls still end them.
        q->Destroy(); // the query goes before its iterators
        EXPECT_EQ(it->IsConnected(), 0);
        it->Destroy();
        second->Destroy();
        q->Destroy(); // a second Destroy changes nothing
    }
    EXPECT_EQ(dispatch::AutoObject::liveCount(), live);
}

TEST_P(QueryAutoTest, DestroyLeavesTheDatabasesList)
{
    auto database = makeDatabase();
    // The count is taken after the database is made, so only the query and its iterators are
    // measured.
    const int live = dispatch::AutoObject::liveCount();
    {
        auto q = query(database, QStringLiteral("select id from items"));
        auto a = iterator(q);
        auto b = iterator(q);
        a->Destroy();
        b->Destroy();
        q->Destroy();
        // Destroy removes the query from the database's list at once, before the client reference
        // in q goes at the end of the block.
        EXPECT_TRUE(database->GetQueries().isEmpty());
        EXPECT_EQ(q->IsOpen(), 0); // no platform query any more
    }
    EXPECT_EQ(dispatch::AutoObject::liveCount(), live);
}

// An iterator asked of a query after its Destroy is nobody's but its own and its client's: its Destroy
// and the client's release end it, once.
TEST_P(QueryAutoTest, AnIteratorOfADestroyedQueryEndsWithItsOwnDestroy)
{
    auto database = makeDatabase();
    auto q = query(database, QStringLiteral("select id from items"));
    q->Destroy();
    {
        auto late = iterator(q);
        EXPECT_EQ(late->refCount(), 2); // its own until Destroy, and the client's
        // Destroy drops the iterator's own reference and leaves the client's, which the end of the
        // block releases.
        late->Destroy();
        EXPECT_EQ(late->refCount(), 1);
    }
}

INSTANTIATE_ON_BACKENDS(QueryAutoTest);

} // namespace
