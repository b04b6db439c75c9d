// Cell formats of BIFF2-4 files: XF records and their resolution into a
// cell's attributes, number formats, fonts and font colours.
#include <algorithm>

#include "docfile/format_convert.h"
#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_date_family.h"
#include "formats/excel/biff_plain.h"
#include "foundation/memory.h"
#include "foundation/picture.h"
#include "foundation/table_room.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"

namespace {

constexpr uint32_t DEFAULT_BACKGROUND = 0xFFFFFF;
constexpr uint32_t DEFAULT_TEXT = 0x000000;
// The telephone-number format has no native picture of its own.
const LenString kPhoneFormat[] = "\47[<=9999999]###\\-####;\\(###\\)\\ ###\\-####";
const LenString kPhonePicture[] = "\14### ### ####";
uint16_t alignment_bits(unsigned code) {
  switch (code & 7) {
    case 1:
      return CELL_ALIGN_LEFT;
    case 2:
      return CELL_ALIGN_CENTRE;
    case 3:
      return CELL_ALIGN_RIGHT;
    case 4:
      return 0x0004;  // fill
    default:
      return 0;
  }
}

// A document format index from the file, or 0 when there is no such format.
uint16_t checked_style(ExcelReader *r, int index) {
  return index >= 0 && index < r->document->format_count ? static_cast<uint16_t>(index) : 0;
}

void xf_biff2(ExcelReader *r, const uint8_t *a, CellImage *image, uint16_t *format_index,
              BiffColorRecord *color) {
  if (a[0] & 0x80) image->format |= 0x0800;
  if (a[0] & 0x40) image->state |= CELL_LOCKED;
  const int xf = (a[0] & 0x3F) == 63 ? r->state.biff2_xf : (a[0] & 0x3F);
  int font = a[1] >> 6;
  if (r->state.biff2_xf_fonts != nullptr && font == 0 && xf < r->state.biff2_xf_font_count) {
    font = r->state.biff2_xf_fonts[xf];
  }
  image->style = checked_style(r, font);
  *format_index = a[1] & 0x3F;
  image->format |=
      *format_index < r->state.format_count_value ? biff_builtin_format_code(*format_index) : 0xE0;
  if (a[2] & 0x80) color->pattern = 22;
  image->marks = static_cast<uint8_t>(((a[2] & 0x40) ? 8 : 0) | ((a[2] & 0x20) ? 4 : 0) |
                                      ((a[2] & 0x10) ? 2 : 0) | ((a[2] & 0x08) ? 1 : 0));
  image->format |= alignment_bits(a[2]);
}

// A fill colour index: 8 to 23 take palette entries 1 to 16, others keep
// the preset (7 would name entry 0, which holds no colour).
void fill_color(ExcelReader *r, unsigned index, uint32_t *out) {
  if (index >= 8 && index <= 23) *out = biff_palette_rgb(r, static_cast<int>(index) - 7);
}

void xf_biff3(ExcelReader *r, const uint8_t *a, CellImage *image, uint16_t *format_index,
              BiffColorRecord *color) {
  if (r->state.xf_count == 0) return;
  const uint8_t *x = r->state.xfs[std::min<int>(a[0], r->state.xf_count - 1)];
  const uint16_t protection = le_get_u16(x + 2);
  if (protection & 2) image->format |= 0x0800;
  if (protection & 1) image->state |= CELL_LOCKED;
  const int font = x[0] >= 4 ? x[0] - 1 : x[0];
  image->style = checked_style(r, r->state.font_base + font);
  const uint16_t fill = le_get_u16(x + 6);
  fill_color(r, fill >> 11, &color->background);
  fill_color(r, (fill >> 6) & 0x1F, &color->foreground);
  color->pattern = biff_pattern_native(fill & 0x3F);
  const uint16_t code = biff_builtin_format_code(x[1]);
  image->format |= code;
  if (code == 0xE0) *format_index = x[1];
  image->marks =
      static_cast<uint8_t>((x[8] ? 4 : 0) | (x[9] ? 1 : 0) | (x[10] ? 8 : 0) | (x[11] ? 2 : 0));
  image->format |= alignment_bits(le_get_u16(x + 4));
}

// Copies a LenString field of a body, cut to what the body holds.
void body_text(const uint8_t *body, int length, int at, LenString *out) {
  const int count = at < length ? std::min<int>(body[at], length - at - 1) : 0;
  out[0] = static_cast<uint8_t>(count);
  if (count > 0) std::memcpy(out + 1, body + at + 1, static_cast<size_t>(count));
}

}  // namespace

void biff_xf_to_cell_v2_4(ExcelReader *r, const uint8_t *attributes, CellImage *image,
                          uint16_t *format_index, BiffColorRecord *color) {
  *image = CellImage{};
  *color = BiffColorRecord{};
  color->background = DEFAULT_BACKGROUND;
  color->foreground = DEFAULT_TEXT;
  *format_index = 0;
  if (plain_biff2(r)) {
    xf_biff2(r, attributes, image, format_index, color);
  } else {
    xf_biff3(r, attributes, image, format_index, color);
  }
}

namespace {

// The picture of FORMAT entry `format_index` into `picture`, with the
// colours it names set in `format`; false when there is no such entry or
// its text gives no picture.
bool custom_picture(ExcelReader *r, uint16_t format_index, FormatEntry *format, LenString *picture,
                    int16_t *date_flag) {
  if (format_index >= r->state.format_count) return false;
  const LenString *text = r->state.formats[format_index].text;
  if (text == nullptr) return false;
  if (pstr_compare(text, kPhoneFormat) == 0) {
    pstr_copy_n(picture, kPhonePicture, PSTR_MAX_LEN);
  } else {
    ColorSpec first = color_spec(format->text_color, 0);
    ColorSpec second = color_spec(format->background_color, 0);
    int date = 0;
    if (convert_number_format(text, picture, &first, &second, &date) < 0) return false;
    format->text_color = color_spec_rgb(first) | (format->text_color & 0xFF000000u);
    format->background_color = color_spec_rgb(second) | (format->background_color & 0xFF000000u);
    if (date) *date_flag = 1;
  }
  return compile_format_picture(picture) == PICTURE_COMPILED;
}

}  // namespace

bool biff_custom_number_format(ExcelReader *r, CellImage *image, uint16_t format_index,
                               int16_t *date_flag) {
  WorksheetDocument *d = r->document;
  // A date or time the families show is shown by its family.
  const uint16_t family =
      format_index < r->state.format_count && r->state.formats[format_index].text != nullptr
          ? biff_date_family(r->state.formats[format_index].text)
          : 0;
  if (family != 0) {
    *date_flag = 1;
    image->format = format_with_family(image->format, family);
    return true;
  }
  FormatEntry copy = image->style < d->format_count ? d->formats[image->style] : FormatEntry{};
  LenString picture[PSTR_MAX_LEN + 1];
  if (!custom_picture(r, format_index, &copy, picture, date_flag)) {
    // No picture to show it by: the cell takes the general format (its
    // fill alignment, kept in the decimals bits, stays).
    image->format &= static_cast<uint16_t>(~CELL_FORMAT_FAMILY);
    return true;
  }
  // The table copies the borrowed font name and the picture.
  copy.picture = picture;
  if (!doc_format_intern(d, &copy, &image->style)) return false;
  r->plain->format_interned = 1;
  return true;
}

int plain_formatcount_record(ExcelReader *r) {
  const int count = std::max(0, static_cast<int>(static_cast<int8_t>(plain_body(r)[0])));
  r->state.format_count_value = static_cast<uint8_t>(count);
  return mem_reserve(&r->state.formats, count, &r->plain->format_room, UINT16_MAX);
}

int plain_format_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  const bool indexed = r->state.file_kind >= BIFF_KIND_4;
  if (indexed && length < 3) return 1;
  const uint16_t position = r->state.format_count;
  LenString text[PSTR_MAX_LEN + 1];
  body_text(body, length, indexed ? 2 : 0, text);
  // Within the room FORMATCOUNT reserved, quotes and backslashes go.
  if (position < r->state.format_count_value) {
    int kept = 0;
    for (int i = 1; i <= text[0]; ++i) {
      if (text[i] != '"' && text[i] != '\\') text[++kept] = text[i];
    }
    text[0] = static_cast<uint8_t>(kept);
  }
  if (position == UINT16_MAX ||
      !mem_reserve(&r->state.formats, position + 1u, &r->plain->format_room, UINT16_MAX))
    return 0;
  LenString *copy = pstr_dup(text);
  if (copy == nullptr) return 0;
  r->state.formats[position] = BiffFormatEntry{indexed ? le_get_u16(body) : position, copy};
  r->state.format_count++;
  return 1;
}

int plain_font_record(ExcelReader *r) {
  const uint8_t *body = plain_body(r);
  const int length = biff_body_length(r);
  WorksheetDocument *d = r->document;
  if (r->loop->font_counter == 0 && d->format_count == 0) {
    // A table without its default format gets it from the first font.
    r->loop->format_template = FormatEntry{};
    if (biff_append_font_format(r, d) < 0) return 0;
    r->plain->last_font = 0;
  } else if (r->loop->font_counter == 0) {
    mem_free_and_null(&d->formats[0].font_name);
    d->formats[0].style_bits = 0;
    r->loop->format_template = d->formats[0];
    r->loop->format_template.picture = nullptr;
    r->plain->last_font = 0;
  } else {
    if (biff_append_font_format(r, d) < 0) return 0;
    r->plain->last_font = static_cast<uint16_t>(d->format_count - 1);
  }
  r->loop->font_counter++;
  FormatEntry &f = d->formats[r->plain->last_font];
  f.font_size = static_cast<int16_t>(le_get_u16(body) / 20);
  const uint16_t option = le_get_u16(body + 2);
  f.style_bits = static_cast<uint16_t>((option & 0x07) | ((option & 0x10) ? 0x08 : 0) |
                                       ((option & 0x20) ? 0x10 : 0));
  int name_at = 4;
  if (!plain_biff2(r)) {
    name_at = 6;
    const unsigned index = length >= 6 ? le_get_u16(body + 4) : 0x7FFF;
    if (index >= 8 && index - 7 <= 56) {
      f.text_color = biff_palette_rgb(r, static_cast<int>(index) - 7);
      f.background_color = f.text_color;
    }
  }
  LenString name[PSTR_MAX_LEN + 1];
  body_text(body, length, name_at, name);
  mem_free_and_null(&f.font_name);
  f.font_name = pstr_dup(name);
  return f.font_name != nullptr;
}
