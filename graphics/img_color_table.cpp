/*
 * Builds an indexed bitmap from pixels that refer to a colour table. A table that fits is copied
 * as it is; a larger one goes to reduced, where merge_cells groups the colours by cube_cell and
 * the averages become the palette. entry_of serves twice: it first counts the pixels of each
 * colour, then is overwritten with each colour's palette index, so the sums must be complete
 * before the second use.
 */
#include "graphics/img_color_table.h"

#include <cstring>

#include "foundation/memory.h"
#include "graphics/img_record.h"

namespace {

// The cube cell of a colour: 3 bits of red, 3 of green, 2 of blue.
uint32_t cube_cell(const uint8_t *rgb) {
  // Red 200, green 100, blue 50 gives 6 << 5 | 3 << 2 | 0 = 204; the result lies in 0 to 255.
  return (uint32_t{rgb[0]} >> 5) << 5 | (uint32_t{rgb[1]} >> 5) << 2 | uint32_t{rgb[2]} >> 6;
}

struct CellSum {
  uint64_t red, green, blue, pixels;
  uint32_t entry;  // the cell's palette index
};

// Sums each cell's colours by their pixels and numbers the used cells;
// `entry_of` gets each colour's palette index. The number of entries.
uint32_t merge_cells(const uint8_t *colors, uint32_t count, const uint32_t *pixels, size_t size,
                     CellSum cells[IMG_MAX_COLORS], uint32_t *entry_of) {
  std::memset(entry_of, 0, sizeof(uint32_t) * count);
  for (size_t i = 0; i < size; i++) entry_of[pixels[i]]++;  // pixels of each colour first
  for (uint32_t c = 0; c < count; c++) {
    const uint8_t *rgb = colors + 4 * size_t{c};
    CellSum &cell = cells[cube_cell(rgb)];
    cell.red += uint64_t{rgb[0]} * entry_of[c];
    cell.green += uint64_t{rgb[1]} * entry_of[c];
    cell.blue += uint64_t{rgb[2]} * entry_of[c];
    cell.pixels += entry_of[c];
  }
  uint32_t entries = 0;
  // Cells without pixels get no entry, and a cell gets one at most, so the palette indexes fit in
  // a byte.
  for (uint32_t k = 0; k < IMG_MAX_COLORS; k++) {
    if (cells[k].pixels > 0) cells[k].entry = entries++;
  }
  // A colour whose cell went unused gets 0 here, but no pixel refers to it.
  for (uint32_t c = 0; c < count; c++) entry_of[c] = cells[cube_cell(colors + 4 * size_t{c})].entry;
  return entries;
}

ImageRecord *reduced(const uint8_t *colors, uint32_t count, const uint32_t *pixels, uint32_t width,
                     uint32_t height) {
  const size_t size = size_t{width} * height;
  auto *entry_of = static_cast<uint32_t *>(mem_alloc_raw(sizeof(uint32_t) * count));
  if (entry_of == nullptr) return nullptr;
  CellSum cells[IMG_MAX_COLORS] = {};
  const uint32_t entries = merge_cells(colors, count, pixels, size, cells, entry_of);
  ImageRecord *image = image_record_new(entries, width, height);
  if (image != nullptr) {
    for (const CellSum &cell : cells) {
      if (cell.pixels == 0) continue;
      uint8_t *p = image->palette + 4 * size_t{cell.entry};
      // Adding half rounds to the nearest value: a sum of 32 over 3 pixels gives 33 / 3 = 11,
      // where plain division gives 10.
      const uint64_t half = cell.pixels / 2;
      p[0] = static_cast<uint8_t>((cell.red + half) / cell.pixels);
      p[1] = static_cast<uint8_t>((cell.green + half) / cell.pixels);
      p[2] = static_cast<uint8_t>((cell.blue + half) / cell.pixels);
    }
    for (size_t i = 0; i < size; i++) image->pixels[i] = static_cast<uint8_t>(entry_of[pixels[i]]);
  }
  // This is reached with or without an image, so the work array is freed either way.
  mem_free_and_null(&entry_of);
  return image;
}

}  // namespace

ImageRecord *img_from_color_table(const uint8_t *colors, uint32_t count, const uint32_t *pixels,
                                  uint32_t width, uint32_t height) {
  if (count == 0 || !img_size_acceptable(width, height)) return nullptr;
  if (count > IMG_MAX_COLORS) return reduced(colors, count, pixels, width, height);
  ImageRecord *image = image_record_new(count, width, height);
  if (image == nullptr) return nullptr;
  std::memcpy(image->palette, colors, size_t{count} * 4);
  const size_t size = size_t{width} * height;
  // count is at most 256 here, so a valid index survives the cast to a byte.
  for (size_t i = 0; i < size; i++) image->pixels[i] = static_cast<uint8_t>(pixels[i]);
  return image;
}
