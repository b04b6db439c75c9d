#include "shell/foundation_hooks.h"

#include "extern/browser.h"
#include "extern/bundle.h"
#include "extern/url.h"
#include "formats/ole2/compound_document.h"
#include "formula/arg_fetch.h"
#include "formula/value_stack.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "graphics/arrow_hook.h"
#include "objects/arrow_head.h"
#include "script/args.h"
#include "script/namedset.h"
#include "script/script_call.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "sheet/user_hooks.h"
#include "shell/app_shell.h"
#include "shell/clock.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/expose_events.h"
#include "shell/input_sources.h"
#include "shell/message_box.h"
#include "shell/notice.h"
#include "shell/signals_child.h"
#include "shell/user_interrupt.h"
#include "shell/window_registry.h"
#include "shell/x_events.h"

namespace {

bool interrupt_pending() { return interrupt_flag != 0; }
bool poll_interrupt() { return poll_user_interrupt() != 0; }
void show_busy() { set_cursor_kind(CURSOR_BUSY); }
bool window_being_defined() { return defining_window != nullptr; }
bool script_running() { return script_call_frames != nullptr; }

ScriptObject *running_script() { return script_call_frames ? script_call_frames->script : nullptr; }

bool script_takes_error() {
  ScriptObject *script = running_script();
  return script && script->handler_offsets[SCRIPT_EVENT_ERROR] != 0 &&
         script->event_busy[SCRIPT_EVENT_ERROR] == 0;
}

void fire_script_error() {
  script_fire_event(running_script(), SCRIPT_EVENT_ERROR, nullptr, find_window(-3));
}

int browser_remote(const char *const *args) { return browser_remote_command(nullptr, 0, args); }

void file_type_name(int32_t key, LenString *name) {
  namedset_lookup(key, nullptr, nullptr, nullptr, name);
}

void lend_text_arg(const LenString *text) { vm_text_args[0] = text; }

int product_variant() { return app_product_variant; }
void set_option_word(uint16_t word) { app_option_word = word; }

int set_window_title(const LenString *title) {
  auto *copy = static_cast<char *>(mem_alloc_raw(title[0] + 1u));
  if (copy == nullptr) return 0;
  pstr_to_c_buf(title, copy);
  mem_free_and_null(&app_title_resource);
  app_title_resource = copy;
  return 1;
}

void adopt_child(int pid) { child_watch_add(pid); }

int ask_user(const char *text, int buttons) { return win_message_box(text, nullptr, buttons); }
bool busy_suppressed() { return busy_cursor_suppressed != 0; }
bool input_waiting() { return x_events_pending() != 0; }
void raise_interrupt() { interrupt_flag = 1; }

void *open_compound(const char *path) { return ole2_open(path, 0, 0); }
uint8_t *read_compound(const char *name, void *document, int32_t *size) {
  return ole2_read_stream(name, static_cast<CompoundFile *>(document), size);
}
void close_compound(void *document) { ole2_close(static_cast<CompoundFile *>(document)); }

}  // namespace

void shell_install_foundation_hooks() {
  foundation_hooks = {
      .message_box = win_message_box,
      .interrupt_pending = interrupt_pending,
      .poll_interrupt = poll_interrupt,
      .show_busy = show_busy,
      .window_being_defined = window_being_defined,
      .script_running = script_running,
      .script_takes_error = script_takes_error,
      .fire_script_error = fire_script_error,
      .find_bundle_holding = find_bundle_holding,
      .open_bundle_entry = open_bundle_entry,
      .parse_url = parse_url,
      .url_scheme_index = url_scheme_index,
      .socket_connect = socket_connect,
      .remove_input = event_remove_input,
      .url_fetch = url_fetch,
      .browser_remote = browser_remote,
      .compound_write = ole2_write,
      .compound_open = open_compound,
      .compound_read_stream = read_compound,
      .compound_release = close_compound,
      .file_type_name = file_type_name,
      .heap_text = string_heap_text,
      .lend_text_arg = lend_text_arg,
      .parse_style_letters = parse_style_letters,
      .read_clock = read_clock,
      .product_variant = product_variant,
      .set_option_word = set_option_word,
      .set_window_title = set_window_title,
      .adopt_child = adopt_child,
  };
  user_hooks = {
      .ask = ask_user,
      .notice = win_notice,
      .set_cursor = set_cursor_kind,
      .busy_suppressed = busy_suppressed,
      .input_waiting = input_waiting,
      .repaint_exposed = process_expose_events,
      .raise_interrupt = raise_interrupt,
  };
  gfx_set_arrow_drawer(draw_arrow_line);
}
