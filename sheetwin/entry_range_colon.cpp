// A formula with a range written the way other spreadsheets write it
// (B2:B4) would read B2 as the name of a document: the entry is refused
// with a message that shows the range as this program writes it (B2..B4).
#include <cctype>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sheet/document.h"
#include "sheetwin/entry_impl.h"

namespace {

// A cell reference's text, at most "$ABC$12345678".
constexpr size_t kReferenceMax = 16;

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The length of a cell reference (column letters, row digits, each
// perhaps after "$") at `at`, or 0.
size_t cell_reference_length(const char *text, size_t length, size_t at) {
  size_t i = at;
  if (i < length && text[i] == '$') i++;
  const size_t letters = i;
  while (i < length && std::isalpha(static_cast<unsigned char>(text[i])) && i - letters < 3) i++;
  if (i == letters) return 0;
  if (i < length && text[i] == '$') i++;
  const size_t digits = i;
  while (i < length && std::isdigit(static_cast<unsigned char>(text[i]))) i++;
  if (i == digits || (i < length && is_word_char(text[i])) || i - at >= kReferenceMax) return 0;
  return i - at;
}

bool starts_word(const char *text, size_t at) {
  return at == 0 || !(is_word_char(text[at - 1]) || text[at - 1] == '$' || text[at - 1] == '\'');
}

bool names_open_document(const char *name) {
  LenString wanted[PSTR_MAX_LEN + 2];
  c_to_pstr(name, wanted);
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next)
    if (d->stream.base_name != nullptr && pstr_compare_nocase(d->stream.base_name, wanted) == 0)
      return true;
  return false;
}

void copy_part(const char *text, size_t at, size_t n, char out[kReferenceMax + 1]) {
  std::memcpy(out, text + at, n);
  out[n] = '\0';
}

}  // namespace

bool entry_refuse_colon_range(const char *text, size_t length) {
  if (length == 0 || text[0] != '=') return false;
  bool quoted = false;
  for (size_t i = 1; i < length; i++) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted || !starts_word(text, i)) continue;
    const size_t first = cell_reference_length(text, length, i);
    if (first == 0 || i + first >= length || text[i + first] != ':') continue;
    const size_t second = cell_reference_length(text, length, i + first + 1);
    char left[kReferenceMax + 1], right[kReferenceMax + 1];
    copy_part(text, i, first, left);
    if (second == 0 || names_open_document(left)) continue;
    copy_part(text, i + first + 1, second, right);
    char message[2 * PSTR_MAX_LEN];
    format_text(message, sizeof message, msg_cstr(ERR_ENTRY_RANGE_COLON), left, right, left, right);
    report_error_cstr(message, ERR_ENTRY_RANGE_COLON);
    return true;
  }
  return false;
}
