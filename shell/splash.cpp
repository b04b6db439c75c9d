// Least form: no splash is shown yet; its input block bit stands for it.
#include "shell/splash.h"

#include "shell/event_window_dispatch.h"

bool splash_may_be_up() { return (input_block_word & INPUT_BLOCK_SPLASH) != 0; }

void splash_close() { input_block_word &= static_cast<uint16_t>(~INPUT_BLOCK_SPLASH); }
