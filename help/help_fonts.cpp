// The help window's fonts on the current port: a run's font names an
// entry of the file's font list, and texts of any length are measured in
// pieces a LenString holds.
#include <algorithm>
#include <cstring>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "help/help_impl.h"
#include "shell/window_registry.h"

namespace {

// The face when a run names no font of the list.
constexpr LenString kFallbackFace[] = "\x09Helvetica";

const LenString *face_of(const HelpWindow *help, uint8_t index) {
  const HelpFile &file = help->file;
  if (file.font_names != nullptr && index < file.words[HELP_W_FONT_COUNT] &&
      file.font_names[index] != nullptr)
    return file.font_names[index];
  return kFallbackFace;
}

}  // namespace

void help_select_font(const HelpWindow *help, const HelpFont &font) {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return;
  FontRequest request{};
  request.text_color = ColorSpec{font.colour[0], font.colour[1], font.colour[2], PATTERN_SOLID};
  request.size = font.size > 0 ? font.size : 10;
  request.style = font.style;
  request.name = face_of(help, font.font);
  dev_ops->set_font(&request);
}

int32_t help_measure(const uint8_t *text, int32_t length) {
  if (dev_ops == nullptr || dev_ops->text_width == nullptr) return 0;
  int32_t width = 0;
  LenString piece[PSTR_MAX_LEN + 2];
  while (length > 0) {
    const int32_t n = std::min<int32_t>(length, PSTR_MAX_LEN);
    piece[0] = LenString(n);
    std::memcpy(piece + 1, text, size_t(n));
    width += dev_ops->text_width(piece);
    text += n;
    length -= n;
  }
  return width;
}

bool help_is_anchor_colour(const uint8_t colour[4]) {
  return colour[0] == 255 && colour[1] == 255 && colour[2] == 255 && colour[3] == HELP_COLOUR_KIND;
}

int32_t help_text_top(const WindowRecord *window) {
  return window->port.view.top + twips_to_pixels(window->port.resolution_y, HELP_STRIP_TWIPS);
}

int32_t help_text_height(const WindowRecord *window) {
  return std::max(0, window->port.view.bottom - help_text_top(window) + 1);
}
