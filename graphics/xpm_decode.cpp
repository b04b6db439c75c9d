// X pixmap files, parsed by the X pixmap library from memory; its colour
// table becomes the palette, merged when it holds more than 256 colours.
#include <X11/xpm.h>

#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_color_name.h"
#include "graphics/img_color_table.h"
#include "graphics/img_decode.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"

namespace {

// The colour a table entry shows on a colour screen: its colour key, else
// the grey and monochrome ones.
const char *entry_color(const XpmColor &entry) {
  const char *keys[] = {entry.c_color, entry.g_color, entry.g4_color, entry.m_color};
  for (const char *key : keys) {
    if (key != nullptr) return key;
  }
  return nullptr;
}

// The colour table as red, green, blue and a spare byte each; null when
// a colour is unknown or memory runs out.
uint8_t *table_colors(const XpmImage &xpm) {
  auto *colors = static_cast<uint8_t *>(mem_alloc_zero(size_t{xpm.ncolors} * 4));
  if (colors == nullptr) return nullptr;
  for (unsigned i = 0; i < xpm.ncolors; i++) {
    const char *name = entry_color(xpm.colorTable[i]);
    if (name == nullptr || !img_color_name_rgb(name, colors + 4 * size_t{i})) {
      mem_free_and_null(&colors);
      return nullptr;
    }
  }
  return colors;
}

ImageRecord *image_of(const XpmImage &xpm) {
  const size_t count = size_t{xpm.width} * xpm.height;
  for (size_t i = 0; i < count; i++) {
    if (xpm.data[i] >= xpm.ncolors) return nullptr;
  }
  uint8_t *colors = table_colors(xpm);
  if (colors == nullptr) return nullptr;
  ImageRecord *image = img_from_color_table(colors, xpm.ncolors, xpm.data, xpm.width, xpm.height);
  mem_free_and_null(&colors);
  return image;
}

}  // namespace

int img_decode_xpm(PictRecord *picture, const uint8_t *data, int32_t length) {
  if (data == nullptr || length <= 0) return 0;
  // The library reads a C string: the data ends where its copy's zero
  // byte is, also inside a comment or a string it was cut in.
  auto *text = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  if (text == nullptr) return 0;
  std::memcpy(text, data, static_cast<size_t>(length));
  text[length] = '\0';
  XpmImage xpm{};
  const int status = XpmCreateXpmImageFromBuffer(text, &xpm, nullptr);
  mem_free_and_null(&text);
  if (status != XpmSuccess) return 0;
  ImageRecord *image = image_of(xpm);
  const int32_t width = static_cast<int32_t>(xpm.width);
  const int32_t height = static_cast<int32_t>(xpm.height);
  XpmFreeXpmImage(&xpm);
  PictElement *element = image != nullptr ? img_bitmap_element(image) : nullptr;
  if (element == nullptr) return 0;
  img_attach(picture, element, width, height, PICT_NATURAL);
  return 1;
}
