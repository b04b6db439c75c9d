// Script objects as their holders use them: loading into a slot, taking
// another script's identity, listing symbols, freeing compiled expressions.
#include "script/script_object.h"

#include <cstring>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "script/named_events.h"
#include "script/script_file.h"
#include "script/script_tables.h"
#include "script/script_use.h"
#include "script/script_window.h"

namespace {

// `name` without its directory part, into `out`.
void strip_directory(const LenString *name, LenString *out) {
  // For "lib/run" the slash at 4 moves start to 5, and the length is 7 - 5 + 1 = 3. Without a
  // slash start stays 1 and the whole name is copied.
  int start = 1;
  for (int i = 1; i <= name[0]; i++) {
    if (name[i] == '/') start = i + 1;
  }
  out[0] = static_cast<LenString>(name[0] - start + 1);
  std::memcpy(out + 1, name + start, out[0]);
}

ScriptObject *window_script(const LenString *name, int which) {
  WindowRecord *window = scriptwin_find_by_title(name, which);
  return window != nullptr ? scriptwin_script(window) : nullptr;
}

// The script named for script_list_symbols.
ScriptObject *symbols_script(const LenString *name) {
  // Can be null when no script is running; script_list_symbols turns that into an error.
  if (name == nullptr || name[0] == 0) return vm_script;
  ScriptObject *script = window_script(name, SCRIPTWIN_EITHER_TITLE);
  LenString short_name[PSTR_MAX_LEN + 1];
  strip_directory(name, short_name);
  if (script == nullptr) script = window_script(short_name, SCRIPTWIN_FIRST_TITLE);
  // Runs only while no window has matched. The file name is compared without its directory, the
  // full path against the name as given.
  for (ScriptObject *s = script_list; s != nullptr && script == nullptr; s = s->next) {
    if (pstr_compare_nocase(script_name(s), short_name) == 0 ||
        (s->file.full_path != nullptr && pstr_compare_nocase(s->file.full_path, name) == 0)) {
      script = s;
    }
  }
  return script;
}

// The name of a symbol entry into `out`.
void symbol_name(const uint8_t *entry, bool old, LenString *out) {
  // Byte 0 counts the bytes after itself and byte 1 is the kind. A variable's name follows at
  // once; a procedure has one more byte before it in old code, two in new. A new procedure entry
  // of length 8 thus has a name of 8 + 1 - 4 = 5 characters.
  int at = entry[1] == SCRIPT_SYMBOL_VARIABLE ? 2 : (old ? 3 : 4);
  out[0] = static_cast<LenString>(entry[0] + 1 - at);
  std::memcpy(out + 1, entry + at, out[0]);
}

}  // namespace

int script_load_into_slot(const LenString *name, uint32_t options, const char *text,
                          ScriptReader reader, ScriptObject **slot, int version,
                          int fixed_separators) {
  // A script that is open in an editor window is not replaced, and nothing is loaded.
  if (*slot != nullptr && scriptwin_of_script(*slot) != nullptr) {
    report_error(ERR_SCRIPT_SLOT_EDITED);
    return 0;
  }
  // The new script is loaded before the old one is released, so a failed load leaves the slot as
  // it was.
  ScriptObject *script =
      script_load(name, options, text, reader, nullptr, version, fixed_separators, nullptr);
  if (script == nullptr) return 0;
  script_release(slot);
  *slot = script;
  return 1;
}

// The replacement takes over the old script's file, owners, version, named events and place in the
// list, but keeps its own code. The old object is not freed here.
void script_swap_identity(ScriptObject *old, ScriptObject *replacement) {
  replacement->file = old->file;
  // The record was copied byte for byte, pointers included, so the old one is emptied to leave a
  // single holder. Its descriptor becomes -1 because 0 can be a real one.
  std::memset(static_cast<void *>(&old->file), 0, sizeof old->file);
  old->file.descriptor = -1;
  replacement->owner_object = old->owner_object;
  replacement->owner_document = old->owner_document;
  replacement->version = old->version;
  replacement->text_form = old->text_form;
  // Only the text-only bit comes from the old script; the other bits stay the replacement's own.
  replacement->header_flags =
      static_cast<uint16_t>((replacement->header_flags & ~SCRIPT_HDR_TEXT_ONLY) |
                            (old->header_flags & SCRIPT_HDR_TEXT_ONLY));
  named_event_move_script(old, replacement);
  if (!script_list_contains(old)) return;
  // Done before the old script's neighbours are read, since the replacement may be one of them:
  // old, replacement, C becomes replacement, C.
  script_list_unlink(replacement);
  replacement->previous = old->previous;
  replacement->next = old->next;
  if (old->previous != nullptr) {
    old->previous->next = replacement;
  } else {
    script_list = replacement;
  }
  if (old->next != nullptr) old->next->previous = replacement;
  old->previous = nullptr;
  old->next = nullptr;
}

// Walks the symbol table twice, first to count the matching entries and then to fill an array of
// that many rows and one column.
void script_list_symbols(ValueRecord *result, const LenString *name, int procedures) {
  ScriptObject *script = symbols_script(name);
  if (script == nullptr) {
    val_set_error(result, ERR_NO_SUCH_SCRIPT);
    return;
  }
  if (script->code == nullptr || script->code_length <= 0) {
    val_set_error(result, ERR_SCRIPT_NO_CODE);
    return;
  }
  bool old = script->version < SCRIPT_VERSION_FIRST_NEW;
  // Used by both passes, so the rows filled agree with the rows counted. Every kind other than a
  // variable counts as a procedure.
  auto wanted = [procedures](const uint8_t *entry) {
    return (entry[1] != SCRIPT_SYMBOL_VARIABLE) == (procedures != 0);
  };
  ScriptTableWalk walk;
  script_symbols_begin(script, &walk);
  int count = 0;
  const uint8_t *entry;
  while ((entry = script_symbols_next(&walk)) != nullptr) count += wanted(entry) ? 1 : 0;
  uint16_t extents[2] = {static_cast<uint16_t>(count), 1};
  // The full count is tested first, so an extent cut to 16 bits never reaches val_make_array.
  if (count > ARRAY_MAX_EXTENT || !val_make_array(result, 2, extents)) {
    val_set_error(result, ERR_OUT_OF_MEMORY);
    return;
  }
  script_symbols_begin(script, &walk);
  uint16_t row = 0;
  while ((entry = script_symbols_next(&walk)) != nullptr) {
    if (!wanted(entry)) continue;
    LenString text[PSTR_MAX_LEN + 1];
    symbol_name(entry, old, text);
    uint16_t subs[2] = {row++, 0};
    if (!val_array_set_string(result, subs, text)) {
      // Drops the partly filled array before the error takes its place.
      val_clear(result);
      val_set_error(result, ERR_OUT_OF_MEMORY);
      return;
    }
  }
}

// An empty slot is left alone. The link tables go first, while the code block they point into
// still exists, and the slot ends up null.
void compiled_expr_free(ScriptObject **slot) {
  ScriptObject *expression = *slot;
  if (expression == nullptr) return;
  script_free_link_tables(expression);
  mem_free_and_null(&expression->code);
  mem_free_and_null(slot);
}
