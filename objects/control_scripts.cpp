// Binding one script to the controls of the windows of a kind that are
// marked and navigated by keyboard.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/args.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

constexpr uint16_t BOUND_WINDOWS = WIN2_MARKED | WIN2_CONTROLS_ACTIVE;

// Every argument read starts again at the script argument.
int load_into(const uint8_t *const *script, ScriptObject **slot) {
  const uint8_t *cursor = *script;
  return arg_run_script(&cursor, slot);
}

int bind_window(WindowRecord *window, const uint8_t *const *script) {
  ControlNode *first = win_focused_control(window);
  if (first == nullptr) return load_into(script, &window->script);
  for (ControlNode *n = first; n != nullptr; n = win_next_enabled_control(n)) {
    ControlRecord *control = n->control;
    if (!load_into(script, &control->script)) return 0;
    if (control->script == nullptr) continue;
    control->script->owner_object = control;
    scriptwin_update_title(control->script, window->name);
  }
  return 1;
}

}  // namespace

int ctl_rebind_scripts(const uint8_t **script, int kind) {
  for (WindowRecord *w = first_window_of_kind(kind); w != nullptr; w = next_window_of_kind(w)) {
    if ((w->flags2 & BOUND_WINDOWS) != BOUND_WINDOWS) continue;
    if (!bind_window(w, script)) return 0;
  }
  return 1;
}
