#pragma once
// The SQLite rendering: a sequence is a row of the key table seq_keys, incremented in one
// statement and keyed by the lower-cased name; the session zone is kept by the layer (the
// embedded database has no session zone); SYSDATE is the layer's sysdate(); placeholders are "?".

#include "platform/sql/Dialect.h"

namespace sql {

class SqliteDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("SQLite"); }
    Rendered nextValue(const QString& sequence) const override;
    Rendered sessionZone() const override;
    Rendered setSessionZone(const QString& zone) const override;
    Rendered plain(const QString& text) const override;
    QString serverDate() const override;
};

} // namespace sql
