#pragma once
// Directory logins: UniStdValidateUser asks the site's directory service whether a login id and
// password name a valid network account. The directory service itself is the site's: the
// application installs an adapter (setDirectoryService); without one every directory login is
// refused.
//
// Result codes, and what the login windows make of them:
//   kDirectoryAccepted (1)        the account is valid: the only code that lets a user in;
//   kDirectoryBadCredentials (6)  "Incorrect username and password.";
//   every other code              "Invalid login attempt." (8, 10 to 13 are the adapter's own
//                                 reasons; kDirectoryUnavailable when no adapter answers).
// It fails closed: an empty login id or password is refused before any adapter is asked (a
// directory may take an empty password as an anonymous bind), and an adapter that throws counts
// as unavailable. The password never reaches a log here. Nothing here throws.

#include <QString>

#include <memory>

namespace pwlib {

inline constexpr int kDirectoryAccepted = 1;
inline constexpr int kDirectoryBadCredentials = 6;
inline constexpr int kDirectoryUnavailable = 13;

struct DirectoryRequest {
    // The three texts the application keeps for its directory (for example domain, server and
    // application name); their meaning is the adapter's.
    QString first, second, third;
    QString loginId;
    QString password;
};

class DirectoryService {
public:
    virtual ~DirectoryService() = default;
    // One of the result codes above.
    virtual int validate(const DirectoryRequest& request) = 0;
};

// Installs (or with nullptr removes) the adapter for the whole process.
void setDirectoryService(std::shared_ptr<DirectoryService> service);

int UniStdValidateUser(const QString& first, const QString& second, const QString& third,
    const QString& loginId, const QString& password);

} // namespace pwlib
