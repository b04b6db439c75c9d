#include "vt/graphics/host_font.h"

#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "vt/graphics/font.h"

namespace {

constexpr int16_t kDefaultPoints = 12;

int select_request(const FontRequest &request) {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return 0;
  return static_cast<int16_t>(dev_ops->set_font(&request));
}

}  // namespace

int host_select_font(VtFont &font) {
  HostFont record{};
  if (font.ToHostFont(&record) != 0 || record.name == nullptr) {
    mem_free_and_null(&record.name);
    // The device's own default face, in black.
    return select_request(FontRequest{ColorSpec{0, 0, 0, 1}, kDefaultPoints, 0, 0, nullptr});
  }
  const ColorSpec colour{record.colour[0], record.colour[1], record.colour[2], 1};
  const int result = select_request(FontRequest{colour, record.size, 0, record.style, record.name});
  mem_free_and_null(&record.name);
  return result;
}

int host_font_metrics(VtFont &font, float metrics[5]) {
  if (host_select_font(font) == 0) return 0;
  int32_t (*const slots[5])() = {dev_ops->font_ascent, dev_ops->font_body_height,
                                 dev_ops->font_descent, dev_ops->font_height,
                                 dev_ops->font_leading};
  for (int i = 0; i < 5; i++) metrics[i] = slots[i] != nullptr ? static_cast<float>(slots[i]()) : 0;
  return -1;
}

void lenstring_from_cstring(LenString *destination, const char *text) {
  const size_t length = text != nullptr ? strnlen(text, kVtHostTextMax) : 0;
  destination[0] = static_cast<LenString>(length);
  if (length != 0) memcpy(destination + 1, text, length);
  destination[length + 1] = 0;
}
