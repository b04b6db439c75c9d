// A formula with a range written the way other spreadsheets write it
// (B2:B4) would read B2 as the name of a document: the entry is refused
// with a message that shows the range as this program writes it (B2..B4).
#include <cctype>
#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sheet/document.h"
#include "sheetwin/entry_impl.h"

namespace {

// The length of a cell reference (column letters, row digits, each
// perhaps after "$") at `text`, or 0.
size_t cell_reference_length(const std::string &text, size_t at) {
  size_t i = at;
  if (i < text.size() && text[i] == '$') i++;
  const size_t letters = i;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) && i - letters < 3)
    i++;
  if (i == letters) return 0;
  if (i < text.size() && text[i] == '$') i++;
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) i++;
  if (i == digits) return 0;
  const bool word_goes_on =
      i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
  return word_goes_on ? 0 : i - at;
}

bool starts_word(const std::string &text, size_t at) {
  return at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                      text[at - 1] == '_' || text[at - 1] == '$' || text[at - 1] == '\'');
}

bool names_open_document(const std::string &name) {
  LenString wanted[PSTR_MAX_LEN + 2];
  c_to_pstr(name.c_str(), wanted);
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next)
    if (d->stream.base_name != nullptr && pstr_compare_nocase(d->stream.base_name, wanted) == 0)
      return true;
  return false;
}

}  // namespace

bool entry_refuse_colon_range(const std::string &text) {
  if (text.empty() || text[0] != '=') return false;
  bool quoted = false;
  for (size_t i = 1; i < text.size(); i++) {
    if (text[i] == '"') quoted = !quoted;
    if (quoted || !starts_word(text, i)) continue;
    const size_t first = cell_reference_length(text, i);
    if (first == 0 || i + first >= text.size() || text[i + first] != ':') continue;
    const size_t second = cell_reference_length(text, i + first + 1);
    const std::string left = text.substr(i, first);
    if (second == 0 || names_open_document(left)) continue;
    const std::string right = text.substr(i + first + 1, second);
    char message[2 * PSTR_MAX_LEN];
    format_text(message, sizeof message, msg_cstr(ERR_ENTRY_RANGE_COLON), left.c_str(),
                right.c_str(), left.c_str(), right.c_str());
    report_error_cstr(message, ERR_ENTRY_RANGE_COLON);
    return true;
  }
  return false;
}
