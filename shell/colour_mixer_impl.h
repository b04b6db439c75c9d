// What the colour mixer's files share: its building blocks, each one
// managed Motif widget named "colorMixer" with the look arguments, and
// the small steps of showing a colour.
#ifndef VORLA_SHELL_COLOUR_MIXER_IMPL_H
#define VORLA_SHELL_COLOUR_MIXER_IMPL_H

#include <Xm/Xm.h>

#include <cstdint>

#include "shell/colour_mixer.h"

// Where a block goes in its parent, in pixels; a width or height of 0
// leaves the widget its natural size.
struct MixerPlace {
  Position x, y;
  Dimension width, height;
};

struct MixerExtent {
  Dimension width, height;
};

// The largest value of each slider.
extern const int mixer_slider_maximum[MIXER_SLIDER_COUNT];

// Building blocks

// A label of message-file text `message` (0: no text), aligned to its beginning with
// no margins; `text` (may be null) receives the text's size.
Widget mixer_label(Widget parent, MixerPlace at, int message, MixerExtent *text);
// The size of message `message`'s text in the fonts of `label`.
MixerExtent mixer_text_extent(Widget label, int message);
// A drawn button showing `pixel` as its colour, labelled `message`.
Widget mixer_swatch(Widget parent, MixerPlace at, int message, unsigned long pixel,
                    const uint8_t colour[3]);
Widget mixer_frame(Widget parent, MixerPlace at);
// A drawing area: the work area and the contents of the frames.
Widget mixer_area(Widget parent, MixerPlace at);
// A horizontal scale from 0 to `maximum` at `value`, calling
// colour_mixer_slider_changed with `record` when dragged or changed.
Widget mixer_slider(Widget parent, MixerPlace at, int maximum, int value, ColourMixer *record);
Widget mixer_button(Widget parent, MixerPlace at, int message);
Widget mixer_separator(Widget parent, MixerPlace at);

// Showing a colour

// A compound string of message-file text `message` (0: the empty text) in
// the display's character set; the caller frees it.
XmString mixer_message_string(int message);
// `text` (internal character set, `length` bytes) as such a string.
XmString mixer_compound_string(const char *text, long length);
// The swatch's colour; its text black on light colours (red + green +
// blue above 449), white on dark ones.
void mixer_paint_swatch(Widget swatch, unsigned long pixel, const uint8_t colour[3]);
// The number label shows the colour's number in decimal.
void mixer_show_number(Widget label, const uint8_t colour[3]);
// Hue, saturation and value of the record's mixed colour; a defined hue
// also becomes the last hue.
void mixer_take_hsv(ColourMixer *record);
// The record's mixed colour as 24-bit RGB, red in the low byte.
uint32_t mixer_mixed_rgb(const ColourMixer *record);

#endif
