// The F, P and N records of SYLK files: cell formats, widths and heights,
// display settings, the picture and font lists, and defined names.
#include <cctype>
#include <climits>
#include <cstring>
#include <initializer_list>

#include "docfile/format_convert.h"
#include "formats/sylk/r1c1.h"
#include "formats/sylk/sylk_read_impl.h"
#include "foundation/memory.h"
#include "foundation/picture.h"
#include "foundation/table_room.h"
#include "sheet/cell_attribute.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/row_table.h"

namespace {

// Applies format, font, picture and name records, one record line at a time, to the current
// document and to the SylkReader shared by the record readers. The fields of a format record are
// gathered in a FormatRecord, while position, size and display fields act at once; the cell is
// stored after the last field, because its position may follow its format. Pictures and fonts are
// appended to lists in file order and cells refer to them by number, so they have to be read
// before the cells that use them. An unreadable number is passed over, whereas a false result ends
// the import.
constexpr int WIDTH_UNIT = 144;  // twips of one character of width
constexpr long WIDTH_MAX = 255;  // characters
constexpr uint16_t THOUSANDS = 0x0200;
constexpr uint16_t SPECIAL_DECIMALS = 0x8000;
// Family 14 in the attribute's format bits: 14 << 4 is 0xE0.
constexpr uint16_t PICTURE_KIND = 0x00E0;
constexpr uint16_t STYLE_BOLD = 0x01;
constexpr uint16_t STYLE_ITALIC = 0x02;

struct FormatRecord {
  uint16_t attribute = 0;
  bool thousands = false;
  // K does not set this, so a record with K but none of these three changes no cell.
  bool any = false;  // F, P or S came
  // -1 stands for no picture, and is also what stays when the number in the file lies outside the
  // list; `font` works the same way.
  int picture = -1;
  int font = -1;  // index into the font list
  uint16_t style_bits = 0;
  uint8_t borders = 0;
};

// The format letter, "-", decimals and alignment letter at `p` into
// `attribute`; the position after them.
const char *format_letters(const char *p, uint16_t *attribute, bool thousands) {
  // Bits are added to what `attribute` already holds, so several fields of one record add up.
  // `F2R` gives 0x0010 | 0x0200 | 2 = 0x0212, plus the right alignment bits.
  switch (*p) {
    case '$':
      *attribute |= 0x0022 | THOUSANDS;
      break;
    case '%':
      *attribute |= 0x0030;
      break;
    case 'E':
      *attribute |= 0x0040;
      break;
    case 'F':
      *attribute |= 0x0010 | THOUSANDS;
      break;
    case 'D':
      *attribute &= static_cast<uint16_t>(~CELL_ALIGN_CENTRE);
      break;
    default:  // C, G and * are general; others change nothing
      break;
  }
  // An empty text stays on its NUL instead of being stepped past it.
  if (*p != '\0') p++;
  if (thousands) *attribute |= THOUSANDS;
  if (*p == '-') {
    *attribute |= SPECIAL_DECIMALS;
    p++;
  }
  long decimals = 0;
  const char *after = p;
  // Without a decimals number the end of the text is returned, so default_format then finds no
  // width either and changes nothing.
  if (!sylk_number(p, &decimals, &after)) return p + std::strlen(p);
  // A count above 15 is left out, as it would spill from the low four bits into the format family.
  if (decimals >= 0 && decimals <= 15) *attribute |= static_cast<uint16_t>(decimals);
  switch (*after) {
    case 'L':
      *attribute |= CELL_ALIGN_LEFT;
      break;
    case 'C':
      *attribute |= CELL_ALIGN_CENTRE;
      break;
    case 'R':
      *attribute |= CELL_ALIGN_RIGHT;
      break;
    default:
      break;
  }
  // The alignment character is consumed even when it sets nothing, as the second G of `G2G10`,
  // which leaves the caller at `10`.
  return *after != '\0' ? after + 1 : after;
}

// ;D: the default format, then the width of every column.
bool default_format(SylkReader *r, const char *value) {
  // Only the width is kept; the letters are parsed to find where it starts. `G2G10` gives width
  // 10, stored as 10 * 144 = 1440 twips.
  uint16_t ignored = 0;
  long width = 0;
  const char *after = format_letters(value, &ignored, false);
  if (!sylk_number(after, &width, &after) || width < 0 || width > WIDTH_MAX) return true;
  // `fresh` serves the columns the array grows to cover later. The loop resets those already
  // there, including any set by an earlier W field.
  r->widths.fresh = static_cast<int32_t>(width * WIDTH_UNIT);
  for (int i = 0; i < r->widths.count; i++) r->widths.values[i] = r->widths.fresh;
  return true;
}

// Adds up the letters of one S field. `DTM5` gives bold, a top border and font index 4, the fifth
// font record read.
void style_letters(const SylkReader *r, FormatRecord *f, const char *p) {
  for (; *p != '\0'; p++) {
    switch (*p) {
      case 'D':
        f->style_bits |= STYLE_BOLD;
        break;
      case 'I':
        f->style_bits |= STYLE_ITALIC;
        break;
      case 'T':
        f->borders |= CELL_BORDER_TOP;
        break;
      case 'B':
        f->borders |= CELL_BORDER_BOTTOM;
        break;
      case 'L':
        f->borders |= CELL_BORDER_LEFT;
        break;
      case 'R':
        f->borders |= CELL_BORDER_RIGHT;
        break;
      case 'M': {
        long font = 0;
        const char *after = p + 1;
        // Without a number after M the rest of the field is given up; letters handled before it
        // stay in force.
        if (!sylk_number(p + 1, &font, &after)) return;
        // Font numbers count from 1, unlike picture numbers, which count from 0. A number outside
        // the list leaves the font unchanged.
        if (font >= 1 && font <= r->font_count) f->font = static_cast<int>(font - 1);
        // One short of the text after the number, because the loop's own step moves on to it.
        p = after - 1;
        break;
      }
      default:
        break;
    }
  }
}

// ;W: first column, last column, width in characters.
bool column_widths(SylkReader *r, const char *value) {
  long first = 0, last = 0, width = 0;
  const char *p = value;
  // Each call starts where the previous number ended, since `p` is both the start and the place
  // for the new position.
  if (!sylk_number(p, &first, &p) || !sylk_number(p, &last, &p) || !sylk_number(p, &width, &p))
    return true;
  // The whole range is checked before the array grows, so a bad field changes no width. `1 3 10`
  // sets indexes 0 to 2 to 1440 twips.
  if (first < 1 || last < first || last - 1 > SYLK_LAST_INDEX || width < 0 || width > WIDTH_MAX)
    return true;
  // Growing may move the array, so `values` is read only afterwards.
  if (!sylk_sizes_cover(&r->widths, static_cast<int>(last - 1))) return false;
  for (long c = first - 1; c <= last - 1; c++)
    r->widths.values[c] = static_cast<int32_t>(width * WIDTH_UNIT);
  return true;
}

// The height comes from the last M field, in this record or an earlier one, so M has to stand
// before R.
bool row_height(SylkReader *r, const char *value) {
  int row = 0;
  if (!sylk_index(value, &row)) return true;
  if (!sylk_sizes_cover(&r->heights, row)) return false;
  r->heights.values[row] = r->row_height;
  return true;
}

void current_height(SylkReader *r, const char *value) {
  long height = 0;
  const char *after = value;
  if (!sylk_number(value, &height, &after) || height > SYLK_LAST_INDEX) return;
  // The file's height holds 20 more than the stored one, which row_heights in the writer adds: 260
  // becomes 240. Anything up to 20 becomes 0.
  r->row_height = static_cast<int32_t>(height > 20 ? height - 20 : 0);
}

// ;N: a font number, not used, and the size of the document's format.
void default_font_size(const char *value) {
  long font = 0, size = 0;
  const char *p = value;
  if (!sylk_number(p, &font, &p) || !sylk_number(p, &size, &p)) return;
  // Entry 0 is also the base build_entry copies from, so later cells without a font of their own
  // take this size.
  if (size >= 1 && size <= CELL_FONT_SIZE_MAX && current_document->format_count > 0)
    current_document->formats[0].font_size = static_cast<int16_t>(size);
}

bool format_field(SylkReader *r, FormatRecord *f, const SylkField &field) {
  WorksheetDocument *d = current_document;
  int index = 0;
  long number = 0;
  const char *after = nullptr;
  switch (field.letter) {
    case 'Y':
      // The position lives in the reader and outlasts the record, so a record without Y or X goes
      // on with the earlier row or column.
      if (sylk_index(field.value, &index)) r->row = index;
      return true;
    case 'X':
      if (sylk_index(field.value, &index)) r->column = index;
      return true;
    case 'F':
      f->any = true;
      format_letters(field.value, &f->attribute, f->thousands);
      return true;
    case 'D':
      return default_format(r, field.value);
    case 'P':
      f->any = true;
      if (sylk_number(field.value, &number, &after) && number >= 0 && number < r->picture_count)
        f->picture = static_cast<int>(number);
      return true;
    case 'S':
      f->any = true;
      style_letters(r, f, field.value);
      return true;
    case 'K':
      // Set both here and in the attribute, so K works before or after F.
      f->thousands = true;
      f->attribute |= THOUSANDS;
      return true;
    case 'E':
      // With the flag cleared the view shows formulas; the writer gives E under the same
      // condition.
      d->view.view_flags &= static_cast<uint16_t>(~DOC_OPTION_SHOW_VALUES);
      return true;
    case 'G':
      d->view.view_flags |= VIEW_GRID_HIDDEN;
      return true;
    case 'H':
      d->view.view_flags |= VIEW_HEADINGS_OFF;
      return true;
    case 'M':
      current_height(r, field.value);
      return true;
    case 'R':
      return row_height(r, field.value);
    case 'W':
      return column_widths(r, field.value);
    case 'N':
      default_font_size(field.value);
      return true;
    default:
      return true;
  }
}

// The entry a formatted cell takes: the document's first entry with the
// record's font, styles and picture.
void build_entry(const SylkReader *r, FormatRecord *f, FormatEntry *e, LenString *picture) {
  const WorksheetDocument *d = current_document;
  // A copy, with plain defaults when the document has no entries yet.
  const FormatEntry base = d->format_count > 0 ? d->formats[0] : FormatEntry{};
  *e = FormatEntry{};
  e->pattern_color = base.pattern_color;
  e->background_color = base.background_color;
  e->border_color = base.border_color;
  e->text_color = base.text_color;
  e->font_name = base.font_name;
  e->font_size = base.font_size;
  if (f->font >= 0) {
    const SylkFont &font = r->fonts[f->font];
    // The entry borrows the font's name from the reader's list, as it later borrows `picture` from
    // the caller, so both must outlive the use of `e`.
    e->font_name = const_cast<LenString *>(font.name);
    e->font_size = font.size;
    e->style_bits = static_cast<uint16_t>(font.style);
    // The default colour means the font named none, so the base entry's text colour stays.
    if (font.color != r->default_color) e->text_color = font.color;
  }
  e->style_bits |= f->style_bits;
  if (f->picture < 0) return;
  const SylkPicture &p = r->pictures[f->picture];
  // Compiling gets a copy of the length byte and text, so the list's own picture stays as read for
  // the next cell that names it.
  std::memcpy(picture, p.format, p.format[0] + 1u);
  // An empty or uncompilable picture leaves the attribute with the family its F field gave; only a
  // compiled one switches it to the picture family.
  if (picture[0] == 0 || compile_format_picture(picture) != PICTURE_COMPILED) return;
  e->picture = picture;
  // A colour the picture names is the text's, as a font's would be.
  if (p.colors[0] != r->default_color) e->text_color = p.colors[0];
  f->attribute = static_cast<uint16_t>((f->attribute & ~CELL_FORMAT_FAMILY) | PICTURE_KIND);
}

bool store_format(SylkReader *r, FormatRecord *f) {
  WorksheetDocument *d = current_document;
  FormatEntry entry;
  // Declared here because the entry points into it until the format has been interned.
  LenString picture[PSTR_MAX_LEN + 2];
  build_entry(r, f, &entry, picture);
  CellSlot *slot = cell_slot_obtain(d, r->sheet, r->row, r->column);
  uint16_t style = 0;
  if (slot == nullptr || !doc_format_intern(d, &entry, &style)) return false;
  CellImage image{};
  cell_unpack(slot, &image);
  const uint16_t old_style = image.style;
  // An empty cell has no earlier style to release.
  const bool had_format = cell_kind(image.state) != CELL_EMPTY;
  image.style = style;
  image.format = f->attribute;
  // The display marks are replaced as a whole, so borders this record does not name go away, while
  // the other marks stay.
  image.marks = static_cast<uint8_t>((image.marks & ~CELL_MARK_DISPLAY) | f->borders);
  // An empty cell turns blank so that it can carry the format; a cell with content keeps its kind.
  if (cell_kind(image.state) == CELL_EMPTY)
    image.state = static_cast<uint8_t>((image.state & ~CELL_KIND_MASK) | CELL_BLANK);
  cell_pack(&image, slot);
  // The old style is released last, once the new one is interned and stored in the slot.
  if (had_format) doc_format_release(d, old_style);
  return true;
}

// P;P: a number format, converted into the native notation.
bool picture_record(SylkReader *r, const char *text) {
  // The lists grow in doublings, so a file of many P records reads in
  // linear time.
  if (!mem_reserve(&r->pictures, r->picture_count + 1u, &r->picture_room, INT_MAX)) return false;
  SylkPicture &p = r->pictures[r->picture_count++];
  LenString foreign[PSTR_MAX_LEN + 2];
  sylk_text_cut(text, foreign);
  // Both start at the default colour, which build_entry reads as no colour.
  ColorSpec first = color_spec(r->default_color, 0), second = first;
  int date = 0;
  // A picture that can't be converted still takes its place in the list with an empty text;
  // otherwise the numbers of all later pictures would shift.
  if (convert_number_format(foreign, p.format, &first, &second, &date) < 0) p.format[0] = 0;
  p.colors[0] = color_spec_word(first);
  p.colors[1] = color_spec_word(second);
  return true;
}

uint32_t color_of_digit(const SylkReader *r, const char *value) {
  for (int k = 0; k < FORMAT_COLOR_COUNT; k++) {
    // Only a value of exactly one character can match; anything else gives the default colour.
    if (value[0] == '0' + format_colors[k].foreign_number && value[1] == '\0')
      return color_spec_word(format_colors[k].value);
  }
  return r->default_color;
}

// Any other P record: a font. A field P among its fields ends the import.
bool font_record(SylkReader *r, char *fields) {
  SylkFont font{};
  font.color = r->default_color;
  font.size = r->font_size;
  SylkField field{};
  long number = 0;
  const char *after = nullptr;
  while (sylk_next_field(&fields, &field)) {
    switch (field.letter) {
      case 'E':
      case 'F':
        sylk_text_cut(field.value, font.name);
        break;
      case 'L':
        font.color = color_of_digit(r, field.value);
        break;
      case 'M':
        // The size is in twentieths of a point: 200 gives 10 points. A value below 20 would give
        // size 0, so the default stays.
        if (sylk_number(field.value, &number, &after) && number >= 20 &&
            number / 20 <= CELL_FONT_SIZE_MAX)
          font.size = static_cast<int16_t>(number / 20);
        break;
      case 'S':
        for (const char *p = field.value; *p != '\0'; p++) {
          if (*p == 'H') font.style |= 0x10;
          if (*p == 'O') font.style |= 0x08;
          if (*p == 'U') font.style |= 0x04;
        }
        break;
      case 'P':
        return false;
      default:
        break;
    }
  }
  if (!mem_reserve(&r->fonts, r->font_count + 1u, &r->font_room, INT_MAX)) return false;
  r->fonts[r->font_count++] = font;
  return true;
}

// A name of letters, digits and "_" after a letter or "_", "." made "_".
bool name_text(const char *value, LenString *name) {
  sylk_text_cut(value, name);
  // `Tax.Rate` becomes `Tax_Rate`, while `1st` is refused for its first digit.
  for (int i = 1; i <= name[0]; i++) {
    if (name[i] == '.') name[i] = '_';
    const bool letter = std::isalpha(name[i]) != 0 || name[i] == '_';
    if (!letter && (i == 1 || std::isdigit(name[i]) == 0)) return false;
  }
  return name[0] > 0;
}

// The E text as a range of the current document, as reference text.
bool reference_of(const SylkReader *r, char *text, LenString *reference) {
  // Lowers the text in place, in the line itself, before it is parsed.
  for (char *p = text; *p != '\0'; p++) *p = static_cast<char>(std::tolower(*p));
  R1C1Range range{};
  uint16_t flags = 0;
  int external = 0;
  LenString document[PSTR_MAX_LEN + 2];
  if (!sylk_parse_r1c1_ref(text, &range, &flags, &external, document) || external) return false;
  // A corner not marked absolute is an offset from the reader's current cell: with row index 4, an
  // offset of -2 gives row index 2.
  const int first_row = (flags & REF_FIRST_ROW_ABS) ? range.first_row : r->row + range.first_row;
  const int last_row = (flags & REF_LAST_ROW_ABS) ? range.last_row : r->row + range.last_row;
  const int first_column =
      (flags & REF_FIRST_COL_ABS) ? range.first_column : r->column + range.first_column;
  const int last_column =
      (flags & REF_LAST_COL_ABS) ? range.last_column : r->column + range.last_column;
  // An offset can lead off the sheet, and such a name is skipped by the caller.
  for (int v : {first_row, last_row, first_column, last_column})
    if (v < 0 || v > SHEET_LAST_ROW) return false;
  range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, first_row, last_row, first_column,
                 last_column, flags, REF_TEXT_DOCUMENT_STYLE);
  return true;
}

}  // namespace

bool sylk_read_format(SylkReader *r, char *fields) {
  FormatRecord f;
  SylkField field{};
  while (sylk_next_field(&fields, &field)) {
    // Letters outside D to Y are skipped here; unknown ones between them are ignored in
    // format_field.
    if (field.letter < 'D' || field.letter > 'Y') continue;
    if (!format_field(r, &f, field)) return false;
  }
  // A record with only sizes, display settings or a position stores no cell.
  return !f.any || store_format(r, &f);
}

bool sylk_read_font_or_picture(SylkReader *r, char *fields) {
  // The rest of the line goes on whole, without being split into fields, because a picture may
  // contain semicolons.
  if (fields[0] == ';' && fields[1] == 'P') return picture_record(r, fields + 2);
  return font_record(r, fields);
}

bool sylk_read_name(SylkReader *r, char *fields) {
  SylkField field{};
  LenString name[PSTR_MAX_LEN + 2];
  // N has to be the first field and E the second. Any other order, a bad name or an unusable range
  // skips the name and lets the import go on.
  if (!sylk_next_field(&fields, &field) || field.letter != 'N' || !name_text(field.value, name))
    return true;
  if (!sylk_next_field(&fields, &field) || field.letter != 'E') return true;
  LenString reference[REF_TEXT_SIZE];
  if (!reference_of(r, field.value, reference)) return true;
  CurrentCellGuard saved;
  // The name is defined with the import's sheet as the current one, because the reference text
  // carries no sheet.
  current_sheet = static_cast<int16_t>(r->sheet);
  return name_define(name, reference) != 0;
}
