#include "foundation/array_subscripts.h"

#include "formula/compile_state.h"

// Arrays come with the script language's array variables; until then no
// text may subscript a variable.
int compile_subscripts(int, int, int, int, int, uint8_t **, int) {
  set_compile_error(ERR_SUBSCRIPTS_NOT_ALLOWED);
  return compile_error;
}
