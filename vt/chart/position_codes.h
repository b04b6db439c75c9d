// The older chart record's position codes of a legend. Reading keeps the
// old engine's table, so old documents open as before; writing takes for
// each position the first code that reads back as it (never the hidden
// code), so a position survives a save in the old form. Positions no code
// reads back as are written as the legend's default code, right.
#ifndef VORLA_VT_CHART_POSITION_CODES_H
#define VORLA_VT_CHART_POSITION_CODES_H

#include <cstdint>

// Codes above 11 read as the right edge.
int chart_glue_position_from_code(uint8_t code);
uint8_t chart_glue_code_from_position(int position);

#endif
