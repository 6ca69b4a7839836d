#pragma once
// The PostgreSQL rendering: sequences through nextval() with the lower-cased name bound as a
// value (so "nextErrLogkey" and "nextERRLOGkey" reach one sequence), the session zone through
// SET TIME ZONE (an offset as an INTERVAL: a bare '-05:00' would be read as a POSIX zone with the
// sign inverted), SYSDATE as the schema's sysdate(), placeholders as $1, $2, ...

#include "platform/sql/Dialect.h"

namespace sql {

class PostgresDialect : public Dialect {
public:
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    Rendered nextValue(const QString& sequence) const override;
    Rendered sessionZone() const override;
    Rendered setSessionZone(const QString& zone) const override;
    Rendered plain(const QString& text) const override;
    QString serverDate() const override;
};

} // namespace sql
