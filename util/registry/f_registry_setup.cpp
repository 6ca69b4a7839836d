/*
 * Runs one RegistrySetup and answers its result.
 */
#include "util/registry/f_registry_setup.h"

#include "util/registry/RegistrySetup.h"

qint16 f_registry_setup()
{
    RegistrySetup setup;
    return setup.run();
}
