// The colour conversions of the colour functions and dialogs.
#include <algorithm>

#include "graphics/colour_alloc.h"

// Dropping the low byte gives 0 to 255 per channel. The weights add up to 100 and the 50 rounds to
// nearest: pure green gives (255 x 59 + 50) / 100 = 150.
int color_luminance(const XColor *request) {
  return ((request->red >> 8) * 30 + (request->green >> 8) * 59 + (request->blue >> 8) * 11 + 50) /
         100;
}

void rgb_to_hsv(uint32_t rgb, double *hue, double *saturation, double *value) {
  double r = (rgb & 0xff) / 255.0, g = ((rgb >> 8) & 0xff) / 255.0,
         b = ((rgb >> 16) & 0xff) / 255.0;
  double max = std::max({r, g, b}), min = std::min({r, g, b});
  double spread = max - min;
  *value = max;
  *saturation = max > 0 ? spread / max : 0;
  // Grays and black both end here, so the divisions by the spread below never see zero.
  if (*saturation == 0) {
    *hue = 360;  // no hue
    return;
  }
  double h;
  if (r == max)
    h = (g - b) / spread;
  else if (g == max)
    h = 2 + (b - r) / spread;
  else
    h = 4 + (r - g) / spread;
  // Reds leaning to blue come out negative: (255, 0, 128) gives about -30, stored as 330.
  h *= 60;
  *hue = h < 0 ? h + 360 : h;
}

void hsv_to_rgb(double hue, double saturation, double value, uint8_t rgb[3]) {
  double channel[3] = {value, value, value};
  if (saturation != 0) {
    if (hue == 360) hue = 0;
    double sector = hue / 60;
    // Hue 120 gives sector 2 and row {p, v, t}, which is green at full saturation. The index -1
    // also keeps a bad hue from reading outside the table.
    int i = sector >= 0 && sector < 6 ? static_cast<int>(sector) : -1;  // else black
    double f = sector - i;
    double v = value, p = value * (1 - saturation), q = value * (1 - f * saturation),
           t = value * (1 - (1 - f) * saturation);
    const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    for (int c = 0; c < 3; c++) channel[c] = i >= 0 && i < 6 ? table[i][c] : 0;
  }
  for (int c = 0; c < 3; c++) {
    double byte = channel[c] * 255 + 0.5;
    rgb[c] = byte >= 255 ? 255 : byte > 0 ? static_cast<uint8_t>(byte) : 0;
  }
}
