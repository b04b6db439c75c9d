/*
 * Keeps two compiled tables, one from the default definition and one from a caller's array,
 * together with the mode that picks between them. A load compiles into a fresh table and swaps it
 * in once that has succeeded, so a rejected definition leaves the order in use untouched. The
 * compiled table holds no pointers into the definition; the loaded texts are kept so that they can
 * be handed back as an array. Comparison asks for the current table at each call and sees a load
 * or mode change at once.
 */
#include "foundation/collate.h"

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/collate_table.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"

namespace {

// The program's own definition, for a character-set file without one.
const LenString kDefaultLine1[] = "\x3b#0320-9(aA)(bB)(cC)(dD)(eE)(fF)(gG)(hH)(iI)(jJ)(kK)(lL)(mM)";
// The first byte is the text's length: 0x38 is 56, thirteen groups of four characters plus the
// four of ":*:$". It must be changed together with the text.
const LenString kDefaultLine2[] = "\x38(nN)(oO)(pP)(qQ)(rR)(sS)(tT)(uU)(vV)(wW)(xX)(yY)(zZ):*:$";
LenString *const kDefaultLines[] = {const_cast<LenString *>(kDefaultLine1),
                                    const_cast<LenString *>(kDefaultLine2)};

CollationTable *builtin_table = nullptr;
CollationTable *loaded_table = nullptr;
LenString **loaded_lines = nullptr;  // the loaded definition's texts
int loaded_count = 0;
int collation_mode = 0;

struct Definition {
  LenString *const *lines;
  int count;
};

// The lines returned here are borrowed, so they must never go to free_lines.
Definition default_definition() {
  if (DefaultCollationList.count > 0)
    return {DefaultCollationList.entries, DefaultCollationList.count};
  return {kDefaultLines, 2};
}

// Clears the caller's pointer as well, so a second call does nothing. The count must be the one
// the array was made with.
void free_lines(LenString ***lines, int count) {
  if (*lines == nullptr) return;
  for (int i = 0; i < count; i++) mem_free_and_null(&(*lines)[i]);
  mem_free_and_null(lines);
}

// A new table compiled from the lines, or null with the error posted.
CollationTable *compile_new(const Definition &d) {
  auto *table = static_cast<CollationTable *>(mem_alloc_zero(sizeof(CollationTable)));
  // Freeing also nulls `table`, so a failed compile returns null.
  if (table != nullptr && !collate_compile(d.lines, d.count, table)) mem_free_and_null(&table);
  return table;
}

// The texts of a one-dimensional array as heap lines (null for elements
// that are no text). False (error 21) when a copy fails.
bool copy_lines(const ValueRecord *array, LenString ***lines, int *count) {
  const int n = array->array.extent[0];
  *count = n;
  *lines = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * (n > 0 ? n : 1)));
  // The slots start as null and *count is already set, so after a failed copy the caller can free
  // a half-filled array with free_lines.
  if (*lines == nullptr) return false;
  for (int i = 0; i < n; i++) {
    const uint16_t subscript = static_cast<uint16_t>(i);
    ValueRecord element{};
    val_array_get(array, &subscript, &element);  // an owned text is borrowed
    const LenString *text = val_text(&element);
    if (text != nullptr && ((*lines)[i] = pstr_dup(text)) == nullptr) return false;
  }
  return true;
}

int load_array(const ValueRecord *array) {
  if (array->tag != VAL_ARRAY || array->array.dims != 1) return 0;
  LenString **lines = nullptr;
  int count = 0;
  CollationTable *table = nullptr;
  if (copy_lines(array, &lines, &count)) table = compile_new({lines, count});
  if (table == nullptr) {
    report_error(ERR_COLLATION_LOAD);
    free_lines(&lines, count);
    return 0;
  }
  // The old table and texts go only now, when nothing can fail any more. All three variables must
  // change together, since loaded_count is what later frees loaded_lines.
  mem_free_and_null(&loaded_table);
  free_lines(&loaded_lines, loaded_count);
  loaded_table = table;
  loaded_lines = lines;
  loaded_count = count;
  return 1;
}

}  // namespace

int collate_load(const ValueRecord *definition) {
  if (definition != nullptr) return load_array(definition);
  CollationTable *table = compile_new(default_definition());
  if (table == nullptr) return 0;
  mem_free_and_null(&builtin_table);
  builtin_table = table;
  collation_mode = 1;
  return 1;
}

void collate_set_mode(int mode) {
  // A mode out of range is ignored and the old one stays.
  if (mode >= -2 && mode <= 2) collation_mode = mode;
}

int collate_get_mode() { return collation_mode; }

const CollationTable *collate_current_table() {
  switch (collation_mode) {
    case 1:
    case -1:
      return builtin_table;
    case 2:
    case -2:
      // Can still be null when neither table exists; the comparison then goes by character codes.
      return loaded_table != nullptr ? loaded_table : builtin_table;
    default:
      return nullptr;
  }
}

int collate_definition_array(int which, ValueRecord *out) {
  const Definition d = which == 0 ? default_definition() : Definition{loaded_lines, loaded_count};
  *out = ValueRecord{};
  const uint16_t extent = static_cast<uint16_t>(d.count);
  // The count is checked before the narrowed extent is used. With at most 0x8000 lines, both
  // extent and subscripts fit in 16 bits.
  if (d.lines == nullptr || d.count < 1 || d.count > 0x8000 || !val_make_array(out, 1, &extent))
    return 0;
  for (int i = 0; i < d.count; i++) {
    const uint16_t subscript = static_cast<uint16_t>(i);
    // Null lines are passed over but keep their subscript, so later lines do not move up.
    if (d.lines[i] != nullptr && !val_array_set_string(out, &subscript, d.lines[i])) {
      val_clear(out);
      return 0;
    }
  }
  return 1;
}

void collate_reset() {
  mem_free_and_null(&builtin_table);
  mem_free_and_null(&loaded_table);
  free_lines(&loaded_lines, loaded_count);
  loaded_count = 0;
  collation_mode = 0;
}
