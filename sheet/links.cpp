/*
 * Maintains a document's tables of links, referrers, external modules and external functions, and
 * works out which documents are tied together by links. The functions that add an entry allocate
 * its texts before they grow a table, so running out of memory does not leave a half-made entry.
 * Link, referrer and external-function indexes come back through two shared variables, while
 * real-time functions return theirs directly. An entry's name is the lasting part: the document
 * pointer can be worked out again from doc_list by the resolve functions. The closure list reads
 * both link tables of the open documents, so its answer depends on how the entries are bound at
 * that moment.
 */
#include "sheet/links.h"

#include <cstring>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/realtime_functions.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "script/script_object.h"
#include "script/script_resolve.h"
#include "sheet/document.h"
#include "sheet/extern_hooks.h"

// Written only when a call succeeds, so after a 0 it still holds an older index. Link and referrer
// calls share it: the index belongs to the table of the last successful call.
int doc_current_link = -1;
int doc_current_external = -1;

namespace {

constexpr int ERROR_NO_DOCUMENT = 13;
// External-function indexes are 16-bit in the bytecode.
constexpr int EXTERNALS_MAX = 0xFFFF;
// A flags answer with this bit counts two implicit arguments.
constexpr int FLAGS_IMPLICIT_ARGS = 0x4000;

// A text of length 0, used where a null name would be mistaken for a free entry or a missing row
// text.
const LenString empty_text[1] = {0};

// A null on either side is no match, even null against null, so unnamed documents and free entries
// do not match each other.
bool same_name(const LenString *a, const LenString *b) {
  return a != nullptr && b != nullptr && pstr_compare_nocase(a, b) == 0;
}

// Paths are compared exactly, unlike names, so two paths that differ only in case count as
// different.
bool same_path(const LenString *a, const LenString *b) {
  return a != nullptr && b != nullptr && pstr_compare(a, b) == 0;
}

// The document's full path when it differs from its name, else null.
const LenString *distinct_path(const WorksheetDocument *document) {
  // The result still belongs to the document, so a caller that keeps it must copy it.
  const LenString *path = document->stream.full_path;
  if (path == nullptr || path[0] == 0 || same_path(path, doc_name(document))) return nullptr;
  return path;
}

// Adds one entry at the end of an array of `count` entries (zero-filled).
template <typename T>
bool append_entry(T **array, uint16_t *count) {
  // The count goes up only after the resize succeeds. Callers rely on the zero fill: the new
  // entry's pointers start out null.
  if (!mem_resize(array, *count * sizeof(T), (*count + 1u) * sizeof(T))) return false;
  (*count)++;
  return true;
}

// The first free entry of a table (no name), or -1.
int first_free(const DocLink *table, int count) {
  for (int i = 0; i < count; i++) {
    if (table[i].name == nullptr) return i;
  }
  return -1;
}

// Binding again also clears pointers, because doc_find_by_name sets the document to null before it
// searches. An entry whose document is no longer in doc_list thus becomes unbound.
void bind_table(DocLink *table, int count) {
  for (int i = 0; i < count; i++) {
    if (table[i].name != nullptr) doc_find_by_name(table[i].name, &table[i]);
  }
}

// Expects the kind with bit 7 already masked off.
bool is_realtime_kind(int kind) {
  return kind == EXTERNAL_REALTIME_CLASS1 || kind == EXTERNAL_REALTIME_CLASS2 ||
         kind == EXTERNAL_REALTIME_OTHER;
}

// Whether function entry `data` (module byte, descriptor) stands for
// `descriptor` of module `module`.
bool function_matches(const uint8_t *data, int module, const LenString *descriptor) {
  // Skips the module byte, so that entry and descriptor have the same layout: length, kind, then
  // the flags or return-type byte.
  const LenString *entry = data + 1;
  int kind = descriptor[1] & 0x7F;
  if (data[0] != module || entry[0] != descriptor[0] || (entry[1] & 0x7F) != kind) return false;
  // An unknown id in the descriptor accepts any stored id, so a function whose flags were filled
  // in after registration is still found by its unresolved form. The reverse fails: a known id
  // does not match an entry still holding 0xFF.
  if (kind != EXTERNAL_GLOBAL && descriptor[2] != EXTERNAL_FLAGS_UNKNOWN &&
      descriptor[2] != entry[2]) {
    return false;
  }
  // Compares the name only; the high byte of the 16-bit field is left out. For a procedure with
  // length byte 6 the header is 4, which leaves 6 + 1 - 4 = 3 name bytes.
  int rest = external_descriptor_header(descriptor);
  return str_equal_nocase_n(entry + rest, descriptor + rest, descriptor[0] + 1u - rest);
}

// The index of `module` in the module table, added when missing; -1 when
// the table is full or memory is short.
int find_or_add_module(WorksheetDocument *document, const LenString *module) {
  // The search runs to the end before a free entry is used, as the name may come later. With
  // entries "a", free, "b", asking for "b" gives 2 and asking for "c" fills entry 1.
  int free_slot = -1;
  for (int i = 0; i < document->module_count; i++) {
    const LenString *name = document->modules[i].name;
    if (name == nullptr) {
      if (free_slot < 0) free_slot = i;
    } else if (pstr_compare(name, module) == 0) {
      return i;
    }
  }
  int slot = free_slot >= 0 ? free_slot : document->module_count;
  // The limit matters because a function's data block stores the module index in a single byte.
  if (slot >= DOC_MODULES_MAX) return -1;
  LenString *copy = pstr_dup(module);
  if (copy == nullptr) return -1;
  if (free_slot < 0 && !append_entry(&document->modules, &document->module_count)) {
    mem_free_and_null(&copy);
    return -1;
  }
  document->modules[slot].name = copy;
  return slot;
}

// A function entry's data block in a free entry, or a new one; its index,
// or -1 (the block then freed).
int place_function(WorksheetDocument *document, uint8_t *data, bool reuse_free) {
  // Takes over `data`: on success the table owns the block, on failure it is freed here, so
  // callers must not free it.
  int slot = document->external_count;
  if (reuse_free) {
    for (int i = 0; i < document->external_count; i++) {
      if (document->externals[i].data == nullptr) {
        slot = i;
        break;
      }
    }
  }
  // The size limit and the growth apply only when appending; a reused free entry needs neither.
  if (slot == document->external_count &&
      (slot >= EXTERNALS_MAX || !append_entry(&document->externals, &document->external_count))) {
    mem_free_and_null(&data);
    return -1;
  }
  document->externals[slot].data = data;
  return slot;
}

// The linked-documents list ----------------------------------------------

// Every open document (the current one too, should it not be listed) with
// its membership, and the rows (name, path) of the list.
struct Closure {
  WorksheetDocument **documents;
  uint8_t *member;
  int count;
  const LenString *(*rows)[2];
  int row_count;
  int row_capacity;
};

// Compares pointers, not names, so an entry that has not been bound since its document was opened
// does not count.
bool table_names(const DocLink *table, int count, const WorksheetDocument *document) {
  for (int i = 0; i < count; i++) {
    if (table[i].name != nullptr && table[i].document == document) return true;
  }
  return false;
}

// Whether a bound entry of either table of `from` is `to`.
bool links_to(const WorksheetDocument *from, const WorksheetDocument *to) {
  return table_names(from->links, from->link_count, to) ||
         table_names(from->referrers, from->referrer_count, to);
}

// Looks at the name column only, ignoring case; paths play no part in spotting a duplicate.
bool listed(const Closure &c, const LenString *name) {
  for (int r = 0; r < c.row_count; r++) {
    if (same_name(c.rows[r][0], name)) return true;
  }
  return false;
}

// Does no bounds check: it relies on closure_init having made room for one row per document and
// one per table entry. The texts are borrowed from the documents and their entries, not copied.
void add_row(Closure *c, const LenString *name, const LenString *path) {
  c->rows[c->row_count][0] = name != nullptr ? name : empty_text;
  c->rows[c->row_count][1] = path != nullptr ? path : c->rows[c->row_count][0];
  c->row_count++;
}

// Calls `f` on each named entry of both tables of `d` that is not bound.
template <typename F>
void for_unbound(const WorksheetDocument *d, F f) {
  for (int i = 0; i < d->link_count; i++) {
    if (d->links[i].name != nullptr && d->links[i].document == nullptr) f(d->links[i]);
  }
  for (int i = 0; i < d->referrer_count; i++) {
    if (d->referrers[i].name != nullptr && d->referrers[i].document == nullptr) f(d->referrers[i]);
  }
}

// Step 2 of doc_link_closure_list: members join until nothing changes.
void grow_members(Closure *c) {
  // A link in either direction joins two documents. Several passes may be needed: with documents
  // listed C, B, A, where A is current and linked to B, and B to C, the first pass adds B, the
  // second adds C, and the third finds no change and ends the loop.
  for (bool changed = true; changed;) {
    changed = false;
    for (int j = 0; j < c->count; j++) {
      if (c->member[j]) continue;
      for (int i = 0; i < c->count && !c->member[j]; i++) {
        if (c->member[i] && (links_to(c->documents[j], c->documents[i]) ||
                             links_to(c->documents[i], c->documents[j]))) {
          c->member[j] = 1;
          changed = true;
        }
      }
    }
  }
}

// Step 3 of doc_link_closure_list: the members, then the unopened
// documents they name.
void build_rows(Closure *c) {
  // Starts over each time, since the function runs again after a document joins.
  c->row_count = 0;
  for (int i = 0; i < c->count; i++) {
    if (!c->member[i]) continue;
    const WorksheetDocument *d = c->documents[i];
    const LenString *path = d->stream.full_path;
    add_row(c, doc_name(d), path != nullptr && path[0] > 0 ? path : doc_name(d));
  }
  // Runs after all members have their rows, so an unbound entry that names a member adds no second
  // row. Two members naming the same unopened document also give one row.
  for (int i = 0; i < c->count; i++) {
    if (!c->member[i]) continue;
    for_unbound(c->documents[i], [c](const DocLink &link) {
      if (!listed(*c, link.name)) add_row(c, link.name, link.path);
    });
  }
}

// Step 4 of doc_link_closure_list: an open non-member naming a listed
// unopened document joins.
bool join_by_unbound_names(Closure *c) {
  bool joined = false;
  for (int j = 0; j < c->count; j++) {
    if (c->member[j]) continue;
    // Tests against the rows as last built. Names that a joining document brings along count only
    // after build_rows has run again.
    for_unbound(c->documents[j], [c, j, &joined](const DocLink &link) {
      if (!c->member[j] && listed(*c, link.name)) {
        c->member[j] = 1;
        joined = true;
      }
    });
  }
  return joined;
}

// Clearing the structure first leaves every pointer null, so closure_free can be called after a
// failure at any step.
bool closure_init(Closure *c) {
  *c = Closure{};
  int open = 0;
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) open++;
  // The count is at least 1, because the caller has ruled out a null current document: it is
  // either in the list or added to the count.
  int count = open + (doc_is_open(current_document) ? 0 : 1);
  c->documents =
      static_cast<WorksheetDocument **>(mem_alloc_zero(count * sizeof(WorksheetDocument *)));
  c->member = static_cast<uint8_t *>(mem_alloc_zero(count));
  if (c->documents == nullptr || c->member == nullptr) return false;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d == current_document) c->member[c->count] = 1;
    c->documents[c->count++] = d;
  }
  // Fewer documents than counted means the current one was not in doc_list; it takes the last
  // place, as a member.
  if (c->count < count) {
    c->member[c->count] = 1;
    c->documents[c->count++] = current_document;
  }
  // Room for every document and every named entry of every document.
  int rows = c->count;
  // Free entries are counted too, which only makes the room larger. Two documents with four table
  // entries between them get 2 + 4 = 6 rows.
  for (int i = 0; i < c->count; i++) {
    rows += c->documents[i]->link_count + c->documents[i]->referrer_count;
  }
  c->row_capacity = rows;
  c->rows = static_cast<const LenString *(*)[2]>(mem_alloc_zero(rows * sizeof(c->rows[0])));
  return c->rows != nullptr;
}

// Frees the three arrays only; the documents and the texts the rows point to belong to others.
void closure_free(Closure *c) {
  mem_free_and_null(&c->documents);
  mem_free_and_null(&c->member);
  mem_free_and_null(&c->rows);
}

bool rows_to_array(const Closure &c, ValueRecord *result) {
  uint16_t extents[2] = {static_cast<uint16_t>(c.row_count), 2};
  // The row count is checked before the array is made, so an extent cut down to 16 bits is not
  // used.
  if (c.row_count > ARRAY_MAX_EXTENT || !val_make_array(result, 2, extents)) return false;
  for (int r = 0; r < c.row_count; r++) {
    for (uint16_t column = 0; column < 2; column++) {
      uint16_t subs[2] = {static_cast<uint16_t>(r), column};
      if (!val_array_set_string(result, subs, c.rows[r][column])) {
        // The partly filled array must be released here, because the caller then overwrites the
        // result with an error value.
        val_clear(result);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Link tables ---------------------------------------------------------------

int doc_find_or_add_link(WorksheetDocument *document, const LenString *name) {
  if (document == nullptr || name == nullptr) return 0;
  int free_slot = -1;
  for (int i = 0; i < document->link_count; i++) {
    const DocLink &link = document->links[i];
    if (link.name == nullptr) {
      if (free_slot < 0) free_slot = i;
    } else if (same_name(link.name, name) || same_path(link.path, name)) {
      doc_current_link = i;
      return 1;
    }
  }
  int slot = free_slot >= 0 ? free_slot : document->link_count;
  if (slot >= DOC_LINKS_MAX) return 0;
  LenString *copy = pstr_dup(name);
  if (copy == nullptr) return 0;
  if (free_slot < 0 && !append_entry(&document->links, &document->link_count)) {
    mem_free_and_null(&copy);
    return 0;
  }
  DocLink &link = document->links[slot];
  // A reused entry may still hold the path of its former document, which would make later searches
  // match the wrong link.
  mem_free_and_null(&link.path);
  link.name = copy;
  // Finding no open document is not a failure: the entry stays unbound until doc_resolve_links
  // finds one.
  doc_find_by_name(copy, &link);
  if (document->shadow_links && link.document != nullptr && link.shadow == nullptr) {
    // The shadow keeps what formulas read of the linked document once it
    // closes; without memory for it the link stands alone.
    link.shadow = doc_new_record(link.document, nullptr);
    // The path is recorded only together with a new shadow, and only when it says more than the
    // name.
    const LenString *path = distinct_path(link.document);
    if (link.shadow != nullptr && path != nullptr) pstr_assign(&link.path, path);
  }
  doc_current_link = slot;
  return 1;
}

int doc_add_referrer(WorksheetDocument *document, WorksheetDocument *other) {
  if (document == nullptr || other == nullptr) return 0;
  for (int i = 0; i < document->referrer_count; i++) {
    // Matches on the document itself, so a change of its name does not lead to a second entry.
    if (document->referrers[i].name != nullptr && document->referrers[i].document == other) {
      doc_current_link = i;
      return 1;
    }
  }
  int free_slot = first_free(document->referrers, document->referrer_count);
  int slot = free_slot >= 0 ? free_slot : document->referrer_count;
  if (slot >= DOC_LINKS_MAX) return 0;
  const LenString *name = doc_name(other);
  const LenString *path = distinct_path(other);
  // An unnamed document gets an empty name, since a null name would mark the entry as free.
  LenString *name_copy = pstr_dup(name != nullptr ? name : empty_text);
  LenString *path_copy = path != nullptr ? pstr_dup(path) : nullptr;
  // Growing the table is tested last, so it happens only once both copies exist. On failure both
  // copies are released and the table keeps its size.
  if (name_copy == nullptr || (path != nullptr && path_copy == nullptr) ||
      (free_slot < 0 && !append_entry(&document->referrers, &document->referrer_count))) {
    mem_free_and_null(&name_copy);
    mem_free_and_null(&path_copy);
    return 0;
  }
  DocLink &link = document->referrers[slot];
  mem_free_and_null(&link.path);
  link.document = other;
  link.name = name_copy;
  link.path = path_copy;
  doc_current_link = slot;
  return 1;
}

// Binding -------------------------------------------------------------------

int doc_find_by_name(const LenString *name, DocLink *link) {
  // Cleared first, so a failed search leaves the link unbound instead of keeping an old pointer.
  // When several open documents match, the first in doc_list wins.
  link->document = nullptr;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (same_name(doc_name(d), name) || same_path(d->stream.full_path, name)) {
      link->document = d;
      return 1;
    }
  }
  return 0;
}

void doc_resolve_links() {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    bind_table(d->links, d->link_count);
    for (int i = 0; i < d->link_count; i++) {
      WorksheetDocument *shadow = d->links[i].shadow;
      if (d->links[i].name == nullptr || shadow == nullptr || doc_name(shadow) == nullptr) continue;
      // A shadow has tables of its own, and their pointers need the same renewal as those of the
      // open document.
      bind_table(shadow->links, shadow->link_count);
      bind_table(shadow->referrers, shadow->referrer_count);
    }
  }
}

void doc_resolve_second_links() {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    bind_table(d->referrers, d->referrer_count);
  }
}

// The closure grows in this order:
// 1. Every open document is a candidate; the current one is the first member.
// 2. Members join until nothing changes.
// 3. The rows: the members, then the unopened documents they name.
// 4. An open non-member naming a listed unopened document joins, and the
//    rows are made again, until no document joins.
void doc_link_closure_list(ValueRecord *result) {
  if (current_document == nullptr) {
    val_set_error(result, ERROR_NO_DOCUMENT);
    return;
  }
  Closure c;
  // 1.
  bool ok = closure_init(&c);
  if (ok) {
    // 2.
    grow_members(&c);
    // Ends because each further round needs a new member and the documents are limited in number.
    // Example: A is current and names unopened X, and open B names X too. The first rows are A, X;
    // B then joins, and the rows become A, B, X.
    do {
      // 3.
      build_rows(&c);
      // 4.
    } while (join_by_unbound_names(&c));
    ok = rows_to_array(c, result);
  }
  // Must follow rows_to_array, which reads the rows.
  closure_free(&c);
  // A list with more rows than an array can have is also reported as this error.
  if (!ok) val_set_error(result, ERR_OUT_OF_MEMORY);
}

// External functions ----------------------------------------------------------

int doc_resolve_external_function(const LenString *module, LenString *descriptor) {
  // A procedure of a loaded script named like the module: the descriptor
  // (shaped as a script reference entry) learns its count and attributes.
  ExternSlot slot = {module, nullptr};
  CallSiteCache site = {0, descriptor, 0};
  ScriptObject *script;
  int32_t offset;
  script_resolve_external(&slot, &site, &script, &offset);
  // A non-negative offset means a script procedure was found, so the module is not asked.
  if (offset >= 0) return 1;
  int flags = extern_hooks.function_flags(module, descriptor);
  if (flags == -1) return 0;
  // Only the count in the low byte drops, while the flag bit stays: 0x4003 becomes 0x4001 and is
  // stored as the bytes 01 40.
  if (flags & FLAGS_IMPLICIT_ARGS) flags -= 2;
  le_put_u16(descriptor + 2, static_cast<uint16_t>(flags));
  return 1;
}

int doc_register_external_function(WorksheetDocument *document, const LenString *module,
                                   const LenString *descriptor) {
  // The empty descriptor is turned away before its kind byte is read. A procedure of length 2
  // fails too, as 2 + 1 is less than its header of 4; length 3, with an empty name, passes.
  if (document == nullptr || module == nullptr || descriptor == nullptr || descriptor[0] == 0 ||
      descriptor[0] + 1 < external_descriptor_header(descriptor)) {
    return 0;
  }
  int m = find_or_add_module(document, module);
  if (m < 0) return 0;
  for (int i = 0; i < document->external_count; i++) {
    const uint8_t *data = document->externals[i].data;
    if (data != nullptr && function_matches(data, m, descriptor)) {
      doc_current_external = i;
      return 1;
    }
  }
  // One module byte, one length byte and the text: a descriptor of length 6 takes 8 bytes.
  auto *data = static_cast<uint8_t *>(mem_alloc_raw(2u + descriptor[0]));
  if (data == nullptr) return 0;
  data[0] = static_cast<uint8_t>(m);
  std::memcpy(data + 1, descriptor, 1u + descriptor[0]);
  data[2] &= 0x7F;
  int slot = place_function(document, data, true);
  if (slot < 0) return 0;
  LenString *stored = document->externals[slot].data + 1;
  // The stored copy is updated, not the caller's descriptor. The answer is not needed: a function
  // nobody knows stays registered with its id still unknown.
  if (stored[1] != EXTERNAL_GLOBAL && stored[2] == EXTERNAL_FLAGS_UNKNOWN) {
    doc_resolve_external_function(document->modules[m].name, stored);
  }
  doc_current_external = slot;
  return 1;
}

int doc_register_realtime_function(WorksheetDocument *document, int32_t id, int start,
                                   uint8_t *return_type) {
  if (document == nullptr) return -1;
  const RealTimeFunction *f = realtime_functions;
  while (f->id != 0 && f->id != id) f++;
  // The function table ends with id 0, so asking for id 0 finds nothing either.
  if (f->id == 0 || f->name == nullptr) return -1;
  *return_type = f->return_type;
  size_t n = std::strlen(f->name);
  // The length byte also counts the kind and return-type bytes, so the name must leave room for
  // two.
  if (n > PSTR_MAX_LEN - 2) return -1;
  for (int i = start < 0 ? 0 : start; i < document->external_count; i++) {
    const uint8_t *data = document->externals[i].data;
    if (data == nullptr || !is_realtime_kind(data[2] & 0x7F)) continue;
    const LenString *entry = data + 1;
    // The name starts after the length, kind and return-type bytes and is compared exactly. A
    // three-letter name has length byte 5.
    if (entry[0] == n + 2 && std::memcmp(entry + 3, f->name, n) == 0) return i;
  }
  auto *data = static_cast<uint8_t *>(mem_alloc_raw(n + 4));
  if (data == nullptr) return -1;
  data[0] = static_cast<uint8_t>(document->module_count);  // no module
  data[1] = static_cast<uint8_t>(n + 2);
  data[2] = f->function_class == 1   ? EXTERNAL_REALTIME_CLASS1
            : f->function_class == 2 ? EXTERNAL_REALTIME_CLASS2
                                     : EXTERNAL_REALTIME_OTHER;
  data[3] = f->return_type;
  std::memcpy(data + 4, f->name, n);
  // Appends even when a free entry exists, since a free one could lie before `start`.
  return place_function(document, data, false);
}

int doc_add_rt_link(WorksheetDocument *document) {
  // The first byte is the length, 2. The hex escape ends there because "r" is no hex digit.
  static const LenString rt_module[] = "\x02rt";
  const int count = document->module_count;
  if (count >= DOC_MODULES_MAX) return 0;
  LenString *name = pstr_dup(rt_module);
  if (name == nullptr) return 0;
  if (!mem_resize(&document->modules, count * sizeof(DocModule), (count + 1) * sizeof(DocModule))) {
    mem_free_and_null(&name);
    return 0;
  }
  document->modules[count].name = name;
  // Raised last, once the new entry has its name.
  document->module_count = static_cast<uint16_t>(count + 1);
  return 1;
}

const LenString *doc_external_descriptor(const WorksheetDocument *document, int index) {
  if (document == nullptr || index < 0 || index >= document->external_count) return nullptr;
  const uint8_t *data = document->externals[index].data;
  // Steps over the module byte; what follows is the descriptor with its length in front.
  return data == nullptr ? nullptr : data + 1;
}

int external_descriptor_header(const LenString *descriptor) {
  // Bit 7 is masked because a descriptor not yet stored may still have it set.
  int kind = descriptor[1] & 0x7F;
  if (kind == EXTERNAL_GLOBAL) return 2;
  // A real-time function carries its return-type byte in place of flags.
  return is_realtime_kind(kind) ? 3 : 4;
}

// Texts -------------------------------------------------------------------------

bool str_equal_nocase_n(const uint8_t *a, const uint8_t *b, size_t n) {
  // Tells nothing about lengths, so callers compare those first; zero bytes count as equal.
  for (size_t i = 0; i < n; i++) {
    if (UpperCaseTable[a[i]] != UpperCaseTable[b[i]]) return false;
  }
  return true;
}
