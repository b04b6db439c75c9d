/*
 * Points the model's hook table at the functions that load, unload, describe and call externals.
 */
#include "extern/extern_hooks_install.h"

#include "extern/external_call.h"
#include "extern/external_functions.h"
#include "extern/externals.h"
#include "sheet/extern_hooks.h"

void extern_install_hooks() {
  extern_hooks = {
      .load = load_external,
      .unload = unload_external,
      .function_flags = external_function_flags,
      .call = ext_call_function,
  };
}
