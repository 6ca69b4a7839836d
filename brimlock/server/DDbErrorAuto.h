#pragma once
// DDbErrorAuto: one entry of a database object's error list (DDatabaseAuto): the engine's category,
// code, sub-code and native number for an engine error (0 for others), the message without one
// trailing line feed, the statement text the reporter passed, and whether the error arrived while
// the object was not connected or was itself the one that lost the connection.

#include "platform/dbengine/Errors.h"

#include <QString>

class DDatabaseAuto;

class DDbErrorAuto {
public:
    DDbErrorAuto() = default;

    void Set(DDatabaseAuto* database, const dbengine::DBError& entry, const QString& sql);
    void Set(DDatabaseAuto* database, const std::exception& error, const QString& sql);

    qint32 GetCategory() const { return m_category; }
    qint32 GetErrorCode() const { return m_errorCode; }
    QString GetMessage() const { return m_message; }
    qint32 GetNativeError() const { return m_nativeError; }
    qint32 GetSubCode() const { return m_subCode; }
    QString GetSql() const { return m_sql; }
    bool IsAlreadyDisconnected() const { return m_alreadyDisconnected; }
    bool IsDisconnected() const { return m_disconnected; }
    void SetAlreadyDisconnected(bool value) { m_alreadyDisconnected = value; }
    void SetDisconnected(bool value) { m_disconnected = value; }
    // Asks the database object to take the entry out of its list (and so to destroy it).
    void Destroy();

private:
    void setText(DDatabaseAuto* owner, const QString& text, const QString& statement);

    DDatabaseAuto* m_database = nullptr;
    qint32 m_category = 0;
    qint32 m_errorCode = 0;
    QString m_message;
    qint32 m_nativeError = 0;
    qint32 m_subCode = 0;
    QString m_sql;
    bool m_alreadyDisconnected = false;
    bool m_disconnected = false;
};
