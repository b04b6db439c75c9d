#include "shell/event_loop.h"

int16_t interrupt_flag;
uint16_t track_state;
WindowRecord *modal_window;
int16_t interrupt_polling = 1;
unsigned long last_event_time;
uint16_t input_block_word;
int16_t popup_menu_active;
