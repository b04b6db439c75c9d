#include "graphics/eps_read.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/pstring.h"
#include "graphics/img_record.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"

namespace {

constexpr const char *BOX_KEY = "%%BoundingBox:";
constexpr const char *PREVIEW_KEY = "\n%%BeginPreview:";
constexpr const char *PREVIEW_END_KEY = "\n%%EndPreview";
// Pixel values beyond this are taken as this, so a wild box cannot
// overflow the sizes computed from it.
constexpr double BOX_PIXEL_LIMIT = 1 << 20;
// Without a port or display: the screen resolution assumed everywhere.
constexpr int32_t DEFAULT_RESOLUTION = 96;

// Points to pixels, rounded; NaN counts as 0.
int32_t to_pixels(float points, int32_t resolution) {
  double pixels = double{points} * resolution / 72 + 0.5;
  if (std::isnan(pixels)) return 0;
  pixels = std::fmax(-BOX_PIXEL_LIMIT, std::fmin(BOX_PIXEL_LIMIT, pixels));
  return static_cast<int32_t>(pixels);
}

// The numbers of the line at `line`: how many were read.
int scan_box(const char *line, float values[4]) {
  return std::sscanf(line, "%%%%BoundingBox: %f %f %f %f", &values[0], &values[1], &values[2],
                     &values[3]);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The next hexadecimal digit before the end, skipping everything else.
int next_digit(EpsPreviewReader *reader) {
  while (reader->at < reader->end) {
    int v = hex_value(*reader->at++);
    if (v >= 0) return v;
  }
  return -1;
}

// Samples of the preview data, laid out row by row: each data row holds
// the samples of whole bytes.
void read_samples(const char *data, const char *end, int depth, ImageRecord *image) {
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return;
  const int per_byte = 8 / depth;
  const uint32_t row_samples = (image->width + per_byte - 1) / per_byte * per_byte;
  EpsPreviewReader reader{data, end, depth, 0, per_byte};
  int sample = 0;
  for (uint64_t i = 0; eps_preview_next_pixel(&reader, &sample) == 0; i++) {
    const uint64_t row = i / row_samples;
    const uint64_t column = i % row_samples;
    if (row >= image->height) break;
    if (column < image->width) image->pixels[row * image->width + column] = sample != 0;
  }
}

}  // namespace

int ps_read_eps_bounding_box_at(const char *text, int32_t resolution_h, int32_t resolution_v,
                                EpsBox *box) {
  const char *line = str_find_substring(text, BOX_KEY, 1);
  if (line == nullptr) return 0;
  float v[4] = {0, 0, 0, 0};
  int numbers = scan_box(line, v);
  if (numbers <= 0) numbers = scan_box(str_find_substring(text, BOX_KEY, 0), v);
  // A box of fewer than four numbers is not read.
  if (numbers < 4) return 0;
  box->left = to_pixels(v[0], resolution_h);
  box->top = to_pixels(v[1], resolution_v);
  box->right = to_pixels(v[2], resolution_h);
  box->bottom = to_pixels(v[3], resolution_v);
  return 1;
}

int ps_read_eps_bounding_box(const char *text, EpsBox *box) {
  int32_t h = DEFAULT_RESOLUTION;
  int32_t v = DEFAULT_RESOLUTION;
  if (current_port != nullptr && current_port->resolution_x > 0) {
    h = current_port->resolution_x;
    v = current_port->resolution_y;
  } else if (xdisplay.dpi_x > 0) {
    h = xdisplay.dpi_x;
    v = xdisplay.dpi_y;
  }
  return ps_read_eps_bounding_box_at(text, h, v, box);
}

int eps_preview_next_pixel(EpsPreviewReader *reader, int *sample) {
  const int per_byte = 8 / reader->depth;
  if (reader->taken >= per_byte) {
    const int high = next_digit(reader);
    const int low = high < 0 ? -1 : next_digit(reader);
    if (low < 0) return -1;
    reader->byte = static_cast<uint8_t>(high << 4 | low);
    reader->taken = 0;
  }
  const int shift = 8 - reader->depth * (reader->taken + 1);
  *sample = (reader->byte >> shift) & ((1 << reader->depth) - 1);
  reader->taken++;
  return 0;
}

ImageRecord *ps_read_eps_preview(const char *text) {
  const char *key = str_find_substring(text, PREVIEW_KEY, 1);
  if (key == nullptr) return nullptr;
  int width = 0;
  int height = 0;
  int depth = 0;
  int lines = 0;
  if (std::sscanf(key + 1, "%%%%BeginPreview: %d %d %d %d", &width, &height, &depth, &lines) < 3 ||
      width <= 0 || height <= 0) {
    return nullptr;
  }
  ImageRecord *image =
      image_record_new(2, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  if (image == nullptr) return nullptr;
  const uint8_t white_black[8] = {255, 255, 255, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; i++) image->palette[i] = white_black[i];
  image->mode = IMG_MODE_BITMAP;
  const char *data = str_find_char(key + 1, '\n');
  const char *end = data == nullptr ? nullptr : str_find_substring(data, PREVIEW_END_KEY, 1);
  // Without its end line the preview keeps its blank pixels.
  if (end != nullptr) read_samples(data, end, depth, image);
  return image;
}

void ps_strip_preview(char *text, int32_t *length) {
  char *end = text + *length;
  for (char *key = str_find_substring(text, PREVIEW_KEY, 1); key != nullptr && key < end;
       key = str_find_substring(key, PREVIEW_KEY, 1)) {
    // From the line feed that ends the "%%EndPreview" line on, the text
    // moves down to just after the line feed before "%%BeginPreview:".
    const char *stop = str_find_substring(key + 1, PREVIEW_END_KEY, 1);
    const char *rest = stop != nullptr ? str_find_char(stop + 1, '\n') : nullptr;
    if (rest == nullptr || rest > end) rest = end;
    const int32_t removed = int32_t(rest - (key + 1));
    std::memmove(key + 1, rest, size_t(end - rest));
    end -= removed;
    *end = '\0';
  }
  *length = int32_t(end - text);
}
