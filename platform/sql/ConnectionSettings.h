#pragma once
// A database profile's six settings, named as the profile's keys (section "database" of an INI file,
// the registry section "database"): what a program reads from one source, decides between sources and
// hands to a transaction object in one piece (Transaction::setConnection).

#include <QString>

namespace sql {

struct ConnectionSettings {
    QString dbms, database, servername, dbparm, logid, logpassword;
};

} // namespace sql
