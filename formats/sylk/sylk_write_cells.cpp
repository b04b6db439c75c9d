// The SYLK writer's pictures, fonts and cells: the pictures and fonts the
// sheet uses are gathered first (hashed, so each is written once), then
// every cell gives an F record and, with content, a C record.
#include <strings.h>

#include <cstring>

#include "data/messages.h"
#include "docfile/format_convert.h"
#include "formats/lotus/lotus_prompt.h"
#include "formats/sylk/r1c1.h"
#include "formats/sylk/sylk_write_impl.h"
#include "formula/error_names.h"
#include "formula/lister.h"
#include "foundation/intl.h"
#include "foundation/pstring.h"
#include "sheet/cell_attribute.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/reference_text.h"

namespace {

// Works in two passes over the sheet. The first gives a number to each font, number picture and
// custom picture in use and keeps the tables in the SylkWriter; the second writes an F record for
// each shown cell and a C record where there is something to say, looking the numbers up in those
// tables. Both passes share each_cell, so they meet the same cells, except that the range may have
// been clipped in between. The F record carries the position and the C record relies on it, which
// fixes their order.
constexpr int FIRST_NUMBER_PICTURE = SYLK_DATE_PICTURES;
constexpr int FIRST_FONT = 5;
// The shifted form of the family, as kind_of returns it.
constexpr int PICTURE_KIND = 14;
constexpr uint16_t PARENTHESES = 0x0100;
constexpr uint16_t THOUSANDS = 0x0200;
constexpr uint16_t ZERO_BLANK = 0x0400;
constexpr uint16_t HIDDEN = 0x0800;
// Written as `-` before the decimals; in a number picture it stands for two decimals, whatever the
// low four bits say.
constexpr uint16_t SPECIAL_DECIMALS = 0x8000;
constexpr int FORMULA_TEXT_SIZE = 2048;

int kind_of(uint16_t attribute) { return (attribute & CELL_FORMAT_FAMILY) >> 4; }

std::string pstr(const LenString *text) {
  return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
}

// An erased cell may still have a kind, so the flag is tested too.
bool cell_shown(const CellImage &image) {
  return cell_kind(image.state) != CELL_EMPTY && !(image.state & CELL_ERASED);
}

using CellStep = bool (*)(SylkWriter *w, int row, int column, const CellImage &image);

// Runs `step` on every cell with content of rows and columns up to the
// used range's last, row by row.
bool each_cell(SylkWriter *w, CellStep step) {
  for (int row = 0; row <= w->last_row; row++) {
    // The lookup is made only for its side effect: it leaves the row's vector in
    // cell_lookup_state. The pointer is then kept in a local while the steps run.
    cell_lookup(w->document, w->sheet, row, 0);
    RowVector *vector = cell_lookup_state.row;
    if (vector == nullptr) continue;
    // The row may reach past the used range or its clip, and ends early when it is shorter.
    const int last = vector->last < w->last_column ? vector->last : w->last_column;
    for (int column = vector->first; column <= last; column++) {
      CellImage image{};
      cell_unpack(row_slot(vector, column), &image);
      if (cell_shown(image) && !step(w, row, column, image)) return false;
    }
  }
  return true;
}

bool note_number_picture(SylkWriter *w, int, int, const CellImage &image) {
  if (kind_of(image.format) > 4) return true;
  // The key is the whole attribute, the same one picture_and_format looks up. The size is taken
  // before the push, so the number equals the attribute's index in number_order.
  if (w->number_pictures.emplace(image.format, static_cast<int>(w->number_order.size())).second)
    w->number_order.push_back(image.format);
  return true;
}

std::string font_record(const FormatEntry &entry) {
  // Sizes are written in twentieths of a point: 10 becomes M200. The finished record also serves
  // as the key by which collect_entries finds equal fonts.
  std::string record = "P;E" + (entry.font_name != nullptr ? pstr(entry.font_name) : "") + ";M" +
                       std::to_string(entry.font_size * 20);
  static constexpr struct {
    uint16_t bit;
    char letter;
  } STYLES[] = {{0x01, 'B'}, {0x02, 'I'}, {0x04, 'U'}, {0x08, 'O'}, {0x10, 'H'}};
  if (entry.style_bits & 0x1F) {
    record += ";S";
    for (const auto &s : STYLES)
      if (entry.style_bits & s.bit) record.push_back(s.letter);
  }
  int row = 0;
  // Called for the table row it stores in `row`, through which the file's colour number is found.
  color_name_text(color_spec(entry.text_color, 0), &row);
  return record + ";L" + std::to_string(format_colors[row].foreign_number);
}

// The custom picture of entry `index` as SYLK text, or empty.
std::string custom_picture(int index) {
  char text[4 * PSTR_MAX_LEN];
  int length = 0, single = 0;
  // The picture starts at the fourth character, so a length of 3 or less means there is none.
  if (format_to_text(text, sizeof text, index, &length, &single) != FORMAT_TEXT_DONE || length <= 3)
    return {};
  return std::string(text + 3, static_cast<size_t>(length - 3));
}

void collect_entries(SylkWriter *w) {
  const WorksheetDocument *d = w->document;
  std::unordered_map<std::string, int> fonts, pictures;
  // Entries skipped below keep these values: the first font and no custom picture.
  w->entry_font.assign(d->format_count, FIRST_FONT);
  w->entry_picture.assign(d->format_count, -1);
  for (int i = 0; i < d->format_count; i++) {
    const FormatEntry &entry = d->formats[i];
    // Unused entries are skipped, but entry 0 is always taken. Its font is therefore the first
    // one, number 5, on which styles outside the table fall back.
    if (i > 0 && entry.ref_count <= 0) continue;
    const std::string font = font_record(entry);
    const auto f = fonts.emplace(font, static_cast<int>(w->fonts.size()));
    if (f.second) w->fonts.push_back(font);
    // Equal records share one number: the second distinct font gets 5 + 1 = 6.
    w->entry_font[i] = FIRST_FONT + f.first->second;
    if (entry.picture == nullptr) continue;
    const std::string picture = custom_picture(i);
    if (picture.empty()) continue;
    const auto p = pictures.emplace(picture, static_cast<int>(w->custom_pictures.size()));
    if (p.second) w->custom_pictures.push_back(picture);
    w->entry_picture[i] = p.first->second;
  }
}

// The format letter of a custom picture's text.
char custom_letter(const std::string &text) {
  // The first telling character outside quotes and escapes decides. In `"$"0.00%` the quoted
  // dollar is skipped and the result is `%`.
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == '"') {
      const size_t close = text.find('"', i + 1);
      // A quote that is never closed swallows the rest, leaving the letter F.
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    if (c == '*' || c == '\\') {
      // The character after `*` or a backslash is literal, so it is stepped over.
      i++;
      continue;
    }
    if (text.size() - i >= 7 && strncasecmp(text.c_str() + i, "GENERAL", 7) == 0) return 'G';
    if (c == '$' || c == '%') return c;
    // An E counts as an exponent only when a sign follows it.
    if ((c == 'E' || c == 'e') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-'))
      return 'E';
  }
  return 'F';
}

int custom_decimals(const std::string &text) {
  const size_t point = text.find('.');
  if (point == std::string::npos) return 0;
  int n = 0;
  // Counts the digit places right after the first point: `0.0#` gives 2.
  for (size_t i = point + 1; i < text.size() && (text[i] == '0' || text[i] == '#'); i++) n++;
  return n;
}

char alignment_letter(uint16_t attribute) {
  static constexpr char LETTERS[] = {'G', 'L', 'C', 'R'};
  // The two alignment bits moved down to 0 to 3 pick the letter.
  return LETTERS[(attribute & CELL_ALIGN_MASK) >> 12];
}

// ";P", ";F" and the format letters of the cell.
std::string picture_and_format(const SylkWriter *w, const CellImage &image) {
  // With the nine date pictures in front, attribute 0x0212 as the first number picture gives
  // `;P9;FF2G`: fixed, 2 decimals, general alignment.
  const int kind = kind_of(image.format);
  const size_t style = image.style < w->entry_picture.size() ? image.style : 0;
  std::string text;
  char letter = 'G';
  int decimals = image.format & 0x000F;
  if (kind >= 5 && kind <= 13) {
    // The date kinds keep the letter G, as the picture alone describes them.
    text = ";P" + std::to_string(kind - 5);
  } else if (kind <= 4) {
    // `at` relies on the first pass having noted this very attribute; a missing one would throw.
    text = ";P" + std::to_string(FIRST_NUMBER_PICTURE + w->number_pictures.at(image.format));
    static constexpr char LETTERS[] = {'G', 'F', 'C', '%', 'E'};
    letter = LETTERS[kind];
  } else if (kind == PICTURE_KIND && style < w->entry_picture.size() &&
             w->entry_picture[style] >= 0) {
    const int custom = w->entry_picture[style];
    const std::string &picture = w->custom_pictures[custom];
    text = ";P" +
           std::to_string(FIRST_NUMBER_PICTURE + static_cast<int>(w->number_order.size()) + custom);
    // Letter and decimals come from the picture's text here, since the attribute's own decimals
    // need not agree with it.
    letter = custom_letter(picture);
    decimals = custom_decimals(picture);
  }
  text += ";F";
  text.push_back(letter);
  if (image.format & SPECIAL_DECIMALS) text.push_back('-');
  text += std::to_string(decimals);
  text.push_back(alignment_letter(image.format));
  return text;
}

std::string styles(const SylkWriter *w, const CellImage &image) {
  const WorksheetDocument *d = w->document;
  // A style outside the table falls back to entry 0.
  const int style = image.style < d->format_count ? image.style : 0;
  const uint16_t bits = d->format_count > 0 ? d->formats[style].style_bits : 0;
  std::string text = ";S";
  if (bits & 0x01) text.push_back('D');
  if (bits & 0x02) text.push_back('I');
  if (image.marks & CELL_BORDER_TOP) text.push_back('T');
  if (image.marks & CELL_BORDER_BOTTOM) text.push_back('B');
  if (image.marks & CELL_BORDER_LEFT) text.push_back('L');
  if (image.marks & CELL_BORDER_RIGHT) text.push_back('R');
  const size_t font = static_cast<size_t>(style);
  // M comes last and is always given. A bold cell with a top border and the first font yields
  // `;SDTM5`.
  return text + "M" +
         std::to_string(font < w->entry_font.size() ? w->entry_font[font] : FIRST_FONT);
}

bool format_record(SylkWriter *w, int row, int column, const CellImage &image) {
  std::string line = "F";
  line.append(picture_and_format(w, image)).append(styles(w, image));
  // Only a changed row or column is written: after row 5, column 2, the cell in row 5, column 3
  // needs just `;X3`. The first cell is compared with the position from the B record.
  if (row + 1 != w->written_row) line += ";Y" + std::to_string(row + 1);
  if (column + 1 != w->written_column) line += ";X" + std::to_string(column + 1);
  w->written_row = row + 1;
  w->written_column = column + 1;
  return sylk_write_line(w, line);
}

// ";K" and the value of the cell (or of its formula's result); an error
// by its name, none for an error other spreadsheets do not name.
std::string value_field(const CellImage &image) {
  const int kind = cell_kind(image.state);
  if (kind == CELL_NUMBER) {
    LenString text[PSTR_MAX_LEN + 2];
    return ";K" + pstr(real_to_pstr(text, image.value.number));
  }
  if (kind == CELL_ERROR) {
    const char *name = error_counterpart(image.value.error);
    // Without a name the field is left out, but a formula in the cell is still written.
    return name != nullptr ? std::string(";K") + name : std::string();
  }
  const LenString *text = cell_image_text(&image);
  // A cell with neither number, error nor text has no value field.
  if (text == nullptr) return {};
  std::string value = ";K\"";
  for (int i = 1; i <= text[0]; i++) {
    value.push_back(static_cast<char>(text[i]));
    // A single semicolon would end the field, so it is doubled: `a;b` becomes `;K"a;;b"`.
    if (text[i] == ';') value.push_back(';');
  }
  return value + "\"";
}

// A formula the R1C1 lister cannot write: counted, asked about, and
// written as its text. 0 cancels the export.
bool formula_problem(SylkWriter *w, int row, int column, const CellImage &image,
                     std::string *line) {
  w->problems++;
  if (!w->stop_asking) {
    LenString subject[REF_TEXT_SIZE];
    cell_ref_text(subject, REF_TEXT_NO_SHEET, row, column, 0, REF_TEXT_DOCUMENT_STYLE);
    double answer = 0;
    if (!lotus_prompt_ask(MSG_LOTUS_FORMULA, subject, &answer) || answer == 0) return false;
    // Answer 1 gives 0 and asking goes on; answer 2 gives 1 and later problems are only counted.
    // The half guards against an answer slightly below a whole number.
    w->stop_asking = static_cast<int>(answer - 1 + 0.5);
  }
  char text[FORMULA_TEXT_SIZE];
  // Replaces the line built so far, so the cell's value gives way to the formula's text, or to an
  // empty string when that can't be listed either.
  if (list_formula(w->document, image.formula, text, sizeof text) < 0) text[0] = '\0';
  *line = "C;K\"" + std::string(text) + "\"";
  return true;
}

bool content_record(SylkWriter *w, int row, int column, const CellImage &image) {
  std::string line = "C";
  line.append(value_field(image));
  if (cell_is_formula(image.state)) {
    CurrentCellGuard saved;
    // The R1C1 writer gets no position as an argument, so the cell is made the current one first.
    // The casts fit because the range was clipped to 32766.
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    char r1c1[SYLK_TEXT_SIZE];
    if (write_r1c1_formula(w->document, image.formula, r1c1) > 0)
      line += ";E" + std::string(r1c1);
    else if (!formula_problem(w, row, column, image, &line))
      return false;
  }
  // Added after the formula step, which may have replaced the line.
  if (image.state & CELL_LOCKED) line += ";N";
  if (image.format & HIDDEN) line += ";H";
  // A lone `C` has nothing to tell, so a blank unlocked cell ends with its F record.
  return line.size() == 1 || sylk_write_line(w, line);
}

// F has to come first, because C carries no row or column of its own.
bool cell_records(SylkWriter *w, int row, int column, const CellImage &image) {
  return format_record(w, row, column, image) && content_record(w, row, column, image);
}

}  // namespace

std::string sylk_number_picture(uint16_t attribute) {
  const int kind = kind_of(attribute);
  // Kind 0 ignores decimals and the other bits.
  if (kind == 0) return "General";
  std::string picture = kind == 2 ? pstr(intl_currency_prefix()) : "";
  // Kind 4, the exponent form, has no thousands separators. Kind 1 with the thousands bit and 2
  // decimals gives `#,##0.00`.
  picture += (attribute & THOUSANDS) && kind != 4 ? "#,##0." : "0.";
  picture += (attribute & SPECIAL_DECIMALS) ? "00" : std::string(attribute & 0x000F, '0');
  if (kind == 2) picture += pstr(intl_currency_suffix());
  if (kind == 3) picture += "%";
  if (kind == 4) picture += "E+00";
  // Parentheses and blank zeros both need a negative section; without either the one picture
  // serves all numbers.
  if (!(attribute & (PARENTHESES | ZERO_BLANK))) return picture;
  const std::string positive = picture;
  // Section breaks are doubled semicolons, as a single one would end the field. With PARENTHESES,
  // `0.00` becomes `0.00;;(0.00)`.
  picture += ";;";
  picture += (attribute & PARENTHESES) ? "(" + positive + ")" : "-" + positive;
  // Two more breaks, which leave the section for zero empty.
  if (attribute & ZERO_BLANK) picture += ";;;;";
  return picture;
}

void sylk_collect_formats(SylkWriter *w) {
  collect_entries(w);
  // The result is not looked at, because note_number_picture never returns false.
  each_cell(w, note_number_picture);
}

// Ends with false at the first failed write or when the user cancels at a formula.
bool sylk_write_cells(SylkWriter *w) { return each_cell(w, cell_records); }
