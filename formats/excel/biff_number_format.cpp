// Number formats of Excel cells: the built-in format texts, the FORMAT
// records of the workbook, and the conversion of a cell's format into a
// picture of a document format.
#include <cstring>

#include "docfile/format_convert.h"
#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_date_family.h"
#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/memory.h"
#include "foundation/picture.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"

namespace {

struct BuiltinNumberFormat {
  uint16_t key;  // the file's format index minus one
  const char *text;
};

// The texts as Excel writes them, blanks and tabs included.
constexpr BuiltinNumberFormat BuiltinNumberFormats[] = {
    {4, "$#,##0;-$#,##0"},
    {5, "$#,##0;[Red]-$#,##0"},
    {6, "$#,##0.00;-$#,##0.00"},
    {7, "$#,##0.00;[Red]-$#,##0.00"},
    {11, "# ?\\/?"},
    {12, "# ?\?\\/?\?"},
    {36, "#,##0;-#,##0"},
    {37, "#,##0;[Red]-#,##0"},
    {38, "#,##0.00;-#,##0.00"},
    {39, "#,##0.00;[Red]-#,##0.00"},
    {40, " * #,##0 ;-* #,##0 ; * - ; @ "},
    {41, " $* #,##0 ;-$* #,##0 ; $* - ; @ "},
    {42, " * #,##0.00 ;-* #,##0.00 ; * -\t; @ "},
    {43, " $* #,##0.00 ;-$* #,##0.00 ; $* -\t; @ "},
    {48, "@"},
    {13, "mm/dd/yy"},
    {14, "dd-mmm-yy"},
    {15, "dd-mmm"},
    {16, "mmm-yy"},
    {17, "h:mm AM/PM"},
    {18, "h:mm:ss AM/PM"},
    {19, "hh:mm"},
    {20, "hh:mm:ss"},
    {21, "mm/dd/yy hh:mm"},
    {44, "mm:ss"},
    {45, "[h]:mm:ss"},
    {46, "mm:ss"},
};
// The text of a missing format.
constexpr uint16_t FALLBACK_KEY = 4;

// The telephone-number format, which the converter cannot take, and the
// picture it becomes.
constexpr const char *PHONE_FORMAT = "[<=9999999]###\\-####;\\(###\\)\\ ###\\-####";
constexpr const char *PHONE_PICTURE = "### ### ####";

// File format indexes below 50 meet the built-in table one below their
// own index.
uint16_t format_key(uint16_t file_index) {
  return file_index < 50 && file_index > 0 ? static_cast<uint16_t>(file_index - 1) : file_index;
}

const char *builtin_text(uint16_t key) {
  for (const BuiltinNumberFormat &row : BuiltinNumberFormats) {
    if (row.key == key) return row.text;
  }
  return nullptr;
}

const LenString *workbook_text(ExcelReader *r, uint16_t key) {
  for (int i = 0; i < r->state.format_count; i++) {
    const BiffFormatEntry &entry = r->state.formats[i];
    if (entry.text != nullptr && format_key(entry.index) == key) return entry.text;
  }
  return nullptr;
}

// The foreign text of format `key` into `out` (256 bytes).
void format_text_of(ExcelReader *r, uint16_t key, LenString *out) {
  const char *builtin = builtin_text(key);
  const LenString *own = builtin == nullptr ? workbook_text(r, key) : nullptr;
  if (own != nullptr) {
    std::memcpy(out, own, own[0] + 1u);
  } else {
    c_to_pstr(builtin != nullptr ? builtin : builtin_text(FALLBACK_KEY), out);
  }
}

bool is_text(const LenString *text, const char *c) {
  return std::strlen(c) == text[0] && std::memcmp(text + 1, c, text[0]) == 0;
}

// Copies `text` without double quotes and backslashes, as FORMAT records
// counted by FORMATCOUNT carry them.
LenString *dup_unquoted(const LenString *text) {
  LenString plain[PSTR_MAX_LEN + 2];
  plain[0] = 0;
  for (int i = 1; i <= text[0]; i++) {
    if (text[i] != '"' && text[i] != '\\') plain[++plain[0]] = text[i];
  }
  return pstr_dup(plain);
}

// Room for one more FORMAT entry: the table grows in doublings, so that
// a workbook of many formats reads in linear time.
int format_table_room(ExcelReader *r) {
  const int count = r->state.format_count;
  if (count == UINT16_MAX) return 0;
  if (count == 0) mem_free_and_null(&r->state.formats);
  return biff_grow_array(reinterpret_cast<void **>(&r->state.formats), count,
                         sizeof(BiffFormatEntry));
}

// The FORMAT record's text into `out`; 0 when it does not lie in the body.
int format_record_text(ExcelReader *r, LenString *out) {
  const uint8_t *body = r->state.buffer;
  const int available = biff_body_length(r) - 2;
  if (biff_is_biff8(r)) return biff_unicode_text(body + 2, available, 2, out) >= 0;
  if (available < 1 || body[2] + 1 > available) return 0;
  std::memcpy(out, body + 2, body[2] + 1u);
  return 1;
}

}  // namespace

uint16_t biff_builtin_format_code(uint16_t biff_index) {
  switch (biff_index) {
    case 0:
      return 0;
    case 1:
      return 0x10;
    case 2:
      return 0x12;
    case 3:
      return 0x210;
    case 4:
      return 0x212;
    case 9:
      return 0x30;
    case 10:
      return 0x32;
    case 11:
      return 0x42;
    default:
      return 0xE0;  // custom: the format text is looked up
  }
}

int biff_format_record(ExcelReader *r) {
  LenString text[PSTR_MAX_LEN + 2];
  if (biff_body_length(r) < 2 || !format_record_text(r, text)) return 1;  // malformed: left out
  const int within_count = r->state.format_count < r->state.format_count_value;
  if (!format_table_room(r)) return 0;
  LenString *copy = within_count ? dup_unquoted(text) : pstr_dup(text);
  if (copy == nullptr) return 0;
  BiffFormatEntry &entry = r->state.formats[r->state.format_count++];
  entry.index = le_get_u16(r->state.buffer);
  entry.text = copy;
  return 1;
}

int biff_cell_number_format(ExcelReader *r, CellImage *image, uint16_t format_index,
                            int16_t *date_flag) {
  WorksheetDocument *doc = r->document;
  LenString foreign[PSTR_MAX_LEN + 2];
  LenString native[PSTR_MAX_LEN + 2];
  format_text_of(r, format_index, foreign);
  FormatEntry copy = biff_image_format(r, image);
  ColorSpec first = color_spec(copy.text_color, static_cast<uint8_t>(copy.text_color >> 24));
  ColorSpec second = color_spec(copy.border_color, static_cast<uint8_t>(copy.border_color >> 24));
  if (is_text(foreign, PHONE_FORMAT)) {
    c_to_pstr(PHONE_PICTURE, native);
  } else {
    number_format_sylk_mode = false;
    int date = 0;
    // A text the converter cannot take leaves the cell in the general format.
    if (convert_number_format(foreign, native, &first, &second, &date) < 0) {
      image->format &= static_cast<uint16_t>(~CELL_FORMAT_CODE);
      return 1;
    }
    if (date != 0) {
      *date_flag = 1;
      // A date or time the families show is shown by its family, as the
      // same date typed or read from text is.
      const uint16_t family = biff_date_family(foreign);
      if (family != 0) {
        image->format = format_with_family(image->format, family);
        return 1;
      }
    }
  }
  if (compile_format_picture(native) != PICTURE_COMPILED) {
    image->format &= static_cast<uint16_t>(~CELL_FORMAT_CODE);
    return 1;
  }
  copy.picture = native;
  copy.text_color = color_spec_word(first);
  copy.border_color = color_spec_word(second);
  uint16_t style = 0;
  if (!doc_format_intern(doc, &copy, &style)) return 0;
  image->style = style;
  return 1;
}
