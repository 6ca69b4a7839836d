#pragma once
// f_get_app_info: looks up this workstation's configuration record (node, department, the
// application record of type g_app_type) through dtb_get_app_info on sqlca and hands back the
// version registered there.
//
// The node name is trimmed, upper-cased and cut to 16 characters; the IP address is trimmed, and
// "", null and "0.0.0.0" become "0". The rows are the application records of type g_app_type of
// the node of this name or, when no node has the name, of the nodes of this address: a node
// without such a record gives none, so "found" always means that this node's application record
// was found. Of several rows the first whose nodename equals the node name
// is read, row 1 when none does; the name is compared in code, so any character in it (a quote
// as in O'BRIEN-PC) only takes part in the comparison.
// Answers 1 when a row was read: version := its application_version_number ("" for null),
// g_node_key and g_application_key := its keys (0 for null), g_department_key := its department
// key when above 0, g_department_name := its trimmed department name when not "". Answers 0 when
// no row came back or the retrieval failed (version "", no global written), or the failure code of
// binding the data store to sqlca. Reports nothing.

#include "platform/core/Nullable.h"

#include <QString>

int f_get_app_info(
    const rt::Nullable<QString>& nodeName, const rt::Nullable<QString>& ipAddress, QString& version);
