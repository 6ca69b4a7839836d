#pragma once
// f_fax_dw: prints a grid as a fax to every stored recipient of the workstation (fax section of
// the registry) through the fax manager's conversation (platform/fax).
// - Whether the job is a fax: a "driver" (the fax printer's device text) must be stored. With it,
//   the job is a fax when "whenprinting" (trimmed, lower case; empty counts as "default") is
//   "fax", or force is TRUE, or the workstation's default printer is the fax printer (device
//   texts compared without regard to letter case). Without it, "fax" fails with "A fax driver
//   must be defined via Fax Setup."; anything else is no fax (0, nothing printed).
// - "recipients" below 1 fails with "Fax recipients must be defined via Fax Setup." before the
//   conversation opens.
// - The conversation: open, one recipient command per entry of recipdata1..4 that has a phone
//   (schedule "date time" split at the first blank; a date that is not in the workstation's
//   short date format or a time that is no time sends both empty), the grid's pages printed to
//   the fax printer (the job's document), close. The fax printer is named for this job only:
//   the workstation's default printer is never switched.
// - A stored entry with a field the command cannot quote (a double quote or a control character)
//   is not sent: it is dropped with a log line, and the other recipients go on.
// - A job in which no recipient was set is a failure ("Fax recipients must be defined via Fax
//   Setup."): the grid is not printed and nothing is faxed.
// - Failures with report TRUE: a message box (title as caption) at the end, after the
//   conversation closed; the conversation failures are also logged ("system", title, title,
//   "f_fax_dw"). With report FALSE the result alone tells. A refused recipient stops the job:
//   the grid is not printed and the job is withdrawn.
// Answers 1 faxed, 0 not a fax, -1 failed.

#include <QString>

class u_dw;

qint16 f_fax_dw(u_dw* grid, bool force, bool report, const QString& title);
