#include "shell/app_words.h"

#include "shell/interrupt_flags.h"

int16_t quit_mode;
int16_t quit_requested;
int16_t screen_updates_on = 1;

void request_quit() {
  quit_requested = 1;
  interrupt_flag = 1;
  interrupt_polling = 1;  // so that a long operation sees the interrupt
}
