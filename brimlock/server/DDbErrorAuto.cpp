/*
 * Fills and removes error-list entries. Both Set overloads go through setText, which records the
 * owner, the statement and the message and clears both disconnect flags; the overloads then copy
 * the engine numbers or zero them. Destroy hands the entry back to its owner's list.
 */
#include "brimlock/server/DDbErrorAuto.h"

#include "brimlock/server/DDatabaseAuto.h"

#include "platform/dispatch/Exception.h"

void DDbErrorAuto::setText(DDatabaseAuto* owner, const QString& text, const QString& statement)
{
    m_database = owner;
    m_sql = statement;
    m_message = text;
    // Only one line feed is removed, so a message ending in two line feeds keeps one.
    if (m_message.endsWith(u'\n'))
        m_message.chop(1);
    m_alreadyDisconnected = false;
    m_disconnected = false;
}

void DDbErrorAuto::Set(DDatabaseAuto* owner, const dbengine::DBError& entry, const QString& statement)
{
    setText(owner, entry.message, statement);
    m_category = entry.category();
    m_errorCode = entry.errorCode;
    m_nativeError = entry.nativeError;
    m_subCode = entry.subCode();
}

void DDbErrorAuto::Set(DDatabaseAuto* owner, const std::exception& error, const QString& statement)
{
    // A dispatch exception supplies its own message; any other exception supplies what() decoded
    // as UTF-8.
    const auto* ours = dynamic_cast<const dispatch::Exception*>(&error);
    setText(owner, ours ? ours->message() : QString::fromUtf8(error.what()), statement);
    m_category = m_errorCode = m_nativeError = m_subCode = 0;
}

void DDbErrorAuto::Destroy()
{
    if (m_database)
        m_database->RemoveError(this);
}
