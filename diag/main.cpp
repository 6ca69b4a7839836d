/*
 * Parses the program's command-line options, then runs OwlMain unless parsing has already ended
 * the program.
 */
#include "diag/tolvex.h"

#include "platform/os/ProgramOptions.h"

int main(int argc, char** argv)
{
    os::ProgramOptions options(QStringLiteral("diag"), QStringLiteral("[options]"),
        QStringLiteral("The bus diagnostic program: finds the nodes on a cabinet bus, runs test scripts and\n"
                       "single commands, and monitors node registers. COM ports map to serial devices in\n"
                       "the registry store named by QUORVANTA_REGISTRY."));
    options.addOption(
        { QStringLiteral("verbose"), QStringLiteral("Write the bus library's detail log too.") });
    // A status of zero or more ends the program with that status; only a negative one goes on to
    // OwlMain.
    if (const int status = options.parse(argc, argv); status >= 0)
        return status;
    return OwlMain(argc, argv);
}
