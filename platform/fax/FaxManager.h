#pragma once
// The fax manager's conversation, in place of the outside fax program's DDE server: a job is a
// folder in the spool folder, which the workstation's fax sender takes up.
// - OpenChannel(application, topic): the fax manager answers only "FAXMNG32" / "TRANSMIT"
//   (letter case ignored, as DDE names are); it starts a job folder "<stamp>-<pid>-<n>.part"
//   and answers its handle (1 or more). Any other service, or a spool folder that cannot be
//   made, answers 0.
// - SetRemote("SENDFAX", command, handle): the command must be one recipient command
//   (RecipientCommand.h); it is added to the job and answers 1. Another item, a malformed
//   command or an unknown handle answer -1 and change nothing.
// - JobDocument(handle): the file the fax printer writes the job's pages to (a PDF in the job
//   folder); empty for an unknown handle.
// - CloseChannel(handle): a job with at least one recipient and its pages is complete: its
//   "recipients" file (one command a line, UTF-8) is written, flushed, and the folder is renamed
//   to "<stamp>-<pid>-<n>.job", so a sender never sees half a job; answers 1. A job without a
//   recipient or without pages sends nothing: the folder is removed and the answer is -1. An
//   unknown handle answers -1.
// Spool folder: $QUORVANTA_FAX_SPOOL, else /var/tmp/quorvanta/fax. Single GUI thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace fax {

QString SpoolDirectory();

qint32 OpenChannel(const QString& application, const QString& topic);
qint32 SetRemote(const QString& item, const QString& data, qint32 handle);
QString JobDocument(qint32 handle);
qint32 CloseChannel(qint32 handle);

// Test seam: while set, the hook sees every SetRemote first; an answer it gives is the fax
// manager's answer (the command is then not added). An empty function restores the default.
using SetRemoteHook = std::function<std::optional<qint32>(const QString& item, const QString& data)>;
void setSetRemoteHook(SetRemoteHook hook);

} // namespace fax
