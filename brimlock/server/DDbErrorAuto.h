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

    qint32 GetCategory() const { return category; }
    qint32 GetErrorCode() const { return errorCode; }
    QString GetMessage() const { return message; }
    qint32 GetNativeError() const { return nativeError; }
    qint32 GetSubCode() const { return subCode; }
    QString GetSql() const { return sql; }
    bool IsAlreadyDisconnected() const { return alreadyDisconnected; }
    bool IsDisconnected() const { return disconnected; }
    void SetAlreadyDisconnected(bool value) { alreadyDisconnected = value; }
    void SetDisconnected(bool value) { disconnected = value; }
    // Asks the database object to take the entry out of its list (and so to destroy it).
    void Destroy();

private:
    void setText(DDatabaseAuto* owner, const QString& text, const QString& statement);

    DDatabaseAuto* database = nullptr;
    qint32 category = 0;
    qint32 errorCode = 0;
    QString message;
    qint32 nativeError = 0;
    qint32 subCode = 0;
    QString sql;
    bool alreadyDisconnected = false;
    bool disconnected = false;
};
