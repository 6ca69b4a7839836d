#pragma once
// f_has_rights: does a user hold what an action needs? Up to three requirements, each met when
// the caller leaves it out (below 1):
//   an access right (access key);
//   the right of a controlled-substance schedule (schedule code: 1-6 need access keys 53-58,
//     37 needs 74, 38 needs 75; any other code has no right and is never met);
//   a customer-defined class (class key).
// A supply key above 0 takes the schedule code and the class key from the supply's row
// (dtb_rights_of_supply; a null schedule there means none; no row keeps the caller's values; a
// read that fails is reported through f_sqlerror, "Error selecting from Supply table.", and the
// answer is FALSE, as the supply may need any right).
//
// User key null or below 1: the logged-on user (g_user_key). For the logged-on user the
// requirements are looked up in the rights store g_user_access that f_user_setup filled (a user
// without a store holds nothing). For any other user only the access key counts: supply,
// schedule and class are ignored (witness checks rely on that), and the right is read from the
// database ("Error selecting user access rights." is reported through f_sqlerror when the
// select fails, which then counts as the right not held).
//
// On FALSE the message receives the name of the missing right, only when it is exactly "" on
// entry: the access key's right when an access key was asked (even if that one was met), else
// the schedule's right, else the class's name; "" when none is found. The text argument is not
// read.

#include "platform/core/Nullable.h"

#include <QString>

bool f_has_rights(const rt::Nullable<qint32>& userKey, const rt::Nullable<qint32>& supplyKey,
    const rt::Nullable<qint32>& scheduleCode, const rt::Nullable<qint32>& classKey,
    const rt::Nullable<qint32>& accessKey, const rt::Nullable<QString>& text, rt::Nullable<QString>& message);
