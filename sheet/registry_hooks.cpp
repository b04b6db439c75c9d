/*
 * Fills the global hook table with functions that ignore their arguments and return 1, so no entry
 * is null at start-up.
 */
#include "sheet/registry_hooks.h"

namespace {

int play_nothing(const LenString *, int, const LenString *) { return 1; }
int make_nothing(RegistryNode *, const LenString *) { return 1; }
int play_object_nothing(RegistryNode *) { return 1; }
int set_nothing(int) { return 1; }

}  // namespace

RegistryServiceHooks registry_service_hooks = {
    .play = play_nothing,
    .make = make_nothing,
    .play_object = play_object_nothing,
    .set_number = set_nothing,
};
