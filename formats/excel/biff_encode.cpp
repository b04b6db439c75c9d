// A formula cell as BIFF5 tokens: the formula is listed as text and read
// again in the foreign-formula mode by the precedence pass. A formula that
// cannot be carried, or whose cell holds error 7, becomes the fallback
// text: the unsupported-formula mark and the formula text.
#include "formats/excel/biff_encode.h"

#include <algorithm>
#include <cstring>

#include "formats/excel/biff_encode_impl.h"
#include "formula/lister.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"

ExcelTokens excel_tokens;

namespace {

// The listed formula; the lister also keeps partial texts in it.
constexpr size_t FORMULA_TEXT_SIZE = 1024;
char formula_text[FORMULA_TEXT_SIZE];

// The cell's value error 7 means the formula cannot be evaluated here:
// it goes out as text whatever it is.
constexpr uint16_t UNSUPPORTED_ERROR = 7;
constexpr int UNSUPPORTED_MESSAGE = 1291;
constexpr int UNSUPPORTED_MARK_LENGTH = 4;

bool cell_holds_unsupported_error() {
  cell_lookup(current_document, current_sheet, current_row, current_column);
  const CellImage &cell = cell_lookup_state.image;
  return cell_kind(cell.state) == CELL_ERROR && cell.value.error == UNSUPPORTED_ERROR;
}

// The mark and as much of the text as the buffer holds.
void put_fallback(const char *text) {
  ExcelTokens &t = excel_tokens;
  std::memset(t.bytes, 0, EXCEL_TOKEN_BUFFER);
  const LenString *message = msg_lookup(UNSUPPORTED_MESSAGE);
  size_t mark = std::min<size_t>(message[0], UNSUPPORTED_MARK_LENGTH);
  std::memcpy(t.bytes, message + 1, mark);
  size_t n = std::min(std::strlen(text), EXCEL_TOKEN_BUFFER - mark);
  std::memcpy(t.bytes + mark, text, n);
  t.length = static_cast<uint16_t>(mark + n);
  t.fallback = 1;
  t.always_calc = 0;
}

bool encode_text(const char *text) {
  LexerSession session(text, 1);
  return excel_encode_formula() == 1;
}

}  // namespace

int xl_list_formula(WorksheetDocument *document, int formula, char *out, size_t size) {
  int16_t style = document->reference_style;
  document->reference_style = REF_STYLE_A1;
  int length = list_formula(document, formula, out, size);
  document->reference_style = style;
  return length;
}

int excel_formula_tokens(int formula) {
  ExcelTokens &t = excel_tokens;
  if (t.bytes == nullptr) {
    t.bytes = static_cast<uint8_t *>(mem_alloc_zero(EXCEL_TOKEN_BUFFER));
    if (t.bytes == nullptr) return 0;
  }
  std::memset(t.bytes, 0, EXCEL_TOKEN_BUFFER);
  t.length = 0;
  t.fallback = 0;
  t.always_calc = 0;
  bool listed = current_document != nullptr &&
                xl_list_formula(current_document, formula, formula_text, FORMULA_TEXT_SIZE) >= 0;
  if (!listed) formula_text[0] = '\0';
  if (!listed || cell_holds_unsupported_error() || !encode_text(formula_text)) {
    put_fallback(formula_text);
  }
  return 1;
}

void excel_encode_free() {
  mem_free_and_null(&excel_tokens.bytes);
  excel_tokens.length = 0;
  excel_tokens.fallback = 0;
  excel_tokens.always_calc = 0;
  excel_externs_clear();
}
