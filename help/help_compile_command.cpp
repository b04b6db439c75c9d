// The help statement's compile sub-command.
#include "data/messages.h"
#include "foundation/mode_refusal.h"
#include "foundation/product_record.h"
#include "foundation/pstring.h"
#include "help/help_compiler.h"
#include "script/args.h"

namespace {

// The highest product mode (low byte of the mode word) in which help
// cannot be compiled: runtime modes.
constexpr int LAST_RUNTIME_MODE = 2;

}  // namespace

int help_compile_command(const uint8_t **cursor) {
  if (product_mode() <= LAST_RUNTIME_MODE) {
    // A loaded runtime descriptor clears the whole mode word, for which
    // the refusal routine posts nothing: the refusal still names the mode.
    if (report_unavailable_in_mode(ERR_HELP_COMPILE_MODE)) {
      report_unavailable_as(ERR_HELP_COMPILE_MODE, product_record.mode_word);
    }
    return 0;
  }
  LenString source[PSTR_MAX_LEN + 2], output[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, source) || !arg_as_string(cursor, output)) return 0;
  char source_text[PSTR_MAX_LEN + 2], output_text[PSTR_MAX_LEN + 2];
  return help_compile(pstr_to_c(source, source_text), pstr_to_c(output, output_text)) == 0;
}
