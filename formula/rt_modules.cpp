#include "formula/rt_modules.h"

#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "formula/script_symbols.h"
#include "formula/stmt_compile.h"
#include "foundation/chartables.h"
#include "foundation/directory_listing.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "sheet/document.h"
#include "sheet/extern_hooks.h"
#include "sheet/links.h"

namespace {

// Answer bit of a function taking a variable number of arguments.
constexpr int ANSWER_VARIABLE_COUNT = 0x800;
// Call kind of a document's call of a module function.
constexpr int CALL_KIND_DOCUMENT_MODULE = 7;

// The modules loaded, by the bare names they were loaded under.
struct ModuleList {
  int16_t count;
  LenString **names;
  RtModuleCalls calls;
};

int load_through_hooks(const LenString *name) { return extern_hooks.load(name); }
int unload_through_hooks(const LenString *name) { return extern_hooks.unload(name); }
int flags_through_hooks(const LenString *module, const LenString *function) {
  return extern_hooks.function_flags(module, function);
}

ModuleList modules = {0, nullptr, {load_through_hooks, unload_through_hooks, flags_through_hooks}};

// Lists a copy of `name`. False when memory runs out (the list is kept).
bool list_module(const LenString *name) {
  const size_t size = sizeof(LenString *);
  if (!mem_resize(&modules.names, size * modules.count, size * (modules.count + 1))) return false;
  LenString *copy = pstr_dup(name);
  if (copy == nullptr) return false;
  modules.names[modules.count++] = copy;
  return true;
}

// `prefix` followed by `name`, clipped at 255 characters.
void prefixed(const LenString *prefix, const LenString *name, LenString *out) {
  pstr_copy_n(out, prefix, prefix[0]);
  pstr_append(out, name);
}

// Calls `each` with every word of the required list before the word 0
// (the last word counts without a blank after it only when `last_counts`),
// until it answers false. False when it did.
// A product variant requires the alternative list.
template <typename Each>
bool each_required(bool last_counts, Each each) {
  const LenString *list =
      msg_lookup(foundation_hooks.product_variant() != 0 ? MSG_RT_REQUIRED_MODULES_ALT
                                                         : MSG_RT_REQUIRED_MODULES);
  LenString word[PSTR_MAX_LEN + 1] = {0};
  for (int i = 1; i <= list[0] + 1; i++) {
    const bool end = i > list[0];
    if (!end && list[i] != ' ') {
      if (word[0] < PSTR_MAX_LEN) word[++word[0]] = list[i];
      continue;
    }
    const bool is_zero = word[0] == 1 && word[1] == '0';
    if (word[0] > 0 && !is_zero && (!end || last_counts) && !each(word)) return false;
    if (is_zero) return true;
    word[0] = 0;
  }
  return true;
}

int load_required() {
  const bool skip_failures = std::getenv("VLNOPLUGFAIL") != nullptr;
  const LenString *prefix = msg_lookup(MSG_RT_SERVER_PREFIX);
  return each_required(false, [&](const LenString *name) {
    LenString full[PSTR_MAX_LEN + 1];
    prefixed(prefix, name, full);
    if (!modules.calls.load(full)) return skip_failures;
    return list_module(name);
  });
}

// The module directory: a path without a directory part lies in the
// product directory.
void module_directory(const LenString *path, LenString *out) {
  LenString dir[PSTR_MAX_LEN + 1];
  path_split(path, dir, nullptr, nullptr);
  if (dir[0] > 0 || path[1] == '/') {
    pstr_copy_n(out, path, path[0]);
    return;
  }
  const char *product = std::getenv("VORLA3");
  c_to_pstr_buf(product == nullptr ? "" : product, out);
  LenString slash[2] = {1, '/'};
  pstr_append(out, slash);
  pstr_append(out, path);
}

// Loads the entry under the server prefix, else by its path alone.
bool load_entry(const LenString *dir, const LenString *name) {
  LenString path[PSTR_MAX_LEN + 1];
  LenString slash[2] = {1, '/'};
  pstr_copy_n(path, dir, dir[0]);
  pstr_append(path, slash);
  pstr_append(path, name);
  LenString full[PSTR_MAX_LEN + 1];
  prefixed(msg_lookup(MSG_RT_SERVER_PREFIX), path, full);
  return modules.calls.load(full) || modules.calls.load(path);
}

// Errors of modules that do not load are not reported.
int load_directory(const LenString *path) {
  LenString dir[PSTR_MAX_LEN + 1];
  module_directory(path, dir);
  DirectoryListing l;
  if (list_directory(dir, &l.names, &l.kinds, &l.sizes, &l.count) != 0) return 1;
  const PendingError saved = pending_error;
  for (int32_t i = 0; i < l.count; i++) {
    const bool file = l.kinds[i][0] == 1 && UpperCaseTable[l.kinds[i][1]] == 'F';
    if (!file || l.sizes[i] == 0 || !load_entry(dir, l.names[i])) continue;
    if (!list_module(l.names[i])) break;
  }
  pending_error = saved;
  return 1;
}

// The characters after the last "/".
void base_name(const LenString *path, LenString *out) {
  int start = path[0];
  while (start > 0 && path[start] != '/') start--;
  out[0] = static_cast<LenString>(path[0] - start);
  std::memcpy(out + 1, path + start + 1, out[0]);
}

// The module's answer for the function `name`, or -1 when it does not
// know it.
int ask_module(int m, const char *name, size_t n) {
  LenString query[PSTR_MAX_LEN + 1];
  if (n > PSTR_MAX_LEN - 3) return -1;
  query[0] = static_cast<LenString>(n + 3);
  query[1] = 1;
  query[2] = 255;
  query[3] = 0;
  std::memcpy(query + 4, name, n);
  return modules.calls.function_flags(modules.names[m], query);
}

// The compiling script gets the function as a procedure of module `m`.
int enter_in_script(int m, int answer) {
  char module[PSTR_MAX_LEN + 1];
  ScriptSymbol *s = register_module_function(pstr_to_c(modules.names[m], module),
                                             formula_token.text, static_cast<uint16_t>(answer));
  if (s == nullptr) return 0;
  procedure_call_token(s);
  return 1;
}

// The current document gets the function in its external-function table.
int enter_in_document(int m, int answer, const char *name, size_t n) {
  if (current_document == nullptr) return 0;
  LenString descriptor[PSTR_MAX_LEN + 1];
  descriptor[0] = static_cast<LenString>(n + 3);
  descriptor[1] = EXTERNAL_PROCEDURE;
  descriptor[2] = EXTERNAL_FLAGS_UNKNOWN;
  descriptor[3] = 0;
  std::memcpy(descriptor + 4, name, n);
  if (!doc_register_external_function(current_document, modules.names[m], descriptor)) return 0;
  lexer_external_call_token(CALL_KIND_DOCUMENT_MODULE, doc_current_external,
                            static_cast<uint8_t>(answer & 0xFF),
                            (answer & ANSWER_VARIABLE_COUNT) != 0);
  return 1;
}

}  // namespace

RtModuleCalls rt_modules_use_calls(const RtModuleCalls &calls) {
  const RtModuleCalls before = modules.calls;
  modules.calls = calls;
  return before;
}

int rt_modules_load(const LenString *path) {
  return path == nullptr || path[0] == 0 ? load_required() : load_directory(path);
}

int rt_modules_check() {
  return each_required(true, [](const LenString *name) {
    if (rt_module_is_loaded(name)) return true;
    char text[2 * PSTR_MAX_LEN + 2];
    char c_name[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(ERR_RT_MODULE_NOT_LOADED), pstr_to_c(name, c_name));
    report_error_cstr(text, ERR_RT_MODULE_NOT_LOADED);
    return false;
  });
}

int rt_module_is_loaded(const LenString *name) {
  LenString base[PSTR_MAX_LEN + 1];
  base_name(name, base);
  for (int i = 0; i < modules.count; i++) {
    if (pstr_compare_nocase(modules.names[i], base) == 0) return 1;
  }
  return 0;
}

void rt_modules_unload() {
  while (modules.count > 0) {
    LenString **name = &modules.names[--modules.count];
    modules.calls.unload(*name);
    mem_free_and_null(name);
  }
  mem_free_and_null(&modules.names);
}

int rt_lookup_function() {
  const char *name = formula_token.text;
  const size_t n = std::strlen(name);
  for (int m = 0; m < modules.count; m++) {
    const int answer = ask_module(m, name, n);
    if (answer < 0) continue;
    return compile_script_mode ? enter_in_script(m, answer) : enter_in_document(m, answer, name, n);
  }
  return 0;
}
