// The name lists start-up fills, kept apart from start-up itself: the
// sheet's series fill and the controls read them, and start-up's own calls
// (into every subsystem) stay out of their reach.
#include "sheet/core_names.h"

LenString *core_series_names[CORE_SERIES_NAME_COUNT];
LenString *core_colour_names[CORE_COLOUR_NAME_COUNT];
