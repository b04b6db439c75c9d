// The code-set registry: reading the "registry" file into the per-process
// list, and the lookup of a code-set name in the list, the built-in table
// or the file itself. The registry is read with the C library's streams
// directly, not through the replaceable services.
#include "locale/codeset_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "locale/codeset_builtin.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// The process's registry: the loaded list (when `loaded`), else the built-in
// table (when `builtin`), else the file is read at every lookup.
struct RegistryState {
  RegistryEntry *list;
  bool loaded;
  bool builtin;
};

RegistryState registry_state = {nullptr, false, false};

enum EntryStatus { ENTRY_READ, ENTRY_END, ENTRY_BAD };

// Skips blank space and comment lines, then reads a name of visible
// characters, lowered. A name longer than 21 characters ends the reading.
EntryStatus registry_read_name(FILE *f, char *name) {
  int c = fgetc(f);
  for (;;) {
    while (c != EOF && isspace(c)) c = fgetc(f);
    if (c != '#') break;
    while (c != EOF && c != '\n') c = fgetc(f);
  }
  if (c == EOF) return ENTRY_END;
  int n = 0;
  for (; c != EOF && isgraph(c); c = fgetc(f)) {
    if (n == GL_CODESET_NAME_MAX) return ENTRY_END;
    name[n++] = static_cast<char>(tolower(c));
  }
  name[n] = '\0';
  if (c != EOF) ungetc(c, f);
  return n > 0 ? ENTRY_READ : ENTRY_BAD;
}

// Blanks, then decimal digits kept modulo 65536, then one more character
// (normally the newline), which `after` receives.
EntryStatus registry_read_number(FILE *f, uint16_t *number, int *after) {
  int c = fgetc(f);
  while (c == ' ' || c == '\t') c = fgetc(f);
  if (!isdigit(c)) return ENTRY_BAD;
  unsigned value = 0;
  for (; isdigit(c); c = fgetc(f)) value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
  if (c == EOF) return ENTRY_BAD;
  *number = static_cast<uint16_t>(value);
  *after = c;
  return ENTRY_READ;
}

// Reads up to the end of the line; false when the file ends first.
bool registry_skip_line(FILE *f, int c) {
  while (c != '\n') {
    c = fgetc(f);
    if (c == EOF) return false;
  }
  return true;
}

FILE *registry_open(void *err, const char *path) {
  if (path) return fopen(path, "r");
  return gl_search_open_std(err, "registry", "cm", "3");
}

void registry_free_list() {
  RegistryEntry *e = registry_state.list;
  while (e) {
    RegistryEntry *next = e->next;
    gl_free(e);
    e = next;
  }
  registry_state.list = nullptr;
  registry_state.loaded = false;
}

// Reads every entry of the open file onto the end of the list: 0, or the
// error number.
int registry_read_entries(FILE *f) {
  RegistryEntry **tail = &registry_state.list;
  char name[GL_CODESET_NAME_MAX + 1];
  for (;;) {
    EntryStatus st = registry_read_name(f, name);
    if (st == ENTRY_END) return 0;
    uint16_t number = 0;
    int after = 0;
    if (st == ENTRY_BAD || registry_read_number(f, &number, &after) != ENTRY_READ)
      return GL_ERR_NOT_OBJECT;
    auto *entry = static_cast<RegistryEntry *>(gl_mem_alloc(sizeof(RegistryEntry)));
    if (!entry) return GL_ERR_NO_MEMORY;
    memcpy(entry->name, name, sizeof name);
    entry->number = number;
    entry->next = nullptr;
    *tail = entry;
    tail = &entry->next;
    if (!registry_skip_line(f, after)) return 0;
  }
}

bool lookup_list(const char *name, uint16_t *number) {
  for (const RegistryEntry *e = registry_state.list; e; e = e->next) {
    if (strcmp(e->name, name) == 0) {
      *number = e->number;
      return true;
    }
  }
  return false;
}

bool lookup_builtin(const char *name, uint16_t *number) {
  int count = 0;
  const BuiltinCodeset *rows = gl_builtin_codesets(&count);
  for (int i = 0; i < count; i++) {
    if (strcmp(rows[i].name, name) == 0) {
      *number = rows[i].number;
      return true;
    }
  }
  return false;
}

// Reads the file entry by entry up to the first with `name`: 1 found, 0 not
// found (the file ended where a name was expected), else -(error number).
int lookup_file_entries(FILE *f, const char *name, uint16_t *number) {
  char entry[GL_CODESET_NAME_MAX + 1];
  for (;;) {
    EntryStatus st = registry_read_name(f, entry);
    if (st == ENTRY_END) return 0;
    if (st == ENTRY_BAD) return -GL_ERR_NOT_OBJECT;
    int after = 0;
    if (strcmp(entry, name) == 0) {
      return registry_read_number(f, number, &after) == ENTRY_READ ? 1 : -GL_ERR_NOT_OBJECT;
    }
    if (!registry_skip_line(f, fgetc(f))) return -GL_ERR_NOT_OBJECT;
  }
}

int lookup_file(void *err, const char *name, const char *path, uint16_t *number) {
  FILE *f = registry_open(err, path);
  if (!f) return -GL_ERR_NO_REGISTRY;
  int found = lookup_file_entries(f, name, number);
  fclose(f);
  return found;
}

// A name of decimal digits alone names its own code set, up to 65535.
bool lookup_digits(const char *name, uint16_t *number) {
  if (!*name) return false;
  unsigned long value = 0;
  for (const char *p = name; *p; p++) {
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
    value = value * 10 + static_cast<unsigned long>(*p - '0');
    if (value > 0xFFFF) return false;
  }
  *number = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int gl_read_registry(void *err, const char *path) {
  registry_free_list();
  registry_state.builtin = false;
  FILE *f = registry_open(err, path);
  int failure = f ? registry_read_entries(f) : GL_ERR_NO_REGISTRY;
  if (f) fclose(f);
  if (failure) {
    registry_free_list();
    registry_state.builtin = true;
    gl_set_error(err, failure);
    return -1;
  }
  registry_state.loaded = true;
  return 0;
}

uint16_t gl_codeset_number(void *err, const char *name, const char *registry) {
  if (!name) {
    gl_set_error(err, GL_ERR_INCOMPLETE);
    return GL_NO_CODESET;
  }
  char lowered[GL_CODESET_NAME_MAX + 1];
  int n = 0;
  for (; name[n] && n < GL_CODESET_NAME_MAX; n++) {
    lowered[n] = static_cast<char>(tolower(static_cast<unsigned char>(name[n])));
  }
  lowered[n] = '\0';
  uint16_t number = GL_NO_CODESET;
  if (registry_state.loaded) {
    if (lookup_list(lowered, &number)) return number;
  } else if (registry_state.builtin) {
    if (lookup_builtin(lowered, &number)) return number;
  } else {
    int found = lookup_file(err, lowered, registry, &number);
    if (found == 1) return number;
    if (found < 0) {
      gl_set_error(err, -found);
      return GL_NO_CODESET;
    }
  }
  if (lookup_digits(name, &number)) return number;
  gl_set_error(err, GL_ERR_INCOMPLETE);
  return GL_NO_CODESET;
}

void gl_registry_reset() {
  registry_free_list();
  registry_state.builtin = false;
}
