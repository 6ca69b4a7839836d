#pragma once
// f_set_timezone_with_oracletzname: sets the session time zone of sqlca to a zone that the caller
// names, through "ALTER SESSION SET TIME_ZONE = '<name>'". Answers 1 when set (logged at level
// "2"), -1 when the database refused (logged at level "system" with its code and text).
//
// The name must be a region name ("US/Eastern", "America/Argentina/Buenos_Aires", "UTC") or an
// offset "+hh:mm"/"-hh:mm": the database layer checks it before it enters the statement, and any
// other text runs no statement and fails like a refused one (code 1882), so a quote in the name
// can never change the statement. Valid names reach the database unchanged.
//
// What the session zone is on each database: on PostgreSQL the session's TimeZone setting (SET
// TIME ZONE), which the database layer keeps across a rollback as the session setting it is; on
// SQLite, which has no server session, the layer keeps the zone per connection (checked against the
// zone database) and answers it as the session zone; it changes no stored or computed value there.

#include <QString>

int f_set_timezone_with_oracletzname(const QString& name);
