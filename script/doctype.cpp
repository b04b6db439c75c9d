/*
 * Keeps one growing array of document types, in which built-in window kinds have ids of 0 and
 * above and types added later get ids from -1 down. doctype_init has to fill in the built-in
 * entries before scripts define types, since doctype_define accepts only a built-in parent. Both
 * ways of defining a type end in append, which copies the texts, so callers may pass stack
 * buffers. Lookups search the array from the front, by id or by display name, and NO_TYPE is the
 * common failure value. Entries are not removed singly; doctype_free_all drops them together.
 */
#include "script/doctype.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/args.h"
#include "script/event_window_hooks.h"
#include "script/namedset_hooks.h"

namespace {

constexpr int BUILTIN_TYPES = 6;
// Id 0 stands at places 0 and 2, so doctype_entry(0) gives the entry at place 0; the one at place
// 2 is reached only through doctype_at or a search by display name.
constexpr int16_t builtin_ids[BUILTIN_TYPES] = {0, 7, 0, 14, 4, 11};
constexpr int TABLE_FIRST_SLOTS = 8;
constexpr int TABLE_GROWTH = 4;
constexpr int LIST_GROWTH = 8;
constexpr int TYPE_NUMBER_MAX = 16;
constexpr int NO_TYPE = -32768;
// Application mode bit that refuses type changes.
constexpr uint16_t MODE_TYPES_LOCKED = 0x2000;

struct DocTypeTable {
  DocTypeEntry *entries;
  int16_t count;
  int16_t capacity;
};
// An append that grows the array can move it, so a DocTypeEntry pointer from doctype_at or
// doctype_entry must not be held across a definition.
DocTypeTable table;

const LenString empty_text[1] = {0};

void copy_out(LenString *dst, const LenString *src) {
  if (dst != nullptr) std::memcpy(dst, src, src[0] + 1u);
}

const LenString *or_empty(const LenString *text) { return text != nullptr ? text : empty_text; }

void free_entry(DocTypeEntry *e) {
  mem_free_and_null(&e->display_name);
  mem_free_and_null(&e->base_name);
  mem_free_and_null(&e->suffix);
  mem_free_and_null(&e->type_name);
}

DocTypeEntry *entry_named(const LenString *name) {
  for (int i = 0; i < table.count; i++) {
    if (pstr_compare_nocase(table.entries[i].display_name, name) == 0) return &table.entries[i];
  }
  return nullptr;
}

// One below the smallest id so far (at most -1); NO_TYPE when none is
// left.
int16_t new_id() {
  // Starting from 0 keeps the built-in ids out of the count: with only those in the table the
  // result is -1, then -2. Once -32767 is taken the result is NO_TYPE, which append refuses.
  int smallest = 0;
  for (int i = 0; i < table.count; i++) smallest = std::min<int>(smallest, table.entries[i].id);
  return static_cast<int16_t>(std::max(smallest - 1, NO_TYPE));
}

// Appends a copy of `e` (its texts are copied; null texts stay null). The
// new entry, or null when memory runs out (nothing is kept).
DocTypeEntry *append(const DocTypeEntry &e) {
  if (table.count == INT16_MAX || e.id == NO_TYPE) {
    report_error(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  if (table.count == table.capacity) {
    const int grown = table.capacity == 0 ? TABLE_FIRST_SLOTS : table.capacity + TABLE_GROWTH;
    if (!mem_resize(reinterpret_cast<void **>(&table.entries),
                    table.capacity * sizeof(DocTypeEntry), grown * sizeof(DocTypeEntry))) {
      return nullptr;
    }
    table.capacity = static_cast<int16_t>(grown);
  }
  // The texts are duplicated into a local copy first, so the table's count does not rise until
  // each wanted text exists; on failure the duplicates already made are freed.
  DocTypeEntry copy = e;
  copy.display_name = pstr_dup(e.display_name);
  copy.base_name = e.base_name != nullptr ? pstr_dup(e.base_name) : nullptr;
  copy.suffix = e.suffix != nullptr ? pstr_dup(e.suffix) : nullptr;
  copy.type_name = e.type_name != nullptr ? pstr_dup(e.type_name) : nullptr;
  if (copy.display_name == nullptr || (e.base_name != nullptr && copy.base_name == nullptr) ||
      (e.suffix != nullptr && copy.suffix == nullptr) ||
      (e.type_name != nullptr && copy.type_name == nullptr)) {
    free_entry(&copy);
    return nullptr;
  }
  table.entries[table.count] = copy;
  return &table.entries[table.count++];
}

// A type number as text, for error 612.
void report_number(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", number);
  LenString name[PSTR_MAX_LEN + 2];
  report_error_named(c_to_pstr(digits, name), ERR_NO_BUILTIN_TYPE);
}

// The file text of a definition: from its last '.' on the suffix, before
// it the base name; without '.' all of it is the suffix and the base name
// is the type name.
void split_file_text(const LenString *file, const LenString *type_name, LenString *base,
                     LenString *suffix) {
  // "Sheet.abc" has length 9 and its last '.' at 6, giving the base name "Sheet" (6 - 1 = 5) and
  // the suffix ".abc" (9 - 6 + 1 = 4). A text whose only '.' comes first, such as ".abc", leaves
  // an empty base name.
  int dot = file[0];
  while (dot > 0 && file[dot] != '.') dot--;
  if (dot == 0) {
    copy_out(suffix, file);
    copy_out(base, type_name);
    return;
  }
  base[0] = static_cast<LenString>(dot - 1);
  std::memcpy(base + 1, file + 1, dot - 1u);
  suffix[0] = static_cast<LenString>(file[0] - dot + 1);
  std::memcpy(suffix + 1, file + dot, suffix[0]);
}

}  // namespace

int doctype_count() { return table.count; }

DocTypeEntry *doctype_at(int index) {
  return index >= 0 && index < table.count ? &table.entries[index] : nullptr;
}

DocTypeEntry *doctype_entry(int id) {
  for (int i = 0; i < table.count; i++) {
    if (table.entries[i].id == id) return &table.entries[i];
  }
  return nullptr;
}

int doctype_of_window(const WindowRecord *window, const LenString *name) {
  const ScriptWindowFacts facts = script_window_facts(window);
  // Script-defined types are negative, so a doc_type of 0 falls back to the kind: a window of kind
  // 7 gives -2 when its doc_type is -2, and 7 when it is 0. Dialogs and null windows go on to the
  // name.
  if (window != nullptr && facts.document_window)
    return facts.doc_type < 0 ? facts.doc_type : facts.kind;
  if (name != nullptr) {
    if (const DocTypeEntry *e = entry_named(name)) return e->id;
  }
  return NO_TYPE;
}

const LenString *namedset_lookup(int id, int *parent, LenString *suffix, LenString *base,
                                 LenString *type_name) {
  const DocTypeEntry *e = doctype_entry(id);
  if (e == nullptr) {
    if (parent != nullptr) *parent = id;
    copy_out(suffix, empty_text);
    copy_out(base, empty_text);
    copy_out(type_name, empty_text);
    return empty_text;
  }
  if (parent != nullptr) *parent = e->parent;
  copy_out(suffix, or_empty(e->suffix));
  // Types made by doctype_define_from_file have neither base nor type name, so their display name
  // serves for both.
  copy_out(base, e->base_name != nullptr ? e->base_name : e->display_name);
  copy_out(type_name, e->type_name != nullptr ? e->type_name : e->display_name);
  return e->display_name;
}

int doctype_from_value(const ValueRecord *value, const LenString *text, int builtin_only) {
  if (value->tag == VAL_HEAP_TEXT || value->tag == VAL_OWNED_TEXT) {
    const DocTypeEntry *e = entry_named(text);
    // With `builtin_only` set, a script-defined type is refused with the same error as an unknown
    // name.
    if (e != nullptr && (e->id >= 0 || !builtin_only)) return e->id;
    report_error_named(text, builtin_only ? ERR_NO_BUILTIN_TYPE : ERR_NO_TYPE_NAMED);
    return NO_TYPE;
  }
  if (value->tag != VAL_NUMBER) {
    report_error(ERR_WRONG_ARGUMENT_KIND);
    return NO_TYPE;
  }
  const double number = value->number;
  // The test is negated so that a NaN fails it too. The cast below cuts toward zero, so -0.5
  // passes as 0 and 16.9 as 16, and a script-defined type cannot be given by number.
  if (!(number > -1 && number < TYPE_NUMBER_MAX + 1)) {
    report_error(ERR_BAD_ITEM_CODE);
    return NO_TYPE;
  }
  const int id = static_cast<int>(number);
  if (doctype_entry(id) == nullptr) {
    report_number(id);
    return NO_TYPE;
  }
  return id;
}

int doctype_read_list(int16_t **ids, int16_t *count, const uint8_t **cursor) {
  return arg_each_value(cursor, [&](const ValueRecord &value, const LenString *text) {
    const int id = doctype_from_value(&value, text, 0);
    if (id == NO_TYPE) return false;
    if (std::find(*ids, *ids + *count, id) != *ids + *count) return true;
    // The room is taken to be the count rounded up to a multiple of 8: at count 0 it grows to 8,
    // at count 8 to 16. An array passed in with ids already must keep to this, or the store below
    // would run past its end.
    if (*count % LIST_GROWTH == 0 &&
        !mem_resize(reinterpret_cast<void **>(ids), *count * sizeof(int16_t),
                    (*count + LIST_GROWTH) * sizeof(int16_t)))
      return false;
    (*ids)[(*count)++] = static_cast<int16_t>(id);
    return true;
  });
}

int doctype_define_from_file(int parent, const LenString *type_name) {
  // A built-in type of that name is accepted too when `parent` is its own id, because doctype_init
  // makes each built-in entry its own parent.
  if (const DocTypeEntry *e = entry_named(type_name)) {
    if (e->parent == parent) return e->id;
    report_error(ERR_DOCTYPE_REFUSED);
    return NO_TYPE;
  }
  LenString suffix[1] = {0};
  const DocTypeEntry e{
      const_cast<LenString *>(type_name), nullptr, suffix, nullptr, nullptr, new_id(),
      static_cast<int16_t>(parent)};
  const DocTypeEntry *made = append(e);
  return made != nullptr ? made->id : NO_TYPE;
}

int doctype_define(const LenString *display, const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name) || name[0] == 0) {
    report_error(ERR_TYPE_NOT_DEFINED);
    return 0;
  }
  const LenString *shown = display != nullptr && display[0] != 0 ? display : name;
  // Later lookups go by display name, so neither the type name nor the shown name may match one in
  // use; the error quotes the clashing name, `name` first.
  if (entry_named(name) != nullptr || entry_named(shown) != nullptr) {
    report_error_named(entry_named(name) != nullptr ? name : shown, ERR_TYPE_NAME_USED);
    return 0;
  }
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  const int parent =
      arg_as_value(cursor, &value, text) ? doctype_from_value(&value, text, 1) : NO_TYPE;
  // Cleared before the parent is tested, so that whatever the value holds is released on the
  // failure path too.
  val_clear(&value);
  if (parent == NO_TYPE) return 0;
  LenString file[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, file)) {
    report_error(ERR_TYPE_NOT_DEFINED);
    return 0;
  }
  LenString base[PSTR_MAX_LEN + 2], suffix[PSTR_MAX_LEN + 2];
  split_file_text(file, name, base, suffix);
  const DocTypeEntry e{const_cast<LenString *>(shown), base, suffix, name, nullptr, new_id(),
                       static_cast<int16_t>(parent)};
  if (append(e) != nullptr) return 1;
  report_error_named(name, ERR_TYPE_NOT_DEFINED);
  return 0;
}

int doctype_set_window(const uint8_t **cursor) {
  if (namedset_hooks.mode_word() & MODE_TYPES_LOCKED) {
    report_error(ERR_DOC_DIALOGS_LOCKED);
    return 0;
  }
  LenString name[PSTR_MAX_LEN + 2];
  WindowRecord *window = nullptr;
  if (arg_as_string(cursor, name)) window = namedset_hooks.type_target();
  // A failed read also leaves `window` null, so `name` is used below only once it has been filled.
  if (window == nullptr) {
    report_error(ERR_DOCTYPE_REFUSED);
    return 0;
  }
  int16_t type = 0;
  if (name[0] != 0) {
    const DocTypeEntry *e = entry_named(name);
    if (e == nullptr || e->id >= 0) {
      report_error_named(name, ERR_NOT_SCRIPT_TYPE);
      return 0;
    }
    // A type fits only windows of its parent kind: one with parent 7 is refused for a window of
    // kind 4.
    if (e->parent != script_window_kind(window)) {
      report_error_named(name, ERR_TYPE_OTHER_PARENT);
      return 0;
    }
    type = e->id;
  }
  namedset_hooks.set_window_type(window, type);
  return 1;
}

int doctype_init() {
  if (doctype_entry(builtin_ids[0]) != nullptr) return 1;  // made already
  for (int i = 0; i < BUILTIN_TYPES; i++) {
    const LenString *name = msg_lookup(MSG_DOCTYPE_NAMES + i);
    const DocTypeEntry e{const_cast<LenString *>(name),
                         nullptr,
                         const_cast<LenString *>(msg_lookup(MSG_DOCTYPE_SUFFIXES + i)),
                         const_cast<LenString *>(name),
                         nullptr,
                         builtin_ids[i],
                         builtin_ids[i]};
    if (append(e) == nullptr) return 0;
  }
  return 1;
}

void doctype_free_all() {
  for (int i = 0; i < table.count; i++) free_entry(&table.entries[i]);
  mem_free_and_null(&table.entries);
  // Resetting count and capacity along with the pointer lets doctype_init build the table anew.
  table = DocTypeTable{};
}
