// XF records of BIFF5 and BIFF8 workbooks resolved into what a cell
// takes of them: kind flags, borders, format word, document format, fill.
#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_records.h"
#include "sheet/cell_attribute.h"
#include "sheet/color_pairs.h"
#include "sheet/document.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"

namespace {

// BIFF fill pattern to native pattern number; others give no fill.
constexpr uint8_t BiffPatternMap[] = {0, 1,  24, 3,  23, 27, 8,  34, 7, 5,
                                      2, 27, 8,  34, 26, 11, 16, 22, 21};

// Where the XF kinds keep what differs between them.
struct XfLayout {
  int valid_offset;  // u16 whose bits 10-15 say which groups the XF gives
  int colors_offset;
  int pattern_offset;
  int pattern_shift;
  uint8_t (*borders)(const uint8_t *xf);
};

// A side has a border when its line style is not 0; styles and colours
// are not kept.
uint8_t border_bits(bool left, bool right, bool top, bool bottom) {
  return static_cast<uint8_t>((left ? CELL_BORDER_LEFT : 0) | (right ? CELL_BORDER_RIGHT : 0) |
                              (top ? CELL_BORDER_TOP : 0) | (bottom ? CELL_BORDER_BOTTOM : 0));
}
uint8_t borders5(const uint8_t *xf) {
  const uint16_t sides = le_get_u16(xf + 12);
  return border_bits(sides & 0x0038, sides & 0x01C0, sides & 0x0007, le_get_u16(xf + 10) & 0x01C0);
}
uint8_t borders8(const uint8_t *xf) {
  const uint16_t sides = le_get_u16(xf + 10);
  return border_bits(sides & 0x000F, sides & 0x00F0, sides & 0x0F00, sides & 0xF000);
}

constexpr XfLayout XF5 = {6, 8, 10, 0, borders5};
constexpr XfLayout XF8 = {8, 18, 16, 10, borders8};

// Attribute groups an XF gives itself (its valid bits).
enum : uint16_t {
  XF_NUMBER_FORMAT = 0x0400,
  XF_FONT = 0x0800,
  XF_ALIGNMENT = 0x1000,
  XF_BORDERS = 0x2000,
  XF_FILL = 0x4000,
  XF_PROTECTION = 0x8000,
};

// The XF of `index`, an index past the table taking the last; null for
// an empty table.
const uint8_t *xf_record(ExcelReader *r, unsigned index) {
  const unsigned count = r->state.xf_count;
  if (count == 0 || r->state.xfs == nullptr) return nullptr;
  return r->state.xfs[index < count ? index : count - 1];
}

// The document format of a BIFF font index (BIFF has no font 4); an
// index past the fonts read takes the first.
uint16_t font_style(ExcelReader *r, uint16_t font) {
  const unsigned read = font > 3 ? font - 1u : font;
  return read < r->state.font_style_count ? r->state.font_styles[read] : 0;
}

// The colour of a BIFF colour index, `preset` for the system colours.
uint32_t fill_color(ExcelReader *r, unsigned index, uint32_t preset) {
  const int entry = biff_palette_entry(index);
  return entry == 0 ? preset : (preset & 0xFF000000u) | biff_palette_rgb(r, entry);
}

void set_alignment(CellImage *image, uint16_t word) {
  static constexpr uint16_t kAlign[] = {0, CELL_ALIGN_LEFT, CELL_ALIGN_CENTRE, CELL_ALIGN_RIGHT,
                                        BIFF_FILL_ALIGNMENT};
  const unsigned horizontal = word & 7u;
  if (horizontal < sizeof kAlign / sizeof kAlign[0]) image->format |= kAlign[horizontal];
}

int resolve(ExcelReader *r, const XfLayout &layout, uint16_t index, CellImage *image,
            uint16_t *format_index, BiffColorRecord *color) {
  *image = CellImage{};
  *format_index = 0;
  const UiColorPair &preset = ui_color_pairs[PAIR_NEW_WINDOW];
  *color = BiffColorRecord{0, preset.second, preset.first, 0};
  const uint8_t *own = xf_record(r, index);
  if (own == nullptr) {
    image->style = font_style(r, 0);
    return 1;
  }
  const uint16_t type = le_get_u16(own + 4);
  const uint8_t *parent = (type & 0x0004) ? xf_record(r, type >> 4) : own;
  const uint16_t valid = le_get_u16(own + layout.valid_offset);
  auto from = [&](uint16_t group) { return (valid & group) ? own : parent; };

  const uint16_t protection = le_get_u16(from(XF_PROTECTION) + 4);
  if (protection & 0x0002) image->format |= 0x0800;  // formula hidden
  if (protection & 0x0001) image->state |= CELL_LOCKED;
  image->style = font_style(r, le_get_u16(from(XF_FONT)));
  const uint16_t file_format = le_get_u16(from(XF_NUMBER_FORMAT) + 2);
  const uint16_t code = biff_builtin_format_code(file_format);
  image->format |= code;
  if (code == BIFF_CUSTOM_FORMAT) {
    *format_index = file_format < 50 ? static_cast<uint16_t>(file_format - 1) : file_format;
  }
  const uint8_t *fill = from(XF_FILL);
  const uint16_t colors = le_get_u16(fill + layout.colors_offset);
  color->foreground = fill_color(r, colors & 0x7Fu, color->foreground);
  color->background = fill_color(r, (colors >> 7) & 0x3Fu, color->background);
  const unsigned pattern =
      (le_get_u16(fill + layout.pattern_offset) >> layout.pattern_shift) & 0x3Fu;
  color->pattern = biff_pattern_native(pattern);
  image->marks |= layout.borders(from(XF_BORDERS));
  set_alignment(image, le_get_u16(from(XF_ALIGNMENT) + 6));
  return 1;
}

}  // namespace

uint8_t biff_pattern_native(unsigned biff_pattern) {
  return biff_pattern < sizeof BiffPatternMap ? BiffPatternMap[biff_pattern] : 0;
}

int biff5_xf_to_cell(ExcelReader *r, uint16_t xf, CellImage *image, uint16_t *format_index,
                     BiffColorRecord *color) {
  return resolve(r, XF5, xf, image, format_index, color);
}

int biff8_xf_to_cell(ExcelReader *r, uint16_t xf, CellImage *image, uint16_t *format_index,
                     BiffColorRecord *color) {
  return resolve(r, XF8, xf, image, format_index, color);
}

FormatEntry biff_image_format(ExcelReader *r, const CellImage *image) {
  const WorksheetDocument *doc = r->document;
  if (doc->format_count == 0) return FormatEntry{};
  return doc->formats[image->style < doc->format_count ? image->style : 0];
}

int biff_apply_fill(ExcelReader *r, CellImage *image, uint32_t background, uint32_t foreground,
                    uint8_t pattern) {
  if (pattern == 0) return 1;
  WorksheetDocument *doc = r->document;
  FormatEntry copy = biff_image_format(r, image);
  copy.pattern_color = (foreground & 0x00FFFFFFu) | (uint32_t{pattern} << 24);
  copy.background_color = background;
  uint16_t style = 0;
  if (!doc_format_intern(doc, &copy, &style)) return 0;
  image->style = style;
  r->state.last_fill_format = style;
  return 1;
}
