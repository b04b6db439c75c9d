// X pixmap files, parsed by the X pixmap library from a file in memory;
// its colour table becomes the palette, merged when it holds more than 256 colours.
#include <X11/xpm.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

// The end of the string that opens at `at` (a quote), or null when the
// data ends first or a line ends inside it.
const uint8_t *string_end(const uint8_t *at, const uint8_t *end) {
  for (const uint8_t *p = at + 1; p < end; p++) {
    if (*p == '"') return p;
    if (*p == '\n') return nullptr;
  }
  return nullptr;
}

// Whether the values line and every colour line are whole strings, each
// on one line. The library leaks part of a colour line cut by a newline
// inside its string, so such data never reaches it. Data without strings
// (the older form of lines) is left to the library.
bool color_lines_whole(const uint8_t *data, int32_t length) {
  const uint8_t *p = data, *end = data + length;
  long lines = -1;  // the strings still to check, once the values line told
  while (p < end && lines != 0) {
    if (*p == '/' && p + 1 < end && p[1] == '*') {
      const void *close = memmem(p + 2, size_t(end - p - 2), "*/", 2);
      if (close == nullptr) return true;  // the library refuses an open comment
      p = static_cast<const uint8_t *>(close) + 2;
      continue;
    }
    if (*p != '"') {
      p++;
      continue;
    }
    const uint8_t *close = string_end(p, end);
    if (close == nullptr) return false;
    if (lines < 0) {
      char values[64] = {};
      std::memcpy(values, p + 1, std::min(size_t(close - p - 1), sizeof values - 1));
      unsigned width = 0, height = 0, colors = 0;
      if (std::sscanf(values, "%u %u %u", &width, &height, &colors) != 3) return true;
      lines = long{colors};
    } else {
      lines--;
    }
    p = close + 1;
  }
  return true;
}

}  // namespace

int img_decode_xpm(PictRecord *picture, const uint8_t *data, int32_t length) {
  if (data == nullptr || length <= 0 || !color_lines_whole(data, length)) return 0;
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
