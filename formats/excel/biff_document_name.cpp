// Encoded document names of external references: a kind byte, then the
// name. Kind 1 is an encoded path whose control characters stand for the
// volume, the root and the separators; other kinds are plain text in which
// code 3 separates the parts (written "|").
#include <cstring>
#include <initializer_list>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "foundation/chartables.h"

namespace {

// Class bit of letters, digits and word characters.
constexpr uint16_t CLASS_WORD = 0x0010;
// A name marked for quoting takes a byte more: such names, and to keep a
// plain length byte from reading as the mark, all names stay below 255.
constexpr int NAME_MOST = PSTR_MAX_LEN - 1;

void put(LenString *out, uint8_t c) {
  if (out[0] < NAME_MOST) out[++out[0]] = c;
}

// The number written by the last one or two digits, minus one; 0 when the
// text does not end in a digit.
uint8_t trailing_number_code(const uint8_t *chars, int count) {
  const auto digit = [&](int i) { return i >= 0 && chars[i] >= '0' && chars[i] <= '9'; };
  if (!digit(count - 1)) return 0;
  int value = chars[count - 1] - '0';
  if (digit(count - 2)) value += 10 * (chars[count - 2] - '0');
  return static_cast<uint8_t>(value - 1);
}

void decode_path(const uint8_t *chars, int count, LenString *out) {
  if (count > 0 && chars[0] == 9) {
    out[0] = 1;
    out[1] = trailing_number_code(chars, count);
    return;
  }
  for (int i = 0; i < count; i++) {
    switch (chars[i]) {
      case 1:  // volume
      case 3:  // root
        out[0] = 0;
        break;
      case 2:
      case 4:
        break;
      case 5:  // a counted text follows: skipped
        if (i + 1 < count) i += 1 + chars[i + 1];
        break;
      default:
        put(out, chars[i]);
    }
  }
}

void decode_plain(const uint8_t *chars, int count, LenString *out) {
  for (int i = 0; i < count; i++) put(out, chars[i] == 3 ? '|' : chars[i]);
}

// "[book]sheet": the book moves to the front, the "]" becomes the sheet
// name's length byte. The sheet name, or null.
const uint8_t *split_sheet(LenString *out) {
  if (out[0] < 2 || out[1] != '[') return nullptr;
  const uint8_t *close =
      static_cast<const uint8_t *>(memchr(out + 2, ']', static_cast<size_t>(out[0] - 1)));
  if (close == nullptr) return nullptr;
  const int book = static_cast<int>(close - out) - 2;
  const int sheet = out[0] - book - 2;
  memmove(out + 1, out + 2, static_cast<size_t>(book));
  out[0] = static_cast<uint8_t>(book);
  LenString *sheet_name = out + 1 + book;
  memmove(sheet_name + 1, close + 1, static_cast<size_t>(sheet));
  sheet_name[0] = static_cast<uint8_t>(sheet);
  return sheet_name;
}

bool needs_quotes(const LenString *name) {
  if (name[0] == 0) return true;
  for (int i = 1; i <= name[0]; i++) {
    const uint8_t c = name[i];
    if (c == ' ' && i > 1 && name[i - 1] != ' ') continue;
    if (!(CharClassTable[c] & CLASS_WORD)) return true;
  }
  return false;
}

// Marks the name: length byte 255, then its length and characters. The
// sheet name after it moves along.
void mark_quoted(LenString *book, const uint8_t **sheet_name) {
  const int sheet_bytes = *sheet_name != nullptr ? (*sheet_name)[0] + 1 : 0;
  memmove(book + 1, book, static_cast<size_t>(book[0] + 1 + sheet_bytes));
  book[0] = PSTR_MAX_LEN;
  if (*sheet_name != nullptr) *sheet_name += 1;
}

}  // namespace

void biff_decode_document_name(LenString *book, const uint8_t **sheet_name,
                               const uint8_t *encoded) {
  book[0] = 0;
  const uint8_t *sheet = nullptr;
  if (encoded[0] > 0) {
    const uint8_t *chars = encoded + 2;
    const int count = encoded[0] - 1;
    if (encoded[1] == 1) {
      decode_path(chars, count, book);
    } else {
      decode_plain(chars, count, book);
    }
    sheet = split_sheet(book);
  }
  if (needs_quotes(book)) mark_quoted(book, &sheet);
  if (sheet_name != nullptr) *sheet_name = sheet;
}

void biff_document_name_to_internal(LenString *book, LenString *sheet) {
  LenString *name = book[0] == PSTR_MAX_LEN ? book + 1 : book;
  for (LenString *text : {name, sheet}) {
    if (text == nullptr) continue;
    for (int i = 1; i <= text[0]; i++) text[i] = ExternalToInternalTable[text[i]];
  }
}
