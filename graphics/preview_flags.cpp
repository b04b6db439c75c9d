/*
 * Defines the shared preview and rendering state, with a neutral starting scale.
 */
#include "graphics/preview_flags.h"

int16_t print_preview_drawing;
double print_preview_scale = 1.0;
int16_t ps_rendering;
