#pragma once
// f_registry_setup: the registry set-up at every start of an application (RegistrySetup), run by
// the frame's open step before it reads any setting. Answers 1, or -1 when a new installation
// cannot rebuild its INI file; a run-time error (rt::RuntimeError) ends it and passes to the
// caller, whose open step then fails.

#include <QtGlobal>

qint16 f_registry_setup();
