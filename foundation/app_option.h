// The application option word, which start-up sets and the whole program
// reads: the file layer by its script bit, the shell by the rest.
#ifndef VORLA_FOUNDATION_APP_OPTION_H
#define VORLA_FOUNDATION_APP_OPTION_H

#include <cstdint>

extern uint16_t app_option_word;

// Scripts that documents embed stay off the script list.
constexpr uint16_t APP_OPTION_UNLISTED_SCRIPTS = 0x8000;

#endif
