// Name lists start-up cuts out of core messages beside the date and time
// names (foundation/datetime.h) and pictures (foundation/intl.h): the
// series fill's and the controls' colour names. Filled by start-up
// (shell/core_init.h); empty until then.
#ifndef VORLA_SHEET_CORE_NAMES_H
#define VORLA_SHEET_CORE_NAMES_H

#include "foundation/pstring.h"

enum {
  CORE_SERIES_NAME_COUNT = 4,
  CORE_COLOUR_NAME_COUNT = 9,
};
extern LenString *core_series_names[CORE_SERIES_NAME_COUNT];
extern LenString *core_colour_names[CORE_COLOUR_NAME_COUNT];

#endif
