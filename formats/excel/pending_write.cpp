// Stand-in until the formula encoder lands with its own (weak, so that
// its definition wins when both are linked).
#include "formats/excel/biff_encode.h"

__attribute__((weak)) void excel_externs_clear() {}
