// The colour mixer's modal run and the colour it hands back.
#include <Xm/Xm.h>

#include "foundation/messages.h"
#include "graphics/colour_alloc.h"
#include "shell/colour_mixer.h"
#include "shell/colour_mixer_impl.h"
#include "shell/event_loop.h"
#include "shell/native_busy.h"

ColourMixer colour_mixer;

namespace {

enum { MSG_MIXER_TITLE = 500 };

uint32_t rgb_of(const uint8_t colour[3]) {
  return colour[0] | static_cast<uint32_t>(colour[1]) << 8 | static_cast<uint32_t>(colour[2]) << 16;
}

// The starting colour is the old, the mixed and (until OK) the result
// colour.
void start_from(ColourMixer *m, const uint8_t colour[3]) {
  m->old_red = m->red = m->result_red = colour[0];
  m->old_green = m->green = m->result_green = colour[1];
  m->old_blue = m->blue = m->result_blue = colour[2];
  m->result_valid = 1;
  m->new_allocated = 0;
}

// A later run shows the kept dialog with the new starting colour.
void show_again(ColourMixer *m, const uint8_t colour[3], unsigned long pixel) {
  mixer_paint_swatch(m->old_swatch, pixel, colour);
  m->last_hue = 0;
  m->hue = MIXER_NO_HUE;
  colour_mixer_show_rgb(m);
  XtManageChild(m->dialog);
}

void set_title(Widget dialog, const LenString *title) {
  XmString text = title != nullptr && title[0] != 0
                      ? mixer_compound_string(reinterpret_cast<const char *>(title + 1), title[0])
                      : mixer_message_string(MSG_MIXER_TITLE);
  XtVaSetValues(dialog, XmNdialogTitle, text, nullptr);
  XmStringFree(text);
}

void release_pixels(ColourMixer *m) {
  const uint8_t old[3] = {m->old_red, m->old_green, m->old_blue};
  if (m->old_allocated) color_release(rgb_of(old));
  if (m->new_allocated) color_release(mixer_mixed_rgb(m));
  m->old_allocated = 0;
  m->new_allocated = 0;
}

}  // namespace

int colour_mixer_run(const uint8_t colour[3], const LenString *title) {
  ColourMixer *m = &colour_mixer;
  // A run started from inside a run (a script the modal loop let run)
  // would take the one dialog down under the outer run, which then waits
  // for a dialog nobody can answer.
  if (native_dialog_busy & NATIVE_BUSY_COLOUR_MIXER) return 0;
  const unsigned long pixel = color_pixel(rgb_of(colour));
  m->old_allocated = 1;
  start_from(m, colour);
  if (m->dialog == nullptr) {
    m->dialog = colour_mixer_build(m, colour, pixel);
    if (m->dialog == nullptr) {
      release_pixels(m);
      return 0;
    }
  } else {
    show_again(m, colour, pixel);
  }
  set_title(m->dialog, title);
  const bool menu_bar_was_disabled = native_dialog_desensitise(NATIVE_BUSY_COLOUR_MIXER, m->dialog);
  m->done = 0;
  while (m->done == 0) XtAppProcessEvent(app_context, XtIMAll);
  XtUnmanageChild(m->dialog);
  release_pixels(m);
  native_dialog_resensitise(NATIVE_BUSY_COLOUR_MIXER, menu_bar_was_disabled);
  return 1;
}

int colour_mixer_result(uint8_t out[3]) {
  const ColourMixer *m = &colour_mixer;
  if (!m->result_valid) return 0;
  out[0] = m->result_red;
  out[1] = m->result_green;
  out[2] = m->result_blue;
  return 1;
}
