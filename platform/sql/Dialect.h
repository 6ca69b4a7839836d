#pragma once
// One backend's way of writing the statements whose text the system fixes, and the recogniser of
// those statements in the text the system hands over. The system writes Oracle texts: key
// sequences ("SELECT nextErrLogkey.NextVal FROM DUAL"), the session zone ("SELECT SESSIONTIMEZONE
// FROM DUAL", "ALTER SESSION SET TIME_ZONE = '<zone>'") and SYSDATE; each dialect renders them for
// its backend. Names that enter a text (sequence and zone names) are checked against a strict
// pattern first; a refused name gives an error, never a statement.

#include "platform/sql/DbCondition.h"
#include "platform/sql/StatementText.h"

#include <QString>
#include <QVariantList>

namespace sql {

class Dialect {
public:
    enum class Kind {
        Plain, // any other statement: placeholders and SYSDATE translated
        NextValue, // one row, column "nextval": the next key of a sequence
        SessionZone, // one row: the session's time zone
        SetSessionZone, // changes the session's time zone
    };

    struct Rendered {
        bool ok = false;
        Kind kind = Kind::Plain;
        QString text; // the backend's text; empty where the layer answers itself
        QVariantList values; // values the rendering binds before the caller's own
        int placeholders = 0; // placeholders of the caller's text
        QString name; // the checked sequence or zone name
        Condition refusal = Condition::BadStatement; // why it was refused
        QString error;
    };

    virtual ~Dialect() = default;
    virtual QString name() const = 0;

    // Recognises the fixed statements in a text written by the system and renders it.
    Rendered render(const QString& text) const;

    virtual Rendered nextValue(const QString& sequence) const = 0;
    virtual Rendered sessionZone() const = 0;
    virtual Rendered setSessionZone(const QString& zone) const = 0;
    virtual Rendered plain(const QString& text) const = 0;
    virtual QString serverDate() const = 0;

    // Sequence names: a letter, then letters, digits and "_", at most 30 in all (Oracle's limit).
    static bool isSequenceName(const QString& name);
    // Zone names: a region name ("US/Eastern", "America/Argentina/Buenos_Aires", "UTC") or an
    // offset "+hh:mm" / "-hh:mm".
    static bool isTimeZoneName(const QString& zone);
    static bool isZoneOffset(const QString& zone);

    static Rendered refused(Condition condition, const QString& text);

protected:
    // A fixed statement rendered for the backend: its kind, the backend's text (empty where the
    // layer answers itself) and the checked sequence or zone name.
    static Rendered accepted(Kind kind, const QString& text, const QString& name = QString());
    // Any other statement: placeholders become the backend's markers and SYSDATE its sysdate().
    static Rendered translated(const QString& text, StatementText::Markers markers);
};

} // namespace sql
