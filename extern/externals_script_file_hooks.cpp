/*
 * Sets the two pointers through which script files reach the loader.
 */
#include "docfile/script_file_hooks.h"
#include "extern/externals.h"

void externals_install_script_file_hooks() {
  script_file_hooks.load_external = load_external;
  script_file_hooks.unload_external = unload_external;
}
