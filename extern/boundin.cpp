/*
 * Loads add-in libraries, records what they offer, and finds and calls into them for the rest of
 * the program. load_boundins opens a file, adds a record to boundin_list and lets take_library
 * fill in functions and descriptions, dropping the record again on failure; unload_boundin
 * reverses a successful load. The service and callback vectors must be in boundin_list before the
 * first load, because libraries receive them on entry. Records lie in one array that loading
 * resizes and dropping shifts, so a BoundinLibrary pointer holds only until the next load or
 * unload. Real-time calls use a separate table of entry points.
 */
#include "extern/boundin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "extern/addin_notify.h"
#include "extern/externals.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring_from_c.h"
#include "foundation/value.h"
#include "platform/dynload.h"

// Static storage starts it zeroed: no libraries, no vectors and tracing off until something sets
// them.
BoundinList boundin_list;
int16_t dp_flag_word;

namespace {

enum { ERROR_CALL_FAILED = 61 };
constexpr const char *NO_DESCRIPTION = "No description available";

// The real-time library's entry points, while "rt" is loaded.
struct RealtimeEntries {
  int (*get_server)(const LenString *name, const char *argument);
  void (*remove_server)(const LenString *name);
  void (*call)(const LenString *library, const LenString *function, int count, ValueRecord *args,
               ValueRecord *result);
  const LenString *(*server_name)(int index);
  int (*server_count)();
};
// All entries are null while the library is away. A symbol may also be missing on its own, so the
// wrappers at the end of the file each test the entry they use.
RealtimeEntries realtime;

// The part after the last slash: "a/b/rt" gives "rt", and a path without a slash is returned
// whole. The result points into `path`.
const char *base_name(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

BoundinLibrary *library_named(const char *name) {
  LenString key[PSTR_MAX_LEN + 2];
  return find_boundin(c_to_pstr(name, key));
}

void post_with_path(int n, const char *first, const char *second) {
  char text[2 * PSTR_MAX_LEN + 2];
  format_text(text, sizeof text, msg_cstr(n), first, second);
  report_error_cstr(text, n);
}

// A null text becomes an empty string, so a null result can only mean that memory ran out.
LenString *dup_text(const char *text) { return pstr_dup_from_c(text != nullptr ? text : ""); }

// Adds a record for the library; null when memory runs out.
BoundinLibrary *add_record(void *handle, const char *path, int16_t old_style) {
  BoundinList &l = boundin_list;
  const size_t size = sizeof(BoundinLibrary);
  // Makes room for one more record. The block may move, which ends the life of pointers to earlier
  // records.
  if (!mem_resize(reinterpret_cast<void **>(&l.libraries), size * size_t(l.count),
                  size * size_t(l.count + 1)))
    return nullptr;
  BoundinLibrary *b = &l.libraries[l.count];
  *b = BoundinLibrary{};
  b->handle = handle;
  b->old_style = old_style;
  if ((b->name = pstr_dup_from_c(base_name(path))) == nullptr) return nullptr;
  // The count rises only once the name exists. If the name fails, the new slot stays outside the
  // list and the caller has no record to drop.
  l.count++;
  return b;
}

void trace_function(const BoundinLibrary *b, int i, const char *path) {
  if (!boundin_list.trace) return;
  const BoundinFunction &f = b->functions[i];
  // The name carries a length byte instead of relying on a terminator, hence the explicit
  // precision in the format.
  std::fprintf(stderr, "loading %sboundin function[%d]: %s:%.*s[0x%lx] ...\n",
               b->old_style ? "old style " : "", i, path, f.name[0], f.name + 1,
               reinterpret_cast<unsigned long>(f.function));
}

bool is_named(const char *name, const char *word) { return str_casecmp(name, word) == 0; }

// Fills the record from the descriptor that BDMain returned, looking up each function by its
// symbol name. On false, the entries made so far stay in the record for drop_record to free.
bool take_new_style(BoundinLibrary *b, const AddinDescriptor *d, const char *path) {
  b->exit_function = reinterpret_cast<void (*)()>(platform_dl_symbol(b->handle, d->exit_symbol));
  // A negative count is taken as no functions.
  const int n = d->count > 0 ? d->count : 0;
  // The extra byte keeps the request above zero for an empty list, so null can be read as a lack
  // of memory.
  b->functions = static_cast<BoundinFunction *>(mem_alloc_zero(sizeof(BoundinFunction) * n + 1));
  if (b->functions == nullptr) return false;
  for (int i = 0; i < n; i++) {
    const AddinFunctionEntry &e = d->functions[i];
    BoundinFunction &f = b->functions[i];
    if ((f.name = pstr_dup(e.name)) == nullptr) return false;
    // Counted as soon as the name is owned, so free_record releases exactly the names made if a
    // later one fails.
    b->function_count++;
    f.flags = e.flags;
    f.function = reinterpret_cast<AddinFunction>(platform_dl_symbol(b->handle, e.symbol));
    trace_function(b, i, path);
  }
  return true;
}

// Fills the record from a table that ends at an entry with a null name. Unlike the new style,
// start and exit functions are recognised by their names in the table, case ignored.
bool take_old_style(BoundinLibrary *b, const AddinTableEntry *table, const char *path) {
  int n = 0;
  while (table[n].name != nullptr) n++;
  b->functions = static_cast<BoundinFunction *>(mem_alloc_zero(sizeof(BoundinFunction) * n + 1));
  if (b->functions == nullptr) return false;
  for (int i = 0; i < n; i++) {
    BoundinFunction &f = b->functions[i];
    if ((f.name = pstr_dup_from_c(table[i].name)) == nullptr) return false;
    b->function_count++;
    f.flags = table[i].flags;
    f.function = reinterpret_cast<AddinFunction>(platform_dl_symbol(b->handle, table[i].symbol));
    trace_function(b, i, path);
    // Runs in the middle of the walk, with the same three arguments that BDMain gets. Table
    // entries after this one are not yet in the record at that moment.
    if (is_named(table[i].name, "InitFunction") && f.function != nullptr)
      reinterpret_cast<AddinMain>(reinterpret_cast<void *>(f.function))(
          boundin_list.services, boundin_list.callbacks, &b->slots);
    // Only remembered here; it is called by unload_boundin or shutdown_boundins.
    if (is_named(table[i].name, "ExitFunction"))
      b->exit_function = reinterpret_cast<void (*)()>(reinterpret_cast<void *>(f.function));
  }
  return true;
}

// A signature of the function's name and its argument names.
LenString *signature_of(const BoundinFunction &f) {
  char text[2 * PSTR_MAX_LEN];
  int n = std::snprintf(text, sizeof text, "%.*s(", f.name[0], f.name + 1);
  // The low byte of the flags is the argument count. A function "f" with count 2 gives "f(arg1,
  // arg2)", with a variable count as well "f(arg1, arg2,...)", and with count 0 and a variable
  // count "f(...)".
  const int count = f.flags & 0xFF;
  // The test on n stops the text from growing once it reaches the longest length a string can
  // hold, well before the buffer is full.
  for (int i = 1; i <= count && n < PSTR_MAX_LEN; i++)
    n += std::snprintf(text + n, sizeof text - size_t(n), i == 1 ? "arg%d" : ", arg%d", i);
  if ((f.flags & ADDIN_VARIABLE_COUNT) && n < PSTR_MAX_LEN)
    n += std::snprintf(text + n, sizeof text - size_t(n), count == 0 ? "..." : ",...");
  if (n < PSTR_MAX_LEN) std::snprintf(text + n, sizeof text - size_t(n), ")");
  return pstr_dup_from_c(text);
}

bool describe_from_table(BoundinLibrary *b, const AddinDescriptionEntry *table) {
  int n = 0;
  while (table[n].name != nullptr) n++;
  b->descriptions =
      static_cast<BoundinDescription *>(mem_alloc_zero(sizeof(BoundinDescription) * n + 1));
  if (b->descriptions == nullptr) return false;
  for (int i = 0; i < n; i++) {
    BoundinDescription &d = b->descriptions[i];
    const AddinDescriptionEntry &e = table[i];
    // A missing or empty category stays null, which boundin_describe later shows as an empty text.
    // Returning here before the row is counted loses nothing, since the row owns no text yet.
    if (e.category != nullptr && e.category[0] != '\0' &&
        (d.category = pstr_dup_from_c(e.category)) == nullptr)
      return false;
    d.name = dup_text(e.name);
    d.description = dup_text(e.description != nullptr ? e.description : NO_DESCRIPTION);
    d.flags = e.flags;
    // Counted before the check, so that free_record also releases a row of which only one text
    // could be made.
    b->described_count++;
    if (d.name == nullptr || d.description == nullptr) return false;
  }
  return true;
}

// Stands in for a library without a description table: each row gets a generated signature and a
// fixed description, while category and flags keep their zeroes from the allocation.
bool describe_functions(BoundinLibrary *b) {
  b->descriptions = static_cast<BoundinDescription *>(
      mem_alloc_zero(sizeof(BoundinDescription) * b->function_count + 1));
  if (b->descriptions == nullptr) return false;
  for (int i = 0; i < b->function_count; i++) {
    const BoundinFunction &f = b->functions[i];
    char name[PSTR_MAX_LEN + 2];
    pstr_to_c(f.name, name);
    // Start and exit functions are not offered to users, so described_count can be smaller than
    // function_count and the two arrays do not share indexes.
    if (is_named(name, "InitFunction") || is_named(name, "ExitFunction")) continue;
    BoundinDescription &d = b->descriptions[b->described_count++];
    d.name = signature_of(f);
    d.description = dup_text(NO_DESCRIPTION);
    if (d.name == nullptr || d.description == nullptr) return false;
  }
  return true;
}

// Replaces the whole table at once, so no entry from an earlier load survives. A symbol that is
// not found leaves its entry null.
void remember_realtime(void *handle) {
  realtime = RealtimeEntries{
      reinterpret_cast<decltype(realtime.get_server)>(platform_dl_symbol(handle, "RtGetServer")),
      reinterpret_cast<decltype(realtime.remove_server)>(
          platform_dl_symbol(handle, "RtRemoveServer")),
      reinterpret_cast<decltype(realtime.call)>(platform_dl_symbol(handle, "RtExFn")),
      reinterpret_cast<decltype(realtime.server_name)>(
          platform_dl_symbol(handle, "RtGetServerName")),
      reinterpret_cast<decltype(realtime.server_count)>(
          platform_dl_symbol(handle, "RtGetServerCount"))};
}

// Frees what the record owns but neither the record itself nor the library handle. It also works
// on a half-filled record, because the counts cover only entries that were really started.
void free_record(BoundinLibrary *b) {
  for (int i = 0; i < b->function_count; i++) {
    if (boundin_list.trace)
      std::fprintf(stderr, "freeing boundin function[%d]: %.*s ...\n", i, b->functions[i].name[0],
                   b->functions[i].name + 1);
    mem_free_and_null(&b->functions[i].name);
  }
  mem_free_and_null(&b->functions);
  for (int i = 0; i < b->described_count; i++) {
    BoundinDescription &d = b->descriptions[i];
    mem_free_and_null(&d.category);
    mem_free_and_null(&d.name);
    mem_free_and_null(&d.description);
  }
  mem_free_and_null(&b->descriptions);
  mem_free_and_null(&b->name);
}

// Removes the record at `index`, moving the later ones down.
void drop_record(int index) {
  BoundinList &l = boundin_list;
  free_record(&l.libraries[index]);
  // The ranges overlap, hence memmove. With 4 records and index 1, the 4 - 1 - 1 = 2 later records
  // move down one place and load order is kept.
  std::memmove(&l.libraries[index], &l.libraries[index + 1],
               sizeof(BoundinLibrary) * size_t(l.count - index - 1));
  // Dropping the last record also frees the array, leaving a null pointer for the next load to
  // grow from.
  if (--l.count == 0) mem_free_and_null(&l.libraries);
}

// The library's functions and descriptions, once its record exists.
bool take_library(BoundinLibrary *b, void *main, const AddinTableEntry *table, const char *path) {
  if (main != nullptr) {
    const AddinDescriptor *d =
        reinterpret_cast<AddinMain>(main)(boundin_list.services, boundin_list.callbacks, &b->slots);
    // A null descriptor is how a library refuses to load; no message is posted for it.
    if (d == nullptr || !take_new_style(b, d, path)) return false;
  } else if (!take_old_style(b, table, path)) {
    return false;
  }
  // The library's own description table takes precedence; generated signatures are used only
  // without one.
  const auto *descriptions =
      static_cast<const AddinDescriptionEntry *>(platform_dl_symbol(b->handle, "ext_funcs"));
  return descriptions != nullptr ? describe_from_table(b, descriptions) : describe_functions(b);
}

}  // namespace

void load_boundins_from_env() {
  // Set before the early return, so tracing also covers libraries loaded later by other routes.
  boundin_list.trace = std::getenv("TRACE_BOUNDIN") != nullptr;
  const char *list = std::getenv("BOUNDIN");
  if (list == nullptr) return;
  char path[4096];
  for (const char *from = list; *from != '\0';) {
    const char *end = std::strchr(from, ':');
    const size_t n = end != nullptr ? size_t(end - from) : std::strlen(from);
    // Empty parts, as in "a::b", and parts too long for the buffer are skipped without a message.
    if (n > 0 && n < sizeof path) {
      std::memcpy(path, from, n);
      path[n] = '\0';
      // The walk ends at the first path that loads, so later entries are tried only after earlier
      // ones failed.
      if (load_boundins(path)) return;
    }
    // Steps over the colon if there was one; otherwise it lands on the terminating zero and the
    // loop ends.
    from += n + (end != nullptr ? 1 : 0);
  }
}

int load_boundins(const char *path) {
  // Compared by base name alone: with "rt" loaded, "/other/rt" also returns 1 and is not opened.
  if (library_named(base_name(path)) != nullptr) return 1;
  // Without the vectors there is nothing to hand to a library, so the load ends quietly before the
  // file is opened.
  if (boundin_list.services == nullptr) return 0;
  void *handle = boundin_dlopen(path);
  if (handle == nullptr) {
    const char *why = platform_dl_error();
    post_with_path(ERR_ADDIN_NOT_LOADED, why != nullptr ? why : "", path);
    return 0;
  }
  void *main = platform_dl_symbol(handle, "BDMain");
  const auto *table = static_cast<const AddinTableEntry *>(platform_dl_symbol(handle, "boundins"));
  // The older table name is looked up only when both current entry points are missing. Finding it
  // posts a notice, but loading goes on.
  if (main == nullptr && table == nullptr) {
    table = static_cast<const AddinTableEntry *>(platform_dl_symbol(handle, "builtin_xfcns"));
    if (table != nullptr) post_with_path(MSG_ADDIN_OLD_TABLE, path, "");
  }
  if (main == nullptr && table == nullptr) {
    post_with_path(ERR_ADDIN_NO_ENTRY, path, "");
    platform_dl_close(handle);
    return 0;
  }
  // BDMain wins when a library has both it and a table: the record is then new style and its
  // values use the full layout.
  BoundinLibrary *b = add_record(handle, path, main == nullptr ? 1 : 0);
  if (b == nullptr || !take_library(b, main, table, path)) {
    // The record does not close its handle when dropped, so the handle is closed separately below.
    // A null record means add_record failed and left nothing to remove.
    if (b != nullptr) drop_record(int(b - boundin_list.libraries));
    platform_dl_close(handle);
    return 0;
  }
  // The library receives the address of dp_flag_word, not its value, so the variable has to
  // outlive the library; static storage ensures that.
  if (std::strcmp(base_name(path), "dp") == 0)
    if (auto set =
            reinterpret_cast<void (*)(int16_t *)>(platform_dl_symbol(handle, "DepSetFlagPointer")))
      set(&dp_flag_word);
  if (std::strcmp(path, "rt") == 0) remember_realtime(handle);
  addin_notify_install();
  return 1;
}

void unload_boundin(const char *name) {
  BoundinLibrary *b = library_named(name);
  if (b == nullptr) return;
  if (boundin_list.trace) std::fprintf(stderr, "unloading boundin: %s ...\n", name);
  // The exit function is code inside the library, so it has to run before the handle is closed.
  if (b->exit_function != nullptr) b->exit_function();
  platform_dl_close(b->handle);
  // The entry points lead into the closed library and must be cleared. This reads the record's
  // name, so it has to come before drop_record frees it.
  if (b->name[0] == 2 && std::memcmp(b->name + 1, "rt", 2) == 0) realtime = RealtimeEntries{};
  drop_record(int(b - boundin_list.libraries));
}

BoundinLibrary *find_boundin(const LenString *name) {
  for (int i = 0; i < boundin_list.count; i++)
    if (pstr_compare_nocase(boundin_list.libraries[i].name, name) == 0)
      return &boundin_list.libraries[i];
  return nullptr;
}

const BoundinFunction *find_boundin_function(const LenString *library, const LenString *function,
                                             int16_t *old_style) {
  const BoundinLibrary *b = find_boundin(library);
  // From here on `old_style` is written even if the function is not found; with an unknown or
  // empty library it keeps the caller's value.
  if (b == nullptr || b->function_count == 0) return nullptr;
  *old_style = b->old_style;
  if (function[0] == 0) return &b->functions[0];
  for (int i = 0; i < b->function_count; i++)
    if (pstr_compare_nocase(b->functions[i].name, function) == 0) return &b->functions[i];
  return nullptr;
}

void boundin_describe(ValueRecord *v, const LenString *library) {
  const BoundinLibrary *b = nullptr;
  // Matches with pstr_compare, so unlike find_boundin the case of the name counts here.
  for (int i = 0; i < boundin_list.count && b == nullptr; i++)
    if (pstr_compare(boundin_list.libraries[i].name, library) == 0) b = &boundin_list.libraries[i];
  if (b == nullptr) {
    val_set_error(v, ERR_ADDIN_UNKNOWN);
    return;
  }
  const uint16_t extents[2] = {static_cast<uint16_t>(b->described_count), 4};
  bool ok = val_make_array(v, 2, extents) != 0;
  for (uint16_t row = 0; ok && row < extents[0]; row++) {
    const BoundinDescription &d = b->descriptions[row];
    static const LenString empty[1] = {0};
    // Only the category can be null: loading fails if a name or description could not be made.
    const LenString *texts[3] = {d.category != nullptr ? d.category : empty, d.name, d.description};
    for (uint16_t column = 0; ok && column < 3; column++) {
      const uint16_t subs[2] = {row, column};
      ok = val_array_set_string(v, subs, texts[column]) != 0;
    }
    const uint16_t subs[2] = {row, 3};
    const double flags = d.flags;
    // Columns 0 to 2 hold texts and column 3 the flags as a number. The first failed store clears
    // `ok`, which ends both loops.
    ok = ok && val_array_set_number(v, subs, &flags);
  }
  if (!ok) {
    // The partly filled array is released before the error takes its place in the value.
    val_clear(v);
    val_set_error(v, ERR_OUT_OF_MEMORY);
  }
}

// Each exit function runs once, however many exit paths call this.
void shutdown_boundins() {
  for (int i = 0; i < boundin_list.count; i++) {
    BoundinLibrary &b = boundin_list.libraries[i];
    void (*exit_function)() = b.exit_function;
    // Cleared before the call, so an exit function that itself leads back here finds null and is
    // not entered twice.
    b.exit_function = nullptr;
    if (exit_function != nullptr) exit_function();
  }
}

// Splits "name(argument)": "srv(abc)" gives name "srv" and argument "abc". Without parentheses,
// "srv" serves as both. With empty ones, "srv()" gives name "srv" but keeps the whole text "srv()"
// as the argument. An opening parenthesis that is not closed returns 0 without calling the
// library.
int realtime_add_server(const LenString *text) {
  if (realtime.get_server == nullptr) return 0;
  char all[PSTR_MAX_LEN + 2], argument[PSTR_MAX_LEN + 2];
  pstr_to_c(text, all);
  std::strcpy(argument, all);
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(all, name);
  if (char *open = std::strchr(all, '(')) {
    char *close = std::strchr(open, ')');
    if (close == nullptr) return 0;
    // Shortening the length byte cuts the name at the parenthesis without another copy.
    name[0] = static_cast<uint8_t>(open - all);
    *close = '\0';
    if (close > open + 1) std::strcpy(argument, open + 1);
  }
  return realtime.get_server(name, argument);
}

void realtime_remove_server(const LenString *name) {
  if (realtime.remove_server != nullptr) realtime.remove_server(name);
}

// The 1 says only that the library was called; whether the function succeeded has to be read from
// `result`.
int realtime_call(const LenString *library, const LenString *function, int count, ValueRecord *args,
                  ValueRecord *result) {
  if (realtime.call == nullptr) {
    val_set_error(result, ERROR_CALL_FAILED);
    return 0;
  }
  realtime.call(library, function, count, args, result);
  return 1;
}

// Without the entry point the count is 0, so a loop over the servers does nothing.
int realtime_server_count() {
  return realtime.server_count != nullptr ? realtime.server_count() : 0;
}

const LenString *realtime_server_name(int index) {
  return realtime.server_name != nullptr ? realtime.server_name(index) : nullptr;
}
