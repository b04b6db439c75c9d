#include "sheet/entry_line.h"

#include <cstring>

#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/format_family.h"

LenString entry_edit_text[EDIT_TEXT_BUFFER];

namespace {

// General with all the digits a double holds, for edit texts.
constexpr uint16_t EDIT_DEFAULT_DIGITS = 15;

// Whether entering the text again would lose it: an empty text, one that
// begins with a quote (entry drops one), one that reads wholly as a
// number, and one that begins with "=" (the entry line enters it as a
// formula). A quote cannot keep a text that reads as a percentage, date
// or time: entry reads those after dropping it.
bool needs_quote(const LenString *text) {
  if (text[0] == 0 || text[1] == '"' || text[1] == '=') return true;
  double number = 0;
  return entry_text_is_number(text, &number);
}

}  // namespace

void cell_edit_text(WorksheetDocument *document, int sheet, int row, int column,
                    LenString *buffer) {
  // Dates and times keep their format; everything else shows general.
  cell_lookup(document, sheet, row, column);
  CellImage &cell = cell_lookup_state.image;
  if (!family_is_date_or_time(format_family(cell.format))) cell.format = 0;

  // Formulas as their text, never as their value.
  const uint16_t flags = document != nullptr ? document->option_word & ~DOC_OPTION_SHOW_VALUES : 0;
  cell_to_text(document, flags, buffer, sheet, row, column, EDIT_DEFAULT_DIGITS);
  buffer[buffer[0] + 1] = 0;

  // A text that would not come back as itself is quoted: entry drops
  // one leading quote.
  const int kind = cell_kind(cell.state);
  const bool text_cell = kind == CELL_SHORT_TEXT || kind == CELL_LONG_TEXT ||
                         (kind == CELL_DATUM && cell.extra == DATUM_BYTES);
  if (text_cell && !cell_is_formula(cell.state) && needs_quote(buffer)) {
    // A text of 255 characters keeps them all in the C string; its length
    // byte stops at 255.
    const int length = buffer[0];
    std::memmove(buffer + 2, buffer + 1, static_cast<size_t>(length));
    buffer[1] = '"';
    buffer[0] = static_cast<LenString>(length < PSTR_MAX_LEN ? length + 1 : PSTR_MAX_LEN);
    buffer[length + 2] = 0;
  }
}
