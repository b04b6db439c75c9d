#include "extern/colour_mixer_buttons.h"

#include "graphics/colour_alloc.h"
#include "shell/colour_mixer.h"

void colour_mixer_ok(Widget, XtPointer record, XtPointer) {
  auto *m = static_cast<ColourMixer *>(record);
  m->done = 1;
  m->result_red = m->red;
  m->result_green = m->green;
  m->result_blue = m->blue;
  m->result_valid = 1;
}

void colour_mixer_cancel(Widget, XtPointer record, XtPointer) {
  static_cast<ColourMixer *>(record)->done = 1;
}

// Shows the starting colour exactly on every slider: running the value
// slider's logic as well would round it through hue, saturation and value
// in whole degrees and percent.
void colour_mixer_revert(Widget, XtPointer record, XtPointer) {
  auto *m = static_cast<ColourMixer *>(record);
  if (m->new_allocated) {
    color_release(colour_mixer_number(m->red, m->green, m->blue));
    m->new_allocated = 0;
  }
  m->red = m->old_red;
  m->green = m->old_green;
  m->blue = m->old_blue;
  colour_mixer_show_rgb(m);
}
