// X pixmap files, parsed by the X pixmap library from memory; each colour
// of its table becomes a palette entry.
#include <X11/xpm.h>

#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_color_name.h"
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

ImageRecord *image_of(const XpmImage &xpm) {
  if (xpm.ncolors == 0) return nullptr;
  ImageRecord *image = image_record_new(xpm.ncolors, xpm.width, xpm.height);
  if (image == nullptr) return nullptr;
  bool ok = true;
  for (unsigned i = 0; i < xpm.ncolors && ok; i++) {
    const char *name = entry_color(xpm.colorTable[i]);
    ok = name != nullptr && img_color_name_rgb(name, image->palette + 4 * i);
  }
  const size_t count = size_t{xpm.width} * xpm.height;
  for (size_t i = 0; i < count && ok; i++) {
    ok = xpm.data[i] < xpm.ncolors;
    image->pixels[i] = static_cast<uint8_t>(xpm.data[i]);
  }
  if (!ok) {
    image_record_free(image);
    return nullptr;
  }
  return image;
}

}  // namespace

int img_decode_xpm(PictRecord *picture, const uint8_t *data, int32_t length) {
  // The library reads a C string.
  auto *text = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(length) + 1));
  if (text == nullptr) return 0;
  std::memcpy(text, data, static_cast<size_t>(length));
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
