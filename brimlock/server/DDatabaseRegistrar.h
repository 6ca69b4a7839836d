#pragma once
// DDatabaseRegistrar: the server's registration script. Below the server's version key it keeps
//   \Database Errors                 (no values)
//   \Database Errors\BDE             engine codes meaning a lost connection (always written)
//   \Database Errors\Native          native numbers meaning a lost connection (always written)
//   \Connection Parameters           defaults of every CreateNew connection (written when missing,
//                                    so a value changed on site stays)
//   \Shared Connection              the shared connection's login (written when missing)
// Constructing it runs the whole registration (DRegistrar.h). StartServerRegistrar records a command
// line and runs the registrar on it; the library's start does not run it, an installation does.

#include "brimlock/DRegistrar.h"

class DDatabaseRegistrar : public DRegistrar {
public:
    explicit DDatabaseRegistrar(const QString& commandLine);
    void BuildRegistrationScript() override;
};

void StartServerRegistrar(const QString& commandLine);
void RunServerRegistrar();
