/*
 * Constant initialisers put these defaults in place before any constructor runs.
 */
#include "foundation/startup_globals.h"

StartupGlobals startup_globals = {nullptr, nullptr, nullptr, nullptr, 0, 1};
