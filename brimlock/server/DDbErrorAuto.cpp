#include "brimlock/server/DDbErrorAuto.h"

#include "brimlock/server/DDatabaseAuto.h"

#include "platform/dispatch/Exception.h"

void DDbErrorAuto::setText(DDatabaseAuto* owner, const QString& text, const QString& statement)
{
    database = owner;
    sql = statement;
    message = text;
    if (message.endsWith(u'\n'))
        message.chop(1);
    alreadyDisconnected = false;
    disconnected = false;
}

void DDbErrorAuto::Set(DDatabaseAuto* owner, const dbengine::DBError& entry, const QString& statement)
{
    setText(owner, entry.message, statement);
    category = entry.category();
    errorCode = entry.errorCode;
    nativeError = entry.nativeError;
    subCode = entry.subCode();
}

void DDbErrorAuto::Set(DDatabaseAuto* owner, const std::exception& error, const QString& statement)
{
    const auto* ours = dynamic_cast<const dispatch::Exception*>(&error);
    setText(owner, ours ? ours->message() : QString::fromUtf8(error.what()), statement);
    category = errorCode = nativeError = subCode = 0;
}

void DDbErrorAuto::Destroy()
{
    if (database)
        database->RemoveError(this);
}
