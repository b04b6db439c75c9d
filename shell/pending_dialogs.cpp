// Throwaway link stubs for functions another change is building; deleted when it lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "shell/dialog_exec.h"
#include "shell/dialog_window.h"
int exec_dialog_command(WindowRecord *window, const uint8_t *command) { return {}; }
int dialog_insert_text(WindowRecord *window, const uint8_t *command) { return {}; }
int dialog_attr_command(const uint8_t *command, WindowRecord *window) { return {}; }
void close_all_dialogs() {}
ControlRecord *dialog_default_button(WindowRecord *window) { return {}; }
