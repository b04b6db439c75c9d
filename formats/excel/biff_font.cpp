// FONT records: each becomes one document format, in file order; the
// first fills the document's default format.
#include <cstring>

#include "data/messages.h"
#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_records.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/table_room.h"
#include "sheet/document.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"

namespace {

enum : uint16_t {
  FONT_ITALIC = 0x0002,
  FONT_OUTLINE = 0x0010,
  FONT_SHADOW = 0x0020,
  FONT_NO_COLOR = 0x7FFF,
};
enum : uint16_t {
  STYLE_BOLD = 0x01,
  STYLE_ITALIC = 0x02,
  STYLE_UNDERLINE = 0x04,
  STYLE_OUTLINE = 0x08,
  STYLE_SHADOW = 0x10,
};
constexpr int FONT_FIXED_BYTES = 14;  // height .. the byte before the name

// The font name at offset 14 of the body, cut where the body ends.
void font_name(ExcelReader *r, const uint8_t *body, int length, LenString *name) {
  const int available = length - FONT_FIXED_BYTES;
  name[0] = 0;
  if (available <= 0) return;
  if (biff_is_biff8(r)) {
    biff_unicode_text(body + FONT_FIXED_BYTES, available, 1, name);
    return;
  }
  const int count = body[FONT_FIXED_BYTES];
  name[0] = static_cast<LenString>(count < available - 1 ? count : available - 1);
  std::memcpy(name + 1, body + FONT_FIXED_BYTES + 1, name[0]);
}

void fill_font(ExcelReader *r, FormatEntry *f, const uint8_t *fixed) {
  f->font_size = static_cast<int16_t>(le_get_u16(fixed) / 20);
  const uint16_t options = le_get_u16(fixed + 2);
  uint16_t style = 0;
  if (le_get_u16(fixed + 6) > 400) style |= STYLE_BOLD;
  if (options & FONT_ITALIC) style |= STYLE_ITALIC;
  if (fixed[10] != 0) style |= STYLE_UNDERLINE;
  if (options & FONT_OUTLINE) style |= STYLE_OUTLINE;
  if (options & FONT_SHADOW) style |= STYLE_SHADOW;
  f->style_bits = style;
  const uint16_t color = le_get_u16(fixed + 4);
  const int entry = color == FONT_NO_COLOR ? 0 : biff_palette_entry(color);
  if (entry != 0) {
    const uint32_t rgb = biff_palette_rgb(r, entry);
    f->text_color = (f->text_color & 0xFF000000u) | rgb;
    f->border_color = (f->border_color & 0xFF000000u) | rgb;
  }
}

// Room for one more entry at the end of the document's format table; the
// room doubles, so that a workbook of many fonts reads in linear time.
int font_table_room(WorksheetDocument *doc) {
  if (doc->format_count >= FORMAT_TABLE_MAX) {
    report_error(ERR_TOO_MANY_FORMATS);
    return 0;
  }
  return mem_reserve(&doc->formats, doc->format_count + 1u, &doc->format_room, FORMAT_TABLE_MAX);
}

// The document format the next font fills: format 0 for the first, which
// becomes the template of the others; then a copy of the template added
// at the end of the table. -1 when the table cannot grow.
int next_font_format(ExcelReader *r, WorksheetDocument *doc) {
  if (r->loop->font_counter == 0 && doc->format_count > 0) {
    FormatEntry &first = doc->formats[0];
    mem_free_and_null(&first.font_name);
    first.style_bits = 0;
    r->loop->format_template = first;
    r->loop->format_template.picture = nullptr;  // the template owns nothing
    return 0;
  }
  return biff_append_font_format(r, doc);
}

// Remembers the format of the font just read.
int note_font_style(ExcelReader *r, int style) {
  BiffImportState &s = r->state;
  if (s.font_style_count == s.font_style_capacity) {
    const int grown = s.font_style_capacity == 0 ? 16 : s.font_style_capacity * 2;
    const int capacity = grown > UINT16_MAX ? UINT16_MAX : grown;
    if (capacity == s.font_style_capacity) return 1;  // the rest fall back to font 0
    if (s.font_style_capacity == 0) mem_free_and_null(&s.font_styles);
    if (!mem_resize(&s.font_styles, s.font_style_capacity * sizeof(uint16_t),
                    capacity * sizeof(uint16_t))) {
      return 0;
    }
    s.font_style_capacity = static_cast<uint16_t>(capacity);
  }
  s.font_styles[s.font_style_count++] = static_cast<uint16_t>(style);
  return 1;
}

}  // namespace

int biff_append_font_format(ExcelReader *r, WorksheetDocument *doc) {
  if (!font_table_room(doc)) return -1;
  const int count = doc->format_count;
  doc->formats[count] = r->loop->format_template;
  doc->formats[count].ref_count = 0;
  doc->format_count = static_cast<uint16_t>(count + 1);
  doc_format_addref(doc, count);
  return count;
}

int biff_font_record(ExcelReader *r) {
  WorksheetDocument *doc = r->document;
  const int length = biff_body_length(r);
  uint8_t fixed[FONT_FIXED_BYTES] = {};
  std::memcpy(fixed, r->state.buffer, length < FONT_FIXED_BYTES ? length : FONT_FIXED_BYTES);
  LenString name[PSTR_MAX_LEN + 2];
  font_name(r, r->state.buffer, length, name);
  const int style = next_font_format(r, doc);
  if (style < 0) return 0;
  r->loop->font_counter++;
  FormatEntry *f = &doc->formats[style];
  fill_font(r, f, fixed);
  mem_free_and_null(&f->font_name);
  f->font_name = pstr_dup(name);
  if (f->font_name == nullptr) return 0;
  return note_font_style(r, style);
}
