// X pixmap files, parsed by the X pixmap library from a file in memory;
// its colour table becomes the palette, merged when it holds more than 256 colours.
#include <X11/xpm.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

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

// The library's parser of a buffer reads on past its zero byte when the
// data ends inside a comment, a word or the colour table; its parser of
// a file checks for the end at every character. The data goes to it as
// a file in memory.
int parse_as_file(const uint8_t *data, int32_t length, XpmImage *xpm) {
  const int fd = memfd_create("xpm", MFD_CLOEXEC);
  if (fd < 0) return XpmOpenFailed;
  size_t written = 0;
  while (written < static_cast<size_t>(length)) {
    const ssize_t n = write(fd, data + written, static_cast<size_t>(length) - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  const int status = written == static_cast<size_t>(length)
                         ? XpmReadFileToXpmImage(path, xpm, nullptr)
                         : XpmOpenFailed;
  close(fd);
  return status;
}

}  // namespace

int img_decode_xpm(PictRecord *picture, const uint8_t *data, int32_t length) {
  if (data == nullptr || length <= 0) return 0;
  XpmImage xpm{};
  const int status = parse_as_file(data, length, &xpm);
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
