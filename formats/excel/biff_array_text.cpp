// The text of an Excel constant array, kept after its formula's token
// list: {a,b;c,d} with our argument and row separators.
#include <cstring>

#include "formats/excel/biff_decode.h"
#include "formats/excel/biff_decode_impl.h"
#include "formats/excel/biff_import.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"

namespace {

// Array value types.
enum : uint8_t {
  VALUE_EMPTY = 0,
  VALUE_NUMBER = 1,
  VALUE_TEXT = 2,
  VALUE_BOOLEAN = 4,
  VALUE_ERROR = 16,
};
constexpr int VALUE_DATA = 8;  // bytes of numbers, booleans, errors, empties

// Row separator of arrays; the statement separator of the settings.
unsigned char row_separator() {
  return intl.statement_separator != 0 ? intl.statement_separator : ';';
}

struct ArrayWriter {
  const uint8_t *bytes;
  int end;  // readable bytes
  int at;
  char text[BIFF_TEXT_BUFFER];
  int length;
  bool cut;

  bool has(int n) const { return at + n <= end; }
  void put(const char *s, int n) {
    if (n > BIFF_TEXT_BUFFER - 1 - length) {
      n = BIFF_TEXT_BUFFER - 1 - length;
      cut = true;
    }
    std::memcpy(text + length, s, static_cast<size_t>(n));
    length += n;
  }
  void put(const char *s) { put(s, static_cast<int>(std::strlen(s))); }
  void put_char(unsigned char c) {
    char s[1] = {static_cast<char>(c)};
    put(s, 1);
  }
};

void put_number(ArrayWriter *w) {
  double value;
  std::memcpy(&value, w->bytes + w->at, sizeof value);
  LenString text[PSTR_MAX_LEN + 2];
  real_to_pstr(text, value);
  w->put(reinterpret_cast<const char *>(text + 1), text[0]);
}

// BIFF8 texts: u16 count, option byte (bit 0: 16-bit characters); earlier
// ones a count byte. False when the data ends inside.
bool put_text(ArrayWriter *w) {
  bool v8 = biff_call.version == BIFF_V8;
  int head = v8 ? 3 : 1;
  if (!w->has(head)) return false;
  int count = v8 ? (w->bytes[w->at] | w->bytes[w->at + 1] << 8) : w->bytes[w->at];
  int width = v8 && (w->bytes[w->at + 2] & 0x01) ? 2 : 1;
  w->at += head;
  if (!w->has(count * width)) return false;
  for (int i = 0; i < count; i++) {
    const uint8_t *c = w->bytes + w->at + i * width;
    w->put_char(width == 2 && c[1] != 0 ? '?' : c[0]);
  }
  w->at += count * width;
  return true;
}

// One value; false when the data ends or the type is not known.
bool put_value(ArrayWriter *w) {
  if (!w->has(1)) return false;
  uint8_t type = w->bytes[w->at++];
  switch (type) {
    case VALUE_NUMBER:
      if (!w->has(VALUE_DATA)) return false;
      put_number(w);
      break;
    case VALUE_TEXT:
      return put_text(w);
    case VALUE_BOOLEAN:
      if (!w->has(VALUE_DATA)) return false;
      w->put(msg_cstr(w->bytes[w->at] ? 1293 : 1294));
      break;
    case VALUE_EMPTY:
    case VALUE_ERROR:
      if (!w->has(VALUE_DATA)) return false;
      break;
    default:
      return false;
  }
  w->at += VALUE_DATA;
  return true;
}

}  // namespace

void biff_array_text(ExcelReader *r, const uint8_t *tokens, int *offset) {
  static ArrayWriter w;
  w.bytes = tokens;
  w.end = biff_call.data_end;
  w.at = *offset;
  w.length = 0;
  w.cut = false;
  bool v8 = biff_call.version == BIFF_V8;
  bool whole = w.has(3);
  int columns = 0, rows = 0;
  if (whole) {
    columns = tokens[w.at] + (v8 ? 1 : 0);
    if (!v8 && columns == 0) columns = 256;
    rows = (tokens[w.at + 1] | tokens[w.at + 2] << 8) + (v8 ? 1 : 0);
    w.at += 3;
  }
  w.put("{");
  for (int r = 0; whole && r < rows; r++) {
    if (r > 0) w.put_char(row_separator());
    for (int c = 0; whole && c < columns; c++) {
      if (c > 0) w.put_char(intl.list_separator);
      whole = put_value(&w);
    }
  }
  w.put("}");
  w.text[w.length] = '\0';
  // The data ended early or held what is not known: nothing after it can
  // be trusted.
  if (!whole || w.cut) biff_text_stack.overflow = true;
  *offset = whole ? w.at : biff_call.data_end;
  biff_stack_push(r, w.text);
}
