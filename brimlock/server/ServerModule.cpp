/*
 * Hands out one process-wide module, made on the first call.
 */
#include "brimlock/server/ServerModule.h"

dispatch::Module& ServerModule()
{
    static dispatch::Module module;
    return module;
}
