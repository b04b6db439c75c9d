#include "script/tool_sets.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"

// No tool set is defined in this build.
ToolSet *namedset_current_set;

int namedset_current_kind() { return 0; }

// Sets hold no tools yet: any name is unknown to a current set.
int namedset_select_item(const LenString *name) {
  if (namedset_current_set == nullptr) {
    report_error(ERR_NO_TOOL_SET);
    return 0;
  }
  const LenString no_set_name[1] = {0};
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(ERR_NO_SUCH_TOOL), no_set_name, name);
  report_error_cstr(text, ERR_NO_SUCH_TOOL);
  return 0;
}
