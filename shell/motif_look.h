// The look every Motif widget of the program is made with: the common
// look arguments (colormap, colours, shadows) and the one font list made
// from the "font" resource.
#ifndef VORLA_SHELL_MOTIF_LOOK_H
#define VORLA_SHELL_MOTIF_LOOK_H

#include <Xm/Xm.h>

#include "shell/look_args.h"  // the look arguments

// Room for a widget's own arguments and the look arguments together.
enum { MOTIF_MAX_ARGS = 40 };

// The font list of every label, menu and dialog; null: Motif's defaults.
extern XmFontList app_font_list;

#endif
