#include "shell/platform_hooks.h"

#include <X11/Xlib.h>

#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "graphics/xdisplay.h"
#include "print/font_face_name.h"

int (*gif_writer)(void *, const GifEncodeOps *, GifOutputFn) = write_gif;

namespace {

enum { BELL_PERCENT = 50, PALETTE_ENTRY = 4 };

struct GifExport {
  const ImageRecord *image;
  uint8_t *block;
  size_t length;
};

int gif_image_info(void *object, int32_t *width, int32_t *height, int32_t *colors) {
  const ImageRecord *image = static_cast<GifExport *>(object)->image;
  *width = image->width;
  *height = image->height;
  *colors = image->color_count;
  return 1;
}

int gif_palette(void *object, uint8_t *palette) {
  const ImageRecord *image = static_cast<GifExport *>(object)->image;
  for (int c = 0; c < image->color_count; c++)
    std::memcpy(palette + c * PALETTE_ENTRY, image->palette + c * PALETTE_ENTRY, 3);
  return 1;
}

int gif_row(void *object, int32_t n, uint8_t *row) {
  const ImageRecord *image = static_cast<GifExport *>(object)->image;
  if (n < 0 || n >= image->height) return 0;
  std::memcpy(row, image->pixels + size_t{image->width} * static_cast<size_t>(n), image->width);
  return 1;
}

int gif_output(void *object, const uint8_t *bytes, int32_t length) {
  auto *out = static_cast<GifExport *>(object);
  if (length < 0) return 0;
  const size_t grown = out->length + static_cast<size_t>(length);
  if (!mem_resize(&out->block, out->length, grown)) return 0;
  std::memcpy(out->block + out->length, bytes, static_cast<size_t>(length));
  out->length = grown;
  return 1;
}

const GifEncodeOps kGifOps = {gif_image_info, gif_palette, gif_row};

// The names of the last call, kept until the next.
char **font_names;
int font_name_count;

void free_font_names() {
  for (int i = 0; i < font_name_count; i++) mem_free_and_null(&font_names[i]);
  mem_free_and_null(&font_names);
  font_name_count = 0;
}

// A new C string of the name without a trailing "*".
char *font_name_copy(const LenString *name) {
  size_t length = name[0];
  if (length > 0 && name[length] == '*') length--;
  auto *copy = static_cast<char *>(mem_alloc_raw(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, name + 1, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

int export_picture_gif(PictRecord *picture) {
  const PictElement *bitmap = pict_find_kind(picture, PICT_KIND_BITMAP);
  if (bitmap == nullptr) return 0;
  if (pict_has_kind(picture, PICT_KIND_STORED)) return 1;
  const auto *image = static_cast<const ImageRecord *>(bitmap->data);
  if (!image_record_valid(image, bitmap->length)) return 0;
  GifExport out{image, nullptr, 0};
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  if (element == nullptr || !gif_writer(&out, &kGifOps, gif_output) || out.length > INT32_MAX) {
    mem_free_and_null(&element);
    mem_free_and_null(&out.block);
    return 0;
  }
  element->data = out.block;
  element->length = static_cast<int32_t>(out.length);
  element->kind = PICT_KIND_STORED;
  pict_append_element(picture, element);
  return 1;
}

int printer_font_names(char ***names, int *count) {
  free_font_names();
  for (const LenString *name; (name = printer_font_name(font_name_count)) != nullptr;) {
    char *copy = font_name_copy(name);
    if (copy == nullptr || !mem_resize(&font_names, sizeof(char *) * font_name_count,
                                       sizeof(char *) * (font_name_count + 1))) {
      mem_free_and_null(&copy);
      free_font_names();
      return 0;
    }
    font_names[font_name_count++] = copy;
  }
  *names = font_names;
  *count = font_name_count;
  return 1;
}

void (*app_beep_hook)();

void app_beep() {
  if (app_beep_hook != nullptr) {
    app_beep_hook();
    return;
  }
  if (xdisplay.display != nullptr) XBell(xdisplay.display, BELL_PERCENT);
}

int beep_ok() {
  app_beep();
  return 1;
}

int16_t beep_ok_short(int, int, int) { return static_cast<int16_t>(beep_ok()); }
