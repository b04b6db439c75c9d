// Dispatching a formula's call of an external function: to an external
// program, an add-in library, or the real-time library's servers.
#include "extern/external_call.h"

#include <cstring>

#include "data/messages.h"
#include "extern/addin_vectors.h"
#include "extern/boundin.h"
#include "extern/external_name.h"
#include "extern/external_program.h"
#include "formula/arg_fetch.h"
#include "formula/array_ops.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "sheet/reference.h"

// Cleared before each library call; when it is nonzero afterwards, a text result is kept as it
// stands instead of being read as an address to copy.
int addin_result_placed;
// Holds the function's raw-text flag while the library function runs and goes back to 0 after it.
int addin_call_raw;

namespace {

enum { ERROR_ARGUMENTS = 3, ERROR_NO_SYMBOL = 35, ERROR_CALL_FAILED = 61 };

bool is_text(const ValueRecord &v) { return v.tag == VAL_HEAP_TEXT || v.tag == VAL_OWNED_TEXT; }

// A reference argument becomes a temporary array of its cells; one to a
// document no longer open, error 13.
void reference_to_array(ValueRecord *v) {
  const ValueRef &r = v->ref;
  // Puts the corners in order, so a reference from row 9 to row 2 becomes rows 2 to 9; the sheets
  // go in as given. The range keeps its own bounds, since `v` is both the source and the target of
  // the conversion.
  RangeRef range{r.first_row < r.last_row ? r.first_row : r.last_row,
                 r.first_row < r.last_row ? r.last_row : r.first_row,
                 r.first_col < r.last_col ? r.first_col : r.last_col,
                 r.first_col < r.last_col ? r.last_col : r.first_col,
                 val_ref_document(v),
                 r.first_sheet,
                 r.last_sheet};
  if (range.document == nullptr) {
    val_set_error(v, ERR_NO_DOCUMENT);
    return;
  }
  range_to_array(v, &range);
}

// The arguments as the call passes them: references turned into arrays.
// Null when memory runs out.
ValueRecord *call_arguments(const ValueRecord *args, int count) {
  // The extra byte keeps the size above zero for a call without arguments, so null can only mean
  // that memory ran out.
  auto *copy = static_cast<ValueRecord *>(mem_alloc_zero(sizeof(ValueRecord) * size_t(count) + 1));
  if (copy == nullptr) return nullptr;
  for (int i = 0; i < count; i++) {
    // A plain record copy: what a text or an array argument points to stays the caller's, and only
    // references get storage of their own.
    copy[i] = args[i];
    if (copy[i].tag == VAL_REFERENCE) reference_to_array(&copy[i]);
  }
  return copy;
}

// Frees the arrays made from references.
void free_call_arguments(ValueRecord **copy, const ValueRecord *args, int count) {
  // Looks at the original tags, because a converted copy is no longer tagged as a reference.
  // Clearing any other copy would free what the caller still holds.
  for (int i = 0; *copy != nullptr && i < count; i++)
    if (args[i].tag == VAL_REFERENCE) val_clear(&(*copy)[i]);
  mem_free_and_null(copy);
}

// Gives 0 or an error number, which the caller puts into the result. The count must match the low
// byte exactly: a type of 0x2002 takes two arguments, no more and no fewer.
int call_program(ExternalProcess *p, const LenString *name, const ValueRecord *args, int count,
                 ValueRecord *result) {
  const ExternalFunction *f = ext_program_function(p, name);
  if (f == nullptr) return ERROR_CALL_FAILED;
  if (count != (f->type & 0xFF)) return ERROR_ARGUMENTS;
  return ext_program_call(p, f, args, count, result);
}

// The library's view of the arguments: texts as addresses of copies
// (converted unless raw), compact records for an old-style library.
uint8_t *library_arguments(const ValueRecord *args, int count, int raw, int16_t old_style,
                           LenString **texts) {
  const size_t size = old_style ? sizeof(CompactValueRecord) : sizeof(ValueRecord);
  auto *block = static_cast<uint8_t *>(mem_alloc_zero(size * size_t(count) + 1));
  if (block == nullptr) return nullptr;
  for (int i = 0; i < count; i++) {
    ValueRecord v = args[i];
    if (is_text(v)) {
      const LenString *text = val_text(&v);
      // The library gets a copy, so that neither the conversion below nor the library's own writes
      // change the caller's text. A null text is passed as an empty one.
      texts[i] = pstr_dup(text != nullptr ? text : reinterpret_cast<const LenString *>(""));
      // Copies made for earlier arguments stay in `texts`, where call_library frees them.
      if (texts[i] == nullptr) return mem_free_and_null(&block), nullptr;
      if (!raw) xlat_to_system(texts[i] + 1, texts[i][0], 0);
      v = ValueRecord{};
      v.tag = VAL_HEAP_TEXT;
      addin_set_value_text(v.payload, texts[i]);
    }
    if (old_style) {
      val_to_compact(&v, reinterpret_cast<CompactValueRecord *>(block + size * size_t(i)));
    } else {
      std::memcpy(block + size * size_t(i), &v, size);
    }
  }
  return block;
}

// A text result the library left as an address becomes a heap text.
void take_library_text(ValueRecord *result, int raw) {
  // The text is converted in a local buffer, leaving the library's own memory as it was.
  const LenString *text = addin_value_text(result->payload);
  LenString copy[PSTR_MAX_LEN + 2] = {0};
  if (text != nullptr) std::memcpy(copy, text, size_t{text[0]} + 1);
  if (!raw) xlat_from_external(copy + 1, copy[0]);
  *result = ValueRecord{};
  val_set_string(result, copy);
}

void call_library(const BoundinFunction *f, int16_t old_style, const ValueRecord *args, int count,
                  ValueRecord *result) {
  // For a variable count the low byte is the minimum: with 2 there, one argument gives error 3 and
  // three are passed on.
  if ((f->flags & ADDIN_VARIABLE_COUNT) && count < (f->flags & 0xFF)) {
    val_set_error(result, ERROR_ARGUMENTS);
    return;
  }
  if (f->function == nullptr) {
    val_set_error(result, ERROR_NO_SYMBOL);
    return;
  }
  const int raw = (f->flags & ADDIN_RAW_TEXT) != 0;
  // Zero-filled, so the cleanup at the end can run over slots that were never reached.
  auto **texts = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * size_t(count) + 1));
  uint8_t *block =
      texts != nullptr ? library_arguments(args, count, raw, old_style, texts) : nullptr;
  if (block != nullptr) {
    // An old-style library writes its result here; it is widened into `result` after the call.
    CompactValueRecord compact{};
    *result = ValueRecord{};
    addin_result_placed = 0;
    addin_call_raw = raw;
    compact_value_mode = old_style;
    f->function(old_style ? reinterpret_cast<ValueRecord *>(&compact) : result,
                reinterpret_cast<ValueRecord *>(block), count);
    compact_value_mode = 0;
    addin_call_raw = 0;
    if (old_style) val_from_compact(&compact, result);
    // Tested after the widening, so both library styles share this one path.
    if (result->tag == VAL_HEAP_TEXT && !addin_result_placed) take_library_text(result, raw);
    addin_result_placed = 0;
  } else {
    val_set_error(result, ERR_OUT_OF_MEMORY);
  }
  // Freed only after the result was taken over, since a returned address may point into one of
  // these copies.
  for (int i = 0; texts != nullptr && i < count; i++) mem_free_and_null(&texts[i]);
  mem_free_and_null(&texts);
  mem_free_and_null(&block);
}

}  // namespace

// Tries a running program first, then a library, and leaves the rest to the real-time servers.
// `result` is cleared before the arguments are copied, so it must not be one of them.
void ext_call_function(ValueRecord *first, int count, ValueRecord *result, const LenString *module,
                       const LenString *function) {
  *result = ValueRecord{};
  if (module == nullptr || function == nullptr || module[0] == 0 || function[0] == 0) {
    val_set_error(result, ERROR_CALL_FAILED);
    return;
  }
  ValueRecord *args = call_arguments(first, count);
  if (args == nullptr) {
    val_set_error(result, ERR_OUT_OF_MEMORY);
    return;
  }
  LenString name[PSTR_MAX_LEN + 2];
  external_function_name(function, name);
  int16_t old_style = 0;
  if (ExternalProcess *p = ext_find_program(module)) {
    if (const int status = call_program(p, name, args, count, result))
      val_set_error(result, status);
  } else if (const BoundinFunction *f = find_boundin_function(module, name, &old_style)) {
    call_library(f, old_style, args, count, result);
  } else {
    realtime_call(module, name, count, args, result);
  }
  free_call_arguments(&args, first, count);
}
