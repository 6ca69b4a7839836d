#pragma once
// DDbError: one database error of a server connection's error list, read field by field from a
// DDatabase by its index; a snapshot that never talks to the server again.
// DDatabaseError: the exception that carries every error of one DDatabase at once. Building it reads
// the count and each error (one call per field, under "ClientDbMutex"), then empties the server's
// list with "DestroyErrors"; its own message is always "DDatabaseError exception".

#include "platform/dispatch/Exception.h"

#include <QObject>
#include <QString>

class DDatabase;

class DDbError : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Category READ GetCategory)
    Q_PROPERTY(int ErrorCode READ GetErrorCode)
    Q_PROPERTY(QString Message READ GetMessageA)
    Q_PROPERTY(int NativeError READ GetNativeError)
    Q_PROPERTY(int SubCode READ GetSubCode)
    Q_PROPERTY(QString Sql READ GetSql)
    Q_PROPERTY(bool IsAlreadyDisconnected READ GetAlreadyDisconnected)
    Q_PROPERTY(bool IsDisconnected READ GetDisconnected)

public:
    Q_INVOKABLE explicit DDbError(QObject* owner = nullptr);
    DDbError(DDatabase* database, qint32 index, QObject* owner = nullptr);

    void Create(DDatabase* database, qint32 index);

    qint32 GetCategory() const { return m_category; }
    qint32 GetErrorCode() const { return m_errorCode; }
    QString GetMessageA() const { return m_message; }
    qint32 GetNativeError() const { return m_nativeError; }
    qint32 GetSubCode() const { return m_subCode; }
    QString GetSql() const { return m_sql; }
    bool GetAlreadyDisconnected() const { return m_alreadyDisconnected; }
    bool GetDisconnected() const { return m_disconnected; }

    static void Register();

private:
    qint32 m_category = 0;
    qint32 m_errorCode = 0;
    QString m_message;
    qint32 m_nativeError = 0;
    qint32 m_subCode = 0;
    QString m_sql;
    bool m_alreadyDisconnected = false;
    bool m_disconnected = false;
};
