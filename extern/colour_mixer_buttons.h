// The colour mixer's buttons (client data: the mixer's record). OK hands
// back the mixed colour; Cancel, also the window manager's close, ends the
// run leaving the starting colour as the result; the old colour's swatch
// goes back to the starting colour.
#ifndef VORLA_EXTERN_COLOUR_MIXER_BUTTONS_H
#define VORLA_EXTERN_COLOUR_MIXER_BUTTONS_H

#include <X11/Intrinsic.h>

void colour_mixer_ok(Widget button, XtPointer record, XtPointer call);
void colour_mixer_cancel(Widget button, XtPointer record, XtPointer call);
void colour_mixer_revert(Widget swatch, XtPointer record, XtPointer call);

#endif
