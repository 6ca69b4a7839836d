/*
 * Runs a RegistrySetup object and returns whatever its run answers.
 */
#include "util/f_registry_setup.h"

#include "util/RegistrySetup.h"

qint16 f_registry_setup()
{
    RegistrySetup setup;
    return setup.run();
}
