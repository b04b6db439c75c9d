// The colour mixer's sliders kept in step: a red, green or blue slider
// changes the colour and the hue, saturation and value follow; a hue,
// saturation or value slider changes those and the colour follows.
#include <Xm/Scale.h>

#include <algorithm>
#include <cstdio>

#include "graphics/colour_alloc.h"
#include "graphics/xdisplay.h"
#include "shell/colour_mixer.h"
#include "shell/colour_mixer_impl.h"

namespace {

// Above this sum of the three bytes a colour is light: its text is black.
constexpr int kLightColourSum = 449;

void set_slider(const ColourMixer *m, MixerSlider which, int v) {
  // XmScaleSetValue calls no callback.
  if (m->scales[which] != nullptr) XmScaleSetValue(m->scales[which], v);
}

// Stores v, already within range, into what slider `which` controls.
// False when nothing else changes: the hue of a grey only remembers the
// hue to use once the colour has a saturation.
bool store_slider(ColourMixer *m, MixerSlider which, int v) {
  auto byte = static_cast<uint8_t>(v);
  switch (which) {
    case MIXER_RED:
      m->red = byte;
      break;
    case MIXER_GREEN:
      m->green = byte;
      break;
    case MIXER_BLUE:
      m->blue = byte;
      break;
    case MIXER_HUE:
      m->last_hue = static_cast<int16_t>(v);
      if (m->saturation == 0) return false;
      m->hue = static_cast<int16_t>(v);
      break;
    case MIXER_SATURATION:
      m->saturation = byte;
      m->hue = v != 0 ? m->last_hue : MIXER_NO_HUE;
      break;
    default:
      m->value = byte;
      break;
  }
  return true;
}

void show_hsv_sliders(const ColourMixer *m) {
  set_slider(m, MIXER_HUE, m->last_hue);
  set_slider(m, MIXER_VALUE, m->value);
  set_slider(m, MIXER_SATURATION, m->saturation);
}

void show_rgb_sliders(const ColourMixer *m) {
  set_slider(m, MIXER_RED, m->red);
  set_slider(m, MIXER_GREEN, m->green);
  set_slider(m, MIXER_BLUE, m->blue);
}

}  // namespace

const int mixer_slider_maximum[MIXER_SLIDER_COUNT] = {255, 255, 255, 359, 100, 100};

uint32_t mixer_mixed_rgb(const ColourMixer *m) {
  return m->red | static_cast<uint32_t>(m->green) << 8 | static_cast<uint32_t>(m->blue) << 16;
}

void mixer_take_hsv(ColourMixer *m) {
  double hue = 0, saturation = 0, value = 0;
  rgb_to_hsv(mixer_mixed_rgb(m), &hue, &saturation, &value);
  m->hue = static_cast<int16_t>(hue);
  m->saturation = static_cast<uint8_t>(saturation * 100);
  m->value = static_cast<uint8_t>(value * 100);
  if (m->hue != MIXER_NO_HUE) m->last_hue = m->hue;
}

void mixer_paint_swatch(Widget swatch, unsigned long pixel, const uint8_t colour[3]) {
  if (swatch == nullptr) return;
  const bool light = colour[0] + colour[1] + colour[2] > kLightColourSum;
  XtVaSetValues(swatch, XmNbackground, pixel, XmNforeground,
                light ? xdisplay.black_pixel : xdisplay.white_pixel, nullptr);
}

void mixer_show_number(Widget label, const uint8_t colour[3]) {
  if (label == nullptr) return;
  char text[24];
  const int length =
      std::snprintf(text, sizeof text, "%ld", colour_mixer_number(colour[0], colour[1], colour[2]));
  XmString number = mixer_compound_string(text, length);
  XtVaSetValues(label, XmNlabelString, number, nullptr);
  XmStringFree(number);
}

void colour_mixer_slider_moved(ColourMixer *m, MixerSlider which, int v) {
  v = std::clamp(v, 0, mixer_slider_maximum[which]);
  // The hue of a grey changes no colour, so the colour's pixel stays.
  const bool grey_hue = which == MIXER_HUE && m->saturation == 0;
  if (m->new_allocated && !grey_hue) {
    color_release(mixer_mixed_rgb(m));
    m->new_allocated = 0;
  }
  if (!store_slider(m, which, v)) return;
  const bool rgb_change = which <= MIXER_BLUE;
  uint8_t colour[3] = {m->red, m->green, m->blue};
  if (!rgb_change) {
    hsv_to_rgb(m->hue, m->saturation / 100.0, m->value / 100.0, colour);
    m->red = colour[0], m->green = colour[1], m->blue = colour[2];
  }
  const unsigned long pixel = color_pixel(mixer_mixed_rgb(m));
  m->new_allocated = 1;
  if (rgb_change) mixer_take_hsv(m);
  mixer_paint_swatch(m->new_swatch, pixel, colour);
  mixer_show_number(m->number_label, colour);
  if (rgb_change)
    show_hsv_sliders(m);
  else
    show_rgb_sliders(m);
}

void colour_mixer_slider_changed(Widget scale, XtPointer record, XtPointer data) {
  auto *m = static_cast<ColourMixer *>(record);
  const auto *info = static_cast<const XmScaleCallbackStruct *>(data);
  for (int i = 0; i < MIXER_SLIDER_COUNT; i++)
    if (m->scales[i] == scale)
      colour_mixer_slider_moved(m, static_cast<MixerSlider>(i), info->value);
}

void colour_mixer_show_rgb(ColourMixer *m) {
  show_rgb_sliders(m);
  colour_mixer_slider_moved(m, MIXER_RED, m->red);
}
