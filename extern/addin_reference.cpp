// Reference texts of the callback slots. Letters and digits stop at the
// sheet's limits, and a text is never read past its end.
#include "extern/addin_reference.h"

#include <cstring>

#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/links.h"

// Splits texts such as "Book:AA10" into a document and zero-based cell indices; addin_cell_part
// and addin_named_document cut at the same first colon, so the two halves agree.
const char *addin_read_cell(const char *p, int *row, int *column) {
  long c = 0, r = 0;
  if (*p < 'A' || *p > 'Z') return nullptr;
  // Letters count in base 26 with A as 1: "AA" gives 1 * 26 + 1 = 27, stored as column 26. Testing
  // the limit at each letter keeps c from overflowing.
  for (; *p >= 'A' && *p <= 'Z'; p++)
    if ((c = c * 26 + (*p - 'A' + 1)) > SHEET_LAST_COLUMN + 1) return nullptr;
  if (*p < '0' || *p > '9') return nullptr;
  for (; *p >= '0' && *p <= '9'; p++)
    if ((r = r * 10 + (*p - '0')) > SHEET_LAST_ROW + 1) return nullptr;
  if (r == 0) return nullptr;
  *row = int(r - 1);
  *column = int(c - 1);
  return p;
}

const char *addin_cell_part(const char *text) {
  const char *colon = std::strchr(text, ':');
  return colon != nullptr ? colon + 1 : text;
}

WorksheetDocument *addin_named_document(const char *reference) {
  if (reference == nullptr) return nullptr;
  const char *colon = std::strchr(reference, ':');
  // Without a colon the current document is meant, but ":A1" has an empty name, which is looked up
  // like the rest.
  if (colon == nullptr) return current_document;
  const size_t n = size_t(colon - reference);
  if (n > PSTR_MAX_LEN) return nullptr;
  LenString name[PSTR_MAX_LEN + 2];
  name[0] = static_cast<LenString>(n);
  std::memcpy(name + 1, reference, n);
  DocLink link{};
  return doc_find_by_name(name, &link) ? link.document : nullptr;
}
