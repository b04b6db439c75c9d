// Loading, unloading, listing and shutting down the externals by name: a
// "boundin%" name is an add-in library, a "server%" name a real-time
// server, any other an external program (or a loaded library).
#include "extern/externals.h"

#include <cstring>

#include "extern/boundin.h"
#include "extern/external_functions.h"
#include "extern/external_name.h"
#include "extern/external_program.h"
#include "extern/externals_list.h"
#include "foundation/memory.h"

namespace {

const LenString LIBRARY_KIND[] =
    "\x08"
    "boundin%";
const LenString SERVER_KIND[] =
    "\x07"
    "server%";
const LenString NO_NAME[1] = {0};

// The text after a prefix of `n` characters as a C string.
void rest_of(const LenString *name, int n, char out[PSTR_MAX_LEN + 2]) {
  // `n` must not exceed the name's length, or the size passed to memcpy wraps. "server%clock" with
  // n = 7 leaves 5 characters, "clock".
  const int length = name[0] - n;
  std::memcpy(out, name + 1 + n, size_t(length));
  out[length] = '\0';
}

// As rest_of, but keeps the count byte in front for callers that take a LenString.
void rest_pstr(const LenString *name, int n, LenString out[PSTR_MAX_LEN + 2]) {
  out[0] = static_cast<uint8_t>(name[0] - n);
  std::memcpy(out + 1, name + 1 + n, out[0]);
  out[out[0] + 1] = 0;
}

// Sizes the arrays of list_externals, so both must treat the bits of `which` alike.
int32_t count_selected(int which) {
  int32_t n = 0;
  if (which & LIST_EXTERNAL_PROGRAMS)
    for (const ExternalProcess *p = ext_programs(); p != nullptr; p = p->next) n++;
  if (which & LIST_EXTERNAL_LIBRARIES) n += boundin_list.count;
  if (which & LIST_EXTERNAL_SERVERS) n += realtime_server_count();
  return n;
}

}  // namespace

int load_external(const LenString *name) {
  if (name[0] == 0) return 0;
  char rest[PSTR_MAX_LEN + 2];
  LenString text[PSTR_MAX_LEN + 2];
  switch (external_name_kind(name)) {
    case EXTERNAL_LIBRARY:
      rest_of(name, EXTERNAL_LIBRARY_PREFIX, rest);
      return load_boundins(rest);
    case EXTERNAL_SERVER:
      rest_pstr(name, EXTERNAL_SERVER_PREFIX, text);
      return realtime_add_server(text);
    default:
      // A library already loaded under this plain name counts as success, and no program is
      // started.
      if (find_boundin(name) != nullptr) return 1;
      return ext_load_program(name);
  }
}

// The prefix picks the branch, as in load_external; a plain name is looked up among the programs
// only, and gives 0 when none has it.
int unload_external(const LenString *name) {
  char rest[PSTR_MAX_LEN + 2];
  LenString text[PSTR_MAX_LEN + 2];
  switch (external_name_kind(name)) {
    case EXTERNAL_LIBRARY:
      rest_of(name, EXTERNAL_LIBRARY_PREFIX, rest);
      unload_boundin(rest);
      return 1;
    case EXTERNAL_SERVER:
      rest_pstr(name, EXTERNAL_SERVER_PREFIX, text);
      realtime_remove_server(text);
      return 1;
    default: {
      ExternalProcess *p = ext_find_program(name);
      return p != nullptr ? ext_quit_process(p) : 0;
    }
  }
}

int list_externals(const LenString ***names, const LenString ***kinds, int32_t *count, int which) {
  *names = *kinds = nullptr;
  *count = count_selected(which);
  // Nothing selected is still a success, with both arrays left null.
  if (*count == 0) return 1;
  auto **n = static_cast<const LenString **>(mem_alloc_zero(sizeof(LenString *) * size_t(*count)));
  auto **k = static_cast<const LenString **>(mem_alloc_zero(sizeof(LenString *) * size_t(*count)));
  // One of the two allocations may have succeeded, so both pointers are released.
  if (n == nullptr || k == nullptr) {
    mem_free_and_null(&n);
    mem_free_and_null(&k);
    *count = 0;
    return 0;
  }
  // The index runs on through the three sections. With which = 5, two programs and one server, the
  // programs take 0 and 1 and the server takes 2. The entries borrow the externals' own texts, so
  // they hold only while those stay loaded.
  int32_t i = 0;
  if (which & LIST_EXTERNAL_PROGRAMS)
    for (const ExternalProcess *p = ext_programs(); p != nullptr; p = p->next, i++)
      n[i] = p->name, k[i] = p->path;
  if (which & LIST_EXTERNAL_LIBRARIES)
    for (int j = 0; j < boundin_list.count; j++, i++)
      n[i] = boundin_list.libraries[j].name, k[i] = LIBRARY_KIND;
  if (which & LIST_EXTERNAL_SERVERS)
    for (int j = 0; i < *count; j++, i++) {
      // A server without a name still takes its place, with an empty text instead of a null
      // pointer.
      const LenString *server = realtime_server_name(j);
      n[i] = server != nullptr ? server : NO_NAME, k[i] = SERVER_KIND;
    }
  *names = n;
  *kinds = k;
  return 1;
}

int externals_available() { return 1; }

// The loop takes the head of the list until none is left, so it ends only if ext_quit_process
// removes the process it is given.
void shutdown_externals() {
  while (ExternalProcess *p = ext_programs()) ext_quit_process(p);
  shutdown_boundins();
}

int external_function_flags(const LenString *module, const LenString *function) {
  LenString name[PSTR_MAX_LEN + 2];
  external_function_name(function, name);
  // A program found under the module name settles the answer: if it lacks the function, the result
  // is -1 and the libraries are not searched.
  if (const ExternalProcess *p = ext_find_program(module)) {
    const ExternalFunction *f = ext_program_function(p, name);
    // The 16-bit mask keeps the result from being negative, so -1 can only mean not found. Bit
    // 0x2000 is withheld: 0x2003 gives 3.
    return f != nullptr ? (f->type & 0xFFFF & ~0x2000) : -1;
  }
  int16_t old_style = 0;
  const BoundinFunction *f = find_boundin_function(module, name, &old_style);
  return f != nullptr ? (f->flags & 0xFFFF & ~0x2000) : -1;
}
