// The import palette's default colours and the zero-hiding walk step that
// both Excel readers use.
#include <cstring>

#include "formats/excel/biff_loop_impl.h"
#include "sheet/range_walk.h"

namespace {

// The colours of BIFF indexes 8-63 as Excel starts every workbook with
// them (red, green, blue).
constexpr uint8_t kDefaultPalette[56][3] = {
    {0, 0, 0},       {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
    {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {128, 0, 0},     {0, 128, 0},
    {0, 0, 128},     {128, 128, 0},   {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
    {128, 128, 128}, {128, 128, 255}, {128, 32, 96},   {255, 255, 192}, {160, 224, 224},
    {96, 0, 128},    {255, 128, 128}, {0, 128, 192},   {192, 192, 255}, {0, 0, 128},
    {255, 0, 255},   {255, 255, 0},   {0, 255, 255},   {128, 0, 128},   {128, 0, 0},
    {0, 128, 128},   {0, 0, 255},     {0, 204, 255},   {105, 255, 255}, {204, 255, 204},
    {255, 255, 153}, {166, 202, 240}, {204, 153, 204}, {204, 153, 255}, {227, 227, 227},
    {51, 102, 255},  {51, 204, 204},  {51, 153, 51},   {153, 153, 51},  {153, 102, 51},
    {153, 102, 102}, {102, 102, 153}, {150, 150, 150}, {51, 51, 204},   {51, 102, 102},
    {0, 51, 0},      {51, 51, 0},     {102, 51, 0},    {153, 51, 102},  {51, 51, 153},
    {66, 66, 66},
};

// Format-word flag: zero values are shown as nothing.
constexpr uint16_t kZeroShownAsNothing = 0x0400;

}  // namespace

void biff_palette_reset(ExcelReader *r) {
  // BIFF2 files carry no palette and no colour index that would name it.
  if (r->state.file_kind <= BIFF_KIND_2) return;
  for (int i = 0; i < 56; i++) {
    uint8_t *entry = r->state.palette.colors[i + 1];
    std::memcpy(entry, kDefaultPalette[i], 3);
    entry[3] = 0;
  }
}

int biff_hide_zeros_callback() {
  CellSlot *slot = range_iter.slot;
  if (slot != nullptr) slot->format |= kZeroShownAsNothing;
  return 1;
}

uint32_t biff_palette_rgb(ExcelReader *r, int entry) {
  const uint8_t *c = r->state.palette.colors[entry];
  return c[0] | (uint32_t{c[1]} << 8) | (uint32_t{c[2]} << 16);
}

bool biff_palette_color(ExcelReader *r, uint32_t biff_index, uint32_t *rgb) {
  const int entry = biff_palette_entry(biff_index);
  if (entry == 0) return false;
  *rgb = biff_palette_rgb(r, entry);
  return true;
}
