#include "shell/core_init.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "formula/cmdfile.h"
#include "formula/opcode_check.h"
#include "formula/rt_modules.h"
#include "formula/value_stack.h"
#include "formula/vm_random.h"
#include "foundation/collate.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "objects/control_pickers.h"
#include "objects/object_templates.h"
#include "script/namedset.h"
#include "script/script_file.h"
#include "script/script_use.h"
#include "shell/app_shell.h"
#include "shell/cursor.h"
#include "shell/message_box.h"
#include "shell/name_list.h"
#include "shell/process_start.h"

char startup_script_name[PSTR_MAX_LEN + 1];
char application_script_name[PSTR_MAX_LEN + 1];
ScriptObject *application_script;
ScriptObject *startup_script;
int16_t start_up_running;

namespace {

// Bit of the application option word: Control+Return runs text as script.
constexpr uint16_t kRunTextAsScript = 0x2;
// Value-stack entries kept free for what the start-up scripts run.
constexpr uint32_t kValueStackReserve = 65;
// The application script is listed and held, keeps its source for the
// debugger's listing and closes its file once loaded; the start-up script
// runs as soon as it is loaded.
constexpr uint32_t kApplicationScriptLoad =
    SCRIPT_LOAD_DEBUG_SOURCE | SCRIPT_LOAD_NO_NAME_ALT | SCRIPT_LOAD_CLOSE_UNHELD |
    SCRIPT_LOAD_EDITOR | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_LIST | SCRIPT_LOAD_NO_SOURCE;
constexpr uint32_t kStartupScriptLoad = SCRIPT_LOAD_DEBUG_SOURCE | SCRIPT_LOAD_CLOSE_UNHELD |
                                        SCRIPT_LOAD_RUN_NOW | SCRIPT_LOAD_NO_SOURCE |
                                        SCRIPT_LOAD_TAKE_USE;

struct NameListSlot {
  LenString **entries;
  int capacity;
  int message;
  int duplicate;
};

// In start-up order. Only the pictures get blocks of their own: command 38
// replaces them one at a time.
const NameListSlot kNameLists[] = {
    {date_month_names, DATE_MONTH_LIST_LEN, MSG_MONTH_NAMES, 0},
    {date_month_abbrevs, DATE_MONTH_LIST_LEN, MSG_MONTH_ABBREVS, 0},
    {date_weekday_names, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_NAMES, 0},
    {date_weekday_abbrevs, DATE_WEEKDAY_LIST_LEN, MSG_WEEKDAY_ABBREVS, 0},
    {core_series_names, CORE_SERIES_NAME_COUNT, MSG_SERIES_NAMES, 0},
    {date_picture_tokens, DATE_PICTURE_TOKEN_COUNT, MSG_DATE_PICTURE_TOKENS, 0},
    {date_ampm_texts, DATE_AMPM_COUNT, MSG_AMPM_TEXTS, 0},
    {core_colour_names, CORE_COLOUR_NAME_COUNT, MSG_COLOUR_NAMES, 0},
    {intl.pictures, INTL_PICTURE_SLOTS, MSG_DATE_TIME_PICTURES, 1},
};

void free_name_lists(size_t count) {
  for (size_t i = 0; i < count; i++) {
    const NameListSlot &l = kNameLists[i];
    free_name_list(l.entries, l.capacity, l.duplicate);
  }
}

// A list that cannot be had frees those loaded before it.
int load_name_lists() {
  for (size_t i = 0; i < std::size(kNameLists); i++) {
    const NameListSlot &l = kNameLists[i];
    if (!load_name_list(l.entries, l.capacity, l.message, l.duplicate)) {
      free_name_lists(i);
      return 0;
    }
  }
  return 1;
}

// The script files start-up loads; a product variant has a start-up
// script of its own and lets Control+Return run text as script.
void choose_scripts() {
  msg_copy_cstr(MSG_STARTUP_SCRIPT + app_product_variant, startup_script_name);
  if (product_mode() == 0 && runtime_descriptor.startup_script != nullptr)
    std::strcpy(startup_script_name, runtime_value(runtime_descriptor.startup_script));
  msg_copy_cstr(MSG_APPLICATION_SCRIPT, application_script_name);
  if (app_product_variant != 0) {
    app_option_word |= kRunTextAsScript;
  } else {
    app_option_word &= static_cast<uint16_t>(~kRunTextAsScript);
  }
}

// An error that ended start-up before anything could show it goes to a
// box, without the busy cursor coming up around it.
void show_start_up_error() {
  if (opcode_class_table == nullptr || pending_error.pending_code == 0 ||
      pending_error.shown_count == pending_error.error_count)
    return;
  const int16_t saved = busy_cursor_suppressed;
  busy_cursor_suppressed = 1;
  char text[PSTR_MAX_LEN + 1];
  win_message_box(pstr_to_c_buf(pending_error.text, text), nullptr, MSGBOX_ERROR);
  busy_cursor_suppressed = saved;
}

// The script file `name` in the directory of the commands file, so that
// the scripts installed beside it are found wherever it is; a bare name
// when the commands file has no directory. 0 with error 4306 when the
// path does not fit a name.
int beside_commands(const LenString *commands_path, const char *name, LenString *out) {
  const unsigned char *text = commands_path + 1;
  int directory = commands_path[0];
  while (directory > 0 && text[directory - 1] != '/') directory--;
  const size_t length = std::strlen(name);
  if (directory + length > PSTR_MAX_LEN) {
    report_error(ERR_FILE_NAME_TOO_LONG);
    return 0;
  }
  std::memcpy(out + 1, text, directory);
  std::memcpy(out + 1 + directory, name, length);
  out[0] = static_cast<unsigned char>(directory + length);
  out[out[0] + 1] = 0;
  return 1;
}

ScriptObject *load_script_file(const LenString *commands_path, const char *name, uint32_t options) {
  LenString path[PSTR_MAX_LEN + 2];
  if (!beside_commands(commands_path, name, path)) return nullptr;
  return script_load(path, options, nullptr, nullptr, nullptr, SCRIPT_VERSION_CURRENT, 1, nullptr);
}

// A runtime's start-up script is found as its descriptor names it, by the
// file search (its directory variable's directory and the open bundles
// included); the product's lies beside the commands file.
ScriptObject *load_start_up_script(const LenString *commands_path) {
  const LenString *runtime = runtime_descriptor.startup_script;
  if (product_mode() == 0 && runtime != nullptr)
    return script_load(runtime, kStartupScriptLoad, nullptr, nullptr, nullptr,
                       SCRIPT_VERSION_CURRENT, 1, nullptr);
  return load_script_file(commands_path, startup_script_name, kStartupScriptLoad);
}

// What runs the project's scripts: the application script stays loaded
// (listed, one use held here); the start-up script runs at once.
int load_start_up_scripts(const LenString *commands_path) {
  if (!vstack_reserve(kValueStackReserve)) return 0;
  application_script =
      load_script_file(commands_path, application_script_name, kApplicationScriptLoad);
  if (application_script == nullptr) return 0;
  startup_script = load_start_up_script(commands_path);
  return startup_script != nullptr && pending_error.pending_code == 0;
}

// The required modules, then those of the module directory.
int load_real_time_modules() {
  const LenString empty[1] = {0};
  return rt_modules_load(empty) && rt_modules_load(msg_lookup(MSG_RT_MODULE_DIRECTORY));
}

int core_init_steps(const LenString *commands_path) {
  if (!load_commands_file(commands_path)) return 0;
  if (!opcode_table_check()) return 0;
  vm_random_seed_now();
  if (!load_real_time_modules()) return 0;
  if (!load_name_lists()) return 0;
  init_object_templates(object_defaults_standard());
  ctl_init_palette();
  if (!namedset_init()) return 0;
  // A default definition that does not compile leaves texts in code
  // order; start-up goes on.
  collate_load(nullptr);
  // Drawing goes to the screen again (once the device has started).
  if (device_tables[DEVICE_SCREEN].set_port != nullptr) dev_select(DEVICE_SCREEN);
  // The graphics state stack's bottom entry, so that mapping has one.
  const Rect empty{0, 0, 0, 0};
  if (!gfx_push_viewport(&empty)) return 0;
  intl_load_product_strings();
  choose_scripts();
  intl_repair_separators();
  if (pending_error.pending_code == 0 && !rt_modules_check()) {
    report_flush_error();
    return 0;
  }
  start_up_running = 1;
  const int loaded = load_start_up_scripts(commands_path);
  if (!loaded) report_flush_error();
  start_up_running = 0;
  return loaded;
}

}  // namespace

int core_init(const LenString *commands_path) {
  const int result = core_init_steps(commands_path);
  if (result == 0) show_start_up_error();
  return result;
}

void core_release_scripts() {
  script_release(&startup_script);
  script_release(&application_script);
  rt_modules_unload();
}

void core_free_name_lists() { free_name_lists(std::size(kNameLists)); }
