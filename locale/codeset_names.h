// Code-set numbers and the code-set registry. Every code set has a 16-bit
// number; the "registry" file (kind "cm", version "3" of the data-file
// search) maps names to numbers, and a built-in table stands in for it once
// a read of the file has failed. The loaded list and the selection of the
// built-in table are kept per process: the client reads the registry once
// while it starts.
#ifndef VORLA_LOCALE_CODESET_NAMES_H
#define VORLA_LOCALE_CODESET_NAMES_H

#include <cstdint>

// Never a code set: every failed lookup returns it, with an error number.
constexpr uint16_t GL_NO_CODESET = 0xE000;
// Longest code-set name in the registry and in locale names.
constexpr int GL_CODESET_NAME_MAX = 21;

// One name of the loaded registry list, in file order.
struct RegistryEntry {
  char name[GL_CODESET_NAME_MAX + 1];  // lower case
  uint16_t number;
  RegistryEntry *next;
};

// Discards the loaded list and reads `path` (null: the data-file search)
// anew. Errors through `err`: 15 the file does not open, 3 no memory, 11 a
// line without its number or that ends the file right after its digits;
// on failure the partial list is freed and the built-in table selected.
// Returns 0 or -1.
int gl_read_registry(void *err, const char *path);

// The number of `name` (lower-cased, at most its first 21 characters): from
// the loaded list, else the built-in table when selected, else the registry
// file read entry by entry; a name of digits alone is its own number.
// GL_NO_CODESET with error 7 (unknown), 11 (malformed registry) or 15 (no
// registry file).
uint16_t gl_codeset_number(void *err, const char *name, const char *registry);

// Frees the loaded list and selects neither source, as at process start.
void gl_registry_reset();

#endif
