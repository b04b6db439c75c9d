#include "shell/app_words.h"

#include "script/debugger.h"
#include "shell/interrupt_flags.h"

int16_t quit_mode;
int16_t quit_requested;
int32_t default_window_rect[4];
int16_t screen_updates_on = 1;
uint16_t screen_deferred_updates;
uint16_t &window_flags_word = debugger_state;
uint16_t script_settings_word;

void request_quit() {
  quit_requested = 1;
  interrupt_flag = 1;
  interrupt_polling = 1;  // so that a long operation sees the interrupt
}
