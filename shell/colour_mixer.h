// The colour mixer: a modal dialog with six sliders (red, green and blue
// 0..255, hue 0..359 degrees, saturation and value 0..100 percent) kept in
// step, a swatch of the starting colour (pressing it goes back to that
// colour), a swatch of the mixed colour and the mixed colour's number.
// Built at the first run and kept, hidden, between runs. Colours are
// three bytes red, green, blue; as a number red + 256 x green + 65536 x
// blue.
#ifndef VORLA_SHELL_COLOUR_MIXER_H
#define VORLA_SHELL_COLOUR_MIXER_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "foundation/pstring.h"

// The sliders, in the order of the record and of the dialog's rows.
enum MixerSlider {
  MIXER_RED,
  MIXER_GREEN,
  MIXER_BLUE,
  MIXER_HUE,
  MIXER_SATURATION,
  MIXER_VALUE,
  MIXER_SLIDER_COUNT
};

// The hue of a colour without one (a grey).
constexpr int16_t MIXER_NO_HUE = 360;

struct ColourMixer {
  Widget scales[MIXER_SLIDER_COUNT];
  Widget old_swatch;  // the starting colour; pressing it restores it
  Widget new_swatch;  // the mixed colour
  Widget number_label;
  int16_t hue;                // of the mixed colour, degrees; MIXER_NO_HUE for a grey
  int16_t last_hue;           // the last defined hue, what the hue slider shows
  uint8_t saturation, value;  // percent
  uint8_t old_red, old_green, old_blue;
  uint8_t old_allocated;     // a screen pixel is held for the starting colour
  uint8_t red, green, blue;  // the mixed colour
  uint8_t new_allocated;     // a screen pixel is held for the mixed colour
  Widget dialog;             // null until first built
  int16_t done;              // ends the modal run
  uint8_t result_red, result_green, result_blue;
  uint8_t result_valid;  // 0 until the dialog has run once
};
extern ColourMixer colour_mixer;

// Shows the dialog modally starting from `colour`, titled `title` (null or
// empty: the mixer's own title). 1 when it ran, 0 when it could not be
// built or a run is already up (nothing changes then). Cancel leaves the
// starting colour as the result.
int colour_mixer_run(const uint8_t colour[3], const LenString *title);
// Writes the colour the last run handed back into `out` and returns 1;
// before any run writes nothing and returns 0.
int colour_mixer_result(uint8_t out[3]);

// Builds the dialog of `record` for the starting `colour`, whose screen
// pixel is `pixel`; null when the toolkit refused.
Widget colour_mixer_build(ColourMixer *record, const uint8_t colour[3], unsigned long pixel);

// The drag and value-changed callback of the six sliders (client data: the
// record).
void colour_mixer_slider_changed(Widget scale, XtPointer record, XtPointer data);
// What moving slider `which` to `v` does: the other sliders, the mixed
// swatch and the number follow. Setting sliders here does not call back.
void colour_mixer_slider_moved(ColourMixer *record, MixerSlider which, int v);
// Shows the record's mixed colour on every slider, the mixed swatch and
// the number, recomputing hue, saturation and value from it.
void colour_mixer_show_rgb(ColourMixer *record);

// The colour as a number.
inline long colour_mixer_number(uint8_t red, uint8_t green, uint8_t blue) {
  return red + 256L * green + 65536L * blue;
}

#endif
