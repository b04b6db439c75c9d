/*
 * Defines the shared hook table, whose entry stays null until installed.
 */
#include "docfile/object_read_hooks.h"

ObjectReadHooks object_read_hooks = {nullptr};
