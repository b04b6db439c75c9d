// The help system's stand-ins, in one place so that later work finds them:
// the help file reader and the help windows replace them.
#include "data/messages.h"
#include "foundation/errors.h"
#include "help/help_command.h"
#include "script/args.h"
#include "shell/splash.h"

namespace {

// The help statement's sub-commands that work without help files.
enum : uint8_t { HELP_SUB_ABOUT = 10, HELP_SUB_ABOUT_PICTURE = 11 };

}  // namespace

// Help files cannot be read or shown yet: but for the about box and its
// picture the statement is refused as not available, and no help window
// has a keyword index.
int help_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  switch (arg_raw_byte(&cursor)) {
    case HELP_SUB_ABOUT:
      return show_splash(1);
    case HELP_SUB_ABOUT_PICTURE: {
      LenString path[PSTR_MAX_LEN + 2];
      if (arg_as_string(&cursor, path)) splash_load_picture(path);
      return 1;  // a picture that cannot be read leaves the box without one
    }
    default:
      report_error(ERR_NOT_AVAILABLE);
      return 0;
  }
}

void help_show_keyword(WindowRecord *, const LenString *) {}

int help_open_file(const LenString *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
