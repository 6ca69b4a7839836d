#pragma once
// DSequence: new key values from the sequence of a table. It builds one statement that selects the
// sequence's next value ("select next" + table + "key.nextval from dual"; "ERRORLOG" uses ERRLOG,
// "USERS" uses USER), runs it through its own DQuery for every value and reads the column NEXTVAL
// through a DQueryIter; the whole read runs under "ClientSequenceMutex".
//
// The table name enters the statement, so it must be a plain name: a letter, then letters, digits
// and "_", at most 30 characters. Any other name raises an error before any statement is made.
// A sequence without a database cannot read and raises an error saying so.

#include "brimlock/DDatabase.h"
#include "brimlock/DLock.h"
#include "brimlock/DQuery.h"

#include <QObject>
#include <QPointer>

class DSequence : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString TableName MEMBER m_tableName)
    Q_PROPERTY(DDatabase* Database MEMBER m_database STORED false)
    Q_PROPERTY(int CurrentValue READ GetCurrentValue STORED false)

public:
    Q_INVOKABLE explicit DSequence(QObject* owner = nullptr);
    DSequence(const QString& tableName, DDatabase* database, QObject* owner = nullptr);
    ~DSequence() override;

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& name) { m_tableName = name; }
    DDatabase* Database() const { return m_database; }
    void SetDatabase(DDatabase* database) { m_database = database; }

    void Create();
    qint32 GetNextValue();
    qint32 GetCurrentValue();

    // The statement for a table name; empty when the name is refused.
    static QString Statement(const QString& tableName);

    static void Register();

private:
    QString m_tableName;
    QPointer<DDatabase> m_database;
    qint32 m_currentValue = 0;
    QPointer<DQuery> m_query;
    bool m_hasValue = false;
    MutexHandle m_mutex;
};
