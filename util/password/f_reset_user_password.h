#pragma once
// f_reset_user_password: resets a user's password to the default reset password
// (f_get_password_defaults): the active password history row (row 1 of dtb_reset_user_password,
// the active row first) becomes inactive and a new active row holds the default in stored form,
// marked "resetpw" = "Y". For a version-8 application ("8.4" default, keepV8Columns FALSE) the
// USERS row's version-8 numbers follow: current := the default's number, previous := the old
// current when above 0 and different, else the old previous when above 0, else null. All of it
// is one transaction on sqlca.
//
// Answers 1 reset and committed; 0 when the user already holds the default as a reset password
// (nothing written); -1 when nothing was saved: the history save or the COMMIT failed (rolled
// back; a failed save is rolled back before anything else can report and commit part of it), the
// history could not be read (reported as "Error selecting from UserValidation table."; nothing
// written), or the password library could not encode the default (nothing written, logged at
// level "1").
// A failed USERS select or update is reported through f_sqlerror and does not change the answer.
// Writes no log entry of its own on success (callers log the reset).

#include <QtGlobal>

int f_reset_user_password(qint32 userKey, bool skipFacility, bool keepV8Columns);
