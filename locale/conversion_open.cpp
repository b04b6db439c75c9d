// Opening and closing conversions: by locale specifications, locale names,
// code-set names or file name, and the static records that stand for
// failures that leave no record of their own.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "locale/codeset_names.h"
#include "locale/conversion_impl.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/locale_spec.h"
#include "locale/os_services.h"
#include "locale/trie.h"

namespace {

// Never freed; their error words say why an open failed, set afresh each
// time one is handed out.
CodesetConversion no_memory_record{};
// Handed out for names that are missing, too long or, in gl_open_conversion_codesets, equal.
CodesetConversion invalid_record{};
// Handed out when a locale specification yields no code set.
CodesetConversion unknown_codeset_record{};

constexpr int kPathSize = 1024;

int fail_with(CodesetConversion **slot, CodesetConversion *record, int32_t error) {
  // The record is shared, so a later failure of the same kind overwrites this error word. The
  // fixed result of -1 lets callers return the call directly.
  record->error = error;
  *slot = record;
  return -1;
}

bool is_static_record(const CodesetConversion *cv) {
  // Compares addresses. A further static record must be added here too, or gl_close_conversion
  // would pass it to gl_free.
  return cv == &no_memory_record || cv == &invalid_record || cv == &unknown_codeset_record;
}

// A new record with a cleared error word, stored in the slot (the static
// out-of-memory record when none can be had).
CodesetConversion *new_record(CodesetConversion **slot) {
  auto *cv = static_cast<CodesetConversion *>(gl_mem_alloc(sizeof(CodesetConversion)));
  if (!cv) {
    fail_with(slot, &no_memory_record, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  // Zeroed memory leaves the table pointers null, so a record whose load never started can still
  // be closed. It stays in the slot after a failed load, and the caller has to close it.
  memset(cv, 0, sizeof *cv);
  *slot = cv;
  return cv;
}

}  // namespace

// For "en_us.8859-1@euro" the part is "8859-1" and the result 6. The part points into the name and
// has no NUL of its own; without a dot it is left unset.
int gl_codeset_part(const char *name, const char **part) {
  const char *dot = name ? strchr(name, '.') : nullptr;
  if (!dot) return 0;
  *part = dot + 1;
  int n = 0;
  while (dot[1 + n] && dot[1 + n] != ' ' && dot[1 + n] != '\t' && dot[1 + n] != '@') n++;
  return n;
}

void gl_cvo_file_name(uint16_t source, uint16_t target, char *name) {
  // Thirteen bytes hold two times four hex digits, ".cvo" and the NUL. Source 0x0333 and target
  // 0x04e4 give "033304e4.cvo".
  snprintf(name, 13, "%04x%04x.cvo", source, target);
}

int gl_open_conversion(CodesetConversion **slot, const char *target_spec, const char *source_spec,
                       const char *registry, const char *dir) {
  int32_t err = 0;
  uint16_t target = gl_parse_locale_spec(&err, target_spec, registry);
  uint16_t source =
      target == GL_NO_CODESET ? GL_NO_CODESET : gl_parse_locale_spec(&err, source_spec, registry);
  // One test covers both sides, since a failed target was passed on as a failed source above.
  if (source == GL_NO_CODESET) return fail_with(slot, &unknown_codeset_record, GL_ERR_INCOMPLETE);
  // Equal code sets need no conversion: the result is 0 with a null record, against 1 for an
  // opened one.
  if (source == target) {
    *slot = nullptr;
    return 0;
  }
  CodesetConversion *cv = new_record(slot);
  if (!cv) return -1;
  char name[13];
  gl_cvo_file_name(source, target, name);
  FILE *file = nullptr;
  if (dir) {
    char path[kPathSize];
    int n = snprintf(path, sizeof path, "%s\xff%s", dir, name);
    // A path that does not fit leaves the file null, which gl_load_cvo reports as a missing file.
    if (n > 0 && n < kPathSize) file = gl_open_escaped(cv, path);
  } else {
    file = gl_search_open_svc(cv, name, "cv", "9");
  }
  return gl_load_cvo(file, cv) == 0 ? 1 : -1;
}

int gl_open_conversion_names(CodesetConversion **slot, const char *target_name,
                             const char *source_name) {
  const char *target = nullptr;
  const char *source = nullptr;
  int target_len = gl_codeset_part(target_name, &target);
  int source_len = gl_codeset_part(source_name, &source);
  if (target_len == 0 || source_len == 0) {
    return fail_with(slot, &invalid_record, GL_ERR_NO_FILE);
  }
  if (target_len == source_len && memcmp(target, source, static_cast<size_t>(target_len)) == 0) {
    *slot = nullptr;
    return 0;
  }
  char target_copy[kPathSize];
  char source_copy[kPathSize];
  if (target_len >= kPathSize || source_len >= kPathSize) {
    return fail_with(slot, &invalid_record, GL_ERR_NO_FILE);
  }
  // The parts run on into the rest of their names, while the next function measures with strlen,
  // so it needs terminated copies.
  memcpy(target_copy, target, static_cast<size_t>(target_len));
  target_copy[target_len] = '\0';
  memcpy(source_copy, source, static_cast<size_t>(source_len));
  source_copy[source_len] = '\0';
  return gl_open_conversion_codesets(slot, target_copy, source_copy);
}

int gl_open_conversion_codesets(CodesetConversion **slot, const char *target_codeset,
                                const char *source_codeset) {
  // Equal names are an error here, unlike in the two openers above. The 6 stands for "_", ".cvo"
  // and the NUL.
  if (!target_codeset || !source_codeset || strcmp(target_codeset, source_codeset) == 0 ||
      strlen(target_codeset) + strlen(source_codeset) + 6 > kPathSize) {
    return fail_with(slot, &invalid_record, GL_ERR_NO_FILE);
  }
  char name[kPathSize + 1];
  if (snprintf(name, sizeof name, "%s_%s.cvo", source_codeset, target_codeset) >=
      static_cast<int>(sizeof name))
    return fail_with(slot, &invalid_record, GL_ERR_NO_FILE);
  // The file opener reports success as 0; the other openers use 1, as 0 means there that no
  // conversion is needed.
  return gl_open_conversion_file(slot, name) == 0 ? 1 : -1;
}

int gl_open_conversion_file(CodesetConversion **slot, const char *file_name) {
  CodesetConversion *cv = new_record(slot);
  if (!cv) return -1;
  // Tested only after the record exists, so that the caller has one to read the error from.
  if (!file_name) {
    gl_set_error(cv, GL_ERR_NO_FILE);
    return -1;
  }
  return gl_load_cvo(gl_search_open_svc(cv, file_name, "cv", "9"), cv);
}

int gl_close_conversion(CodesetConversion *cv) {
  if (!cv) return -1;
  // Static records are accepted and left alone, so callers can close whatever an open put in the
  // slot without telling the kinds apart.
  if (is_static_record(cv)) return 0;
  gl_trie_free(cv->initial_table);
  gl_trie_free(cv->shifted_table);
  gl_free(cv->direct_table);
  gl_free(cv->byte_entries);
  gl_free(cv);
  return 0;
}

float gl_expansion_factor(const CodesetConversion *cv) { return cv->expansion; }

int gl_convert_bound(const CodesetConversion *cv, int n) {
  // The factor is rounded up first: 10 units at 1.5 give 10 * 2 = 20. The product is formed in 64
  // bits and then capped at INT_MAX.
  int64_t bound = static_cast<int64_t>(n) * static_cast<int64_t>(ceilf(cv->expansion));
  return bound > INT_MAX ? INT_MAX : static_cast<int>(bound);
}
