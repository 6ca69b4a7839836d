#pragma once
// Version information of the running program: the stand-in for the version resource block
// "\StringFileInfo\040904e4\" that the original read from its own executable. The values come from
// the build (CMake constants); a program whose product name or version differs from the suite's
// (the diagnostic program) registers its own once at start.

#include <QString>

namespace os {

struct VersionInfo {
    QString productName;
    QString productVersion;
    QString companyName;
    QString fileVersion;
    QString legalCopyright;
    QString buildDate; // "Mmm dd yyyy", as the compiler writes it
    QString buildTime; // "hh:mm:ss"
};

// The suite's values from the build.
VersionInfo BuildVersionInfo();

// Replaces the answer of CurrentVersionInfo for this process.
void RegisterVersionInfo(const VersionInfo& info);

// The registered values, else the build's. Answers false (and leaves out untouched) only when the
// registered record has no product name, the state the original's "no version block" matches.
bool CurrentVersionInfo(VersionInfo& out);

// Absolute path of the running executable ("" when the system does not tell).
QString ExecutablePath();

} // namespace os
