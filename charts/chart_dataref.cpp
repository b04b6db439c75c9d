/*
 * Builds data references and answers what a reference shows at a given row and column: class of
 * content, text, font and alignment. A reference stands for nothing, for a rectangle of cells or
 * for one literal text that it owns. Cells are looked up on the shared current sheet at each call,
 * so that has to be set first, while a literal gives the same answer for any row and column. Fonts
 * handed out borrow their names, so a caller must not free them.
 */
#include "charts/chart_dataref.h"

#include <cstdio>

#include "docfile/ui_default_values.h"
#include "formula/value_ref.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "print/page_painter.h"
#include "script/args.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/reference.h"

namespace {

constexpr int kLiteralLimit = 254;
constexpr int kNumericClasses = 5;  // format classes below are plain numbers
constexpr uint16_t kAlignMask = 0x3000;
constexpr int16_t kAlignLeft = 0x1000;

int kind_of(const DataRef *ref) { return ref != nullptr ? ref->kind : int{DATAREF_NONE}; }

// The application's default text font: black Helvetica in the document size.
HostFont default_text_font() {
  const DefaultFont &font = ui_default_fonts[UI_FONT_DOCUMENT];
  return HostFont{{0, 0, 0}, 1, font.size, 0, 0, const_cast<LenString *>(font.name)};
}

// The color word holds its first component in the lowest byte: 0x01332211 gives 0x11, 0x22, 0x33
// and a fourth byte of 1.
HostFont font_of(const ChartCellAttributes &cell) {
  const uint32_t c = cell.color;
  return HostFont{
      {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)},
      static_cast<uint8_t>(c >> 24),
      cell.font_size,
      cell.reserved,
      cell.style,
      const_cast<LenString *>(cell.font_name)};
}

// Puts the page being printed in place of every "&P" (either case) of
// `text`, stopping at 255 characters.
void put_page_number(LenString *text, int32_t page) {
  char digits[12];
  const int count = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(page));
  LenString made[PSTR_MAX_LEN + 1];
  int length = 0;
  for (int i = 1; i <= text[0] && length < PSTR_MAX_LEN; i++) {
    // The length test keeps the look ahead inside the text, so a final lone & is copied as it is.
    // With "&&P" on page 12 the first & is copied and the rest replaced, giving "&12".
    if (text[i] == '&' && i < text[0] && UpperCaseTable[text[i + 1]] == 'P') {
      for (int d = 0; d < count && length < PSTR_MAX_LEN; d++) made[++length] = digits[d];
      i++;
      continue;
    }
    made[++length] = text[i];
  }
  made[0] = static_cast<LenString>(length);
  pstr_copy_n(text, made, PSTR_MAX_LEN);
}

}  // namespace

int chart_dataref_parse_list(DataRef *ref, const LenString *text) {
  chart_dataref_clear(ref);
  auto *literal = static_cast<LiteralText *>(mem_alloc_zero(sizeof(LiteralText)));
  if (literal == nullptr) return 0;
  const HostFont font = default_text_font();
  literal->font = font;
  literal->font.name = font.name != nullptr ? pstr_dup(font.name) : nullptr;
  literal->text = pstr_dup_prefix(text, kLiteralLimit);
  *ref = DataRef{0, 0, 0, 0, DATAREF_LITERAL, literal};
  // The reference takes the literal before this test, so that clearing it releases a half made one
  // too. A null name counts as failure only when there was a name to copy.
  if (literal->text != nullptr && (font.name == nullptr || literal->font.name != nullptr)) return 1;
  chart_dataref_clear(ref);
  return 0;
}

int chart_dataref_cell_class(const DataRef *ref, int row, int col) {
  const int kind = kind_of(ref);
  if (kind == DATAREF_LITERAL) return 2;
  if (kind != DATAREF_CELLS) return 0;
  double number;
  ChartCellAttributes cell{};
  if (chart_cell_number(&ref->first_row, current_sheet, row, col, &number)) {
    chart_cell_attributes(&ref->first_row, current_sheet, row, col, &cell);
    // Bits 4 to 7 of the format hold its class: 0x0042 is class 4 and gives 1, 0x0053 is class 5
    // and gives 2, the same answer as text.
    return (cell.format >> 4 & 0x0f) < kNumericClasses ? 1 : 2;
  }
  LenString text[PSTR_MAX_LEN + 1];
  return chart_cell_text(&ref->first_row, current_sheet, row, col, text, &cell) ? 2 : 0;
}

int chart_dataref_cell_text(const DataRef *ref, int row, int col, LenString *text) {
  const int kind = kind_of(ref);
  if (kind == DATAREF_LITERAL) {
    const LenString *literal = ref->literal != nullptr ? ref->literal->text : nullptr;
    if (literal != nullptr) {
      pstr_copy_n(text, literal, PSTR_MAX_LEN);
    } else {
      text[0] = 0;
    }
  } else if (kind == DATAREF_CELLS) {
    ChartCellAttributes cell{};
    if (!chart_cell_text(&ref->first_row, current_sheet, row, col, text, &cell)) return 0;
  } else {
    return 0;
  }
  if (print_state.header_page != 0) put_page_number(text, print_state.header_page);
  return 1;
}

int chart_dataref_cell_font(const DataRef *ref, int row, int col, HostFont *font) {
  const int kind = kind_of(ref);
  if (kind == DATAREF_CELLS) {
    ChartCellAttributes cell{};
    chart_cell_attributes(&ref->first_row, current_sheet, row, col, &cell);
    *font = font_of(cell);
    return 1;
  }
  if (kind == DATAREF_LITERAL && ref->literal != nullptr) {
    *font = ref->literal->font;
    return 1;
  }
  *font = default_text_font();
  return 0;
}

int chart_dataref_cell_align(const DataRef *ref, int row, int col) {
  if (kind_of(ref) != DATAREF_CELLS) return kAlignLeft;
  ChartCellAttributes cell{};
  chart_cell_attributes(&ref->first_row, current_sheet, row, col, &cell);
  return cell.format & kAlignMask;
}

// Items run down a range one column wide and otherwise along its first row: item 3 of a single
// column is row 3, column 0. If the text fails the font is not filled, though the alignment is
// written; an unset reference changes neither.
int chart_dataref_item(const DataRef *ref, int n, LenString *text, HostFont *font, int16_t *align) {
  int ok = 0;
  if (chart_dataref_is_set(ref)) {
    const bool column = chart_dataref_col_count(ref) == 1;
    const int row = column ? n : 0;
    const int col = column ? 0 : n;
    ok = chart_dataref_cell_text(ref, row, col, text) &&
         chart_dataref_cell_font(ref, row, col, font);
    *align = static_cast<int16_t>(chart_dataref_cell_align(ref, row, col));
  }
  if (!ok) text[0] = 0;
  return ok;
}

int chart_dataref_from_arg(const uint8_t **cursor, DataRef *out) {
  ValueRecord v;
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_value(cursor, &v, text)) return 0;
  DataRef made{};
  int ok = 1;
  switch (v.tag) {
    case VAL_REFERENCE:
    case VAL_LOCAL_REFERENCE: {
      RangeRef r;
      val_reference_range(&v, &r);
      if (v.tag == VAL_LOCAL_REFERENCE) range_normalize(&r, nullptr);
      made =
          DataRef{r.first_row, r.last_row, r.first_column, r.last_column, DATAREF_CELLS, nullptr};
      break;
    }
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT: {
      const LenString *own = val_text(&v);
      if (own == nullptr) own = text;
      // An empty text names no cells.
      if (own[0] == 0) {
        made = DataRef{BOUNDS_UNSET, 0, 0, 0, DATAREF_CELLS, nullptr};
        break;
      }
      ok = chart_dataref_parse_list(&made, own);
      break;
    }
    default:
      ok = 0;
      break;
  }
  // The value can go now, as the new reference holds copied bounds or its own copy of the text.
  // `out` is cleared only after success, so a failed argument leaves the old reference in place;
  // it must be initialized.
  val_clear(&v);
  if (!ok) return 0;
  chart_dataref_clear(out);
  *out = made;
  return 1;
}
