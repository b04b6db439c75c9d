#include "script/script_resolve.h"

// No script is loaded in this build, so no procedure is found.
int script_resolve_external(const LenString *, LenString *, ScriptObject **script, int *count) {
  *script = nullptr;
  *count = 0;
  return 0;
}
