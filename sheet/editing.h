// The editing indicator: set while the entry line's key handler or a
// control writes a value into a cell, so that cells linked to controls
// take it.
#ifndef VORLA_SHEET_EDITING_H
#define VORLA_SHEET_EDITING_H

#include <cstdint>

extern int16_t editing_indicator;

#endif
