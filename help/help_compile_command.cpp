// The help statement's compile sub-command.
#include "data/messages.h"
#include "foundation/mode_refusal.h"
#include "foundation/pstring.h"
#include "help/help_compiler.h"
#include "script/args.h"

// The mode is checked before any argument is read, so a refusal leaves the cursor unmoved.
// help_compile returns 0 on success, which the comparison turns into this function's 1.
int help_compile_command(const uint8_t **cursor) {
  if (!report_unavailable_in_runtime(ERR_HELP_COMPILE_MODE)) return 0;
  LenString source[PSTR_MAX_LEN + 2], output[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, source) || !arg_as_string(cursor, output)) return 0;
  char source_text[PSTR_MAX_LEN + 2], output_text[PSTR_MAX_LEN + 2];
  return help_compile(pstr_to_c(source, source_text), pstr_to_c(output, output_text)) == 0;
}
