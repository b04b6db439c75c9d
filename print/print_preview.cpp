// No preview or PostScript rendering exists yet: the flags stay clear.
#include "print/print_preview.h"

int16_t print_preview_shown;
double print_preview_scale = 1.0;
int16_t ps_rendering;

void print_preview_redraw() {}
