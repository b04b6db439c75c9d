// The interface colours as start-up resolves them (colormap_setup_ui.cpp),
// kept apart from the resolving, which asks the toolkit: drawing reads
// them with or without a display.
#include "graphics/colormap_plan.h"

UiColors ui_colors;
