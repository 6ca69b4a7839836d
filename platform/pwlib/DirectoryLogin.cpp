/*
 * Keeps one process-wide adapter in a function-local slot and checks each login before asking it,
 * turning a missing adapter or a thrown exception into kDirectoryUnavailable.
 */
#include "platform/pwlib/DirectoryLogin.h"

#include <exception>

namespace pwlib {

namespace {

std::shared_ptr<DirectoryService>& installed()
{
    static std::shared_ptr<DirectoryService> service;
    return service;
}

} // namespace

void setDirectoryService(std::shared_ptr<DirectoryService> service)
{
    installed() = std::move(service);
}

int UniStdValidateUser(const QString& first, const QString& second, const QString& third,
    const QString& loginId, const QString& password)
{
    if (loginId.trimmed().isEmpty() || password.isEmpty())
        return kDirectoryBadCredentials;
    // The local copy keeps the adapter alive for the call even if the slot is reset after it.
    const std::shared_ptr<DirectoryService> service = installed();
    if (!service)
        return kDirectoryUnavailable;
    try {
        return service->validate(DirectoryRequest { first, second, third, loginId, password });
    } catch (...) {
        return kDirectoryUnavailable;
    }
}

} // namespace pwlib
