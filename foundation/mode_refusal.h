// Refusing a command that the product mode does not offer.
#ifndef VORLA_FOUNDATION_MODE_REFUSAL_H
#define VORLA_FOUNDATION_MODE_REFUSAL_H

#include <cstdint>

// Message numbers of the product mode names: 1961 + the mode's low byte,
// 1966 + it when the high byte is 1, 1971 + when 2, 1976 + when 3.
enum { MSG_MODE_NAME_BASE = 1961 };

// The message number of the product mode's name for the mode word.
int mode_name_message(uint16_t mode_word);

// When the product mode word is set (always, in this program), posts core
// message `message` (a format with one %p) with the mode's name as the
// pending error under that number and returns 0; with the word clear
// posts nothing and returns 1.
int report_unavailable_in_mode(int message);
// The refusal of what only the runtime modes lack (recording, compiling
// help): 1 in the full product; in a runtime mode (low byte of the mode
// word 2 or lower) posts `message` with the mode's name, as
// report_unavailable_in_mode does, and returns 0.
int report_unavailable_in_runtime(int message);
// Posts core message `message` with the name of the mode `mode_word`, as
// report_unavailable_in_mode does for the current one.
void report_unavailable_as(int message, uint16_t mode_word);

#endif
