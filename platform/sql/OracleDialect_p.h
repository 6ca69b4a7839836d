#pragma once
// The Oracle texts the system fixes, rendered exactly as the original issued them. No backend runs
// this dialect: it documents those texts and lets tests compare them character by character.

#include "platform/sql/Dialect.h"

namespace sql {

class OracleDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("Oracle"); }
    Rendered nextValue(const QString& sequence) const override;
    Rendered sessionZone() const override;
    Rendered setSessionZone(const QString& zone) const override;
    Rendered plain(const QString& text) const override;
    QString serverDate() const override;

    // "SELECT next" + name + "key.NextVal FROM DUAL" (the key function of the utilities).
    QString keyStatement(const QString& name) const;
    // "SELECT " + sequence + ".NextVal FROM DUAL" (keys of a sequence the application names).
    QString sequenceStatement(const QString& sequence) const;
    // "select next" + table + "key.nextval from dual" (the data engine's key of a table):
    // ERRORLOG uses nextERRLOGkey, USERS nextUSERkey, and DSCRPLOG has no sequence (empty text).
    QString tableKeyStatement(const QString& table) const;
    // "ALTER SESSION SET TIME_ZONE = '<zone>'"; the transaction class's own spelling is lower case.
    QString alterSessionTimeZone(const QString& zone, bool lowerCase = false) const;
};

} // namespace sql
