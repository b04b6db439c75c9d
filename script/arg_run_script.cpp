// A script named or written in a command's arguments, loaded into the
// slot of the object that holds it (a control, a window, a menu item).
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "script/args.h"
#include "script/debugger.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_settings_word.h"
#include "script/script_use.h"

namespace {

// Where the script comes from, by the source byte.
enum ScriptSource {
  SOURCE_TEXT = 0,        // a text argument holds the source
  SOURCE_FILE = 1,        // a text argument names a script file
  SOURCE_LIST_FIRST = 2,  // 2..5: the texts of a list argument
  SOURCE_LIST_LAST = 5,
  SOURCE_FILE_FIXED = 7,      // a file name (bit 0 set)
  SOURCE_LIST_NO_SOURCE = 8,  // 8, 9: a list, the source not kept
  SOURCE_LIST_NO_SOURCE_FIXED = 9,
};

constexpr uint32_t LOAD_OPTIONS = SCRIPT_LOAD_DISPOSE_FILE | SCRIPT_LOAD_LIST |
                                  SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE |
                                  SCRIPT_LOAD_CLOSE_UNHELD;  // 0x859

bool is_list_source(int source) {
  return (source >= SOURCE_LIST_FIRST && source <= SOURCE_LIST_LAST) ||
         source == SOURCE_LIST_NO_SOURCE || source == SOURCE_LIST_NO_SOURCE_FIXED;
}

uint32_t load_options(int source) {
  uint32_t options = LOAD_OPTIONS;
  if (script_settings_word & SCRIPT_SETTINGS_TEMP_OFF_LIST) options &= ~SCRIPT_LOAD_LIST;
  const bool full = product_mode() > 2;
  const bool debuggable = vm_script != nullptr && (vm_script->header_flags & SCRIPT_HDR_DEBUGGABLE);
  if (full && (source & 2) && debuggable && debugger_watches_scripts()) {
    options |= SCRIPT_LOAD_DEBUG;
  }
  if (full && (source == 4 || source == 5)) options |= SCRIPT_LOAD_DEBUG;
  if (source == SOURCE_LIST_NO_SOURCE || source == SOURCE_LIST_NO_SOURCE_FIXED) {
    options |= SCRIPT_LOAD_NO_SOURCE;
  }
  return options;
}

}  // namespace

int arg_run_script(const uint8_t **cursor, ScriptObject **slot) {
  const int source = arg_raw_byte(cursor);
  LenString name[PSTR_MAX_LEN + 2];
  bool has_name = false;
  char *text = nullptr;
  char text_buffer[PSTR_MAX_LEN + 2];
  if (source == SOURCE_TEXT) {
    LenString written[PSTR_MAX_LEN + 2];
    if (!arg_as_string(cursor, written)) return 0;
    text = pstr_to_c_buf(written, text_buffer);
  } else if (source == SOURCE_FILE || source == SOURCE_FILE_FIXED) {
    if (!arg_as_string(cursor, name)) return 0;
    has_name = true;
  } else if (is_list_source(source)) {
    long length;
    if (!arg_join_texts(cursor, &text, &length, 2)) return 0;
  }

  int ok;
  if (has_name || text == nullptr || text[0] != 0) {
    const int fixed = source == SOURCE_FILE ? 0 : source & 1;
    ok = script_load_into_slot(has_name ? name : nullptr, load_options(source), text, nullptr, slot,
                               SCRIPT_VERSION_CURRENT, fixed);
  } else {
    script_release(slot);
    ok = 1;
  }
  if (is_list_source(source)) mem_free_and_null(&text);
  return ok;
}
