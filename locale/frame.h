// The locale library's frame: memory wrappers, digit counts, the debug log
// and the search for the library's data files.
#ifndef VORLA_LOCALE_FRAME_H
#define VORLA_LOCALE_FRAME_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A block of `size` bytes through gl_sys_malloc; size 0 gives null without
// allocating. The caller owns the block and frees it with gl_free.
void *gl_mem_alloc(size_t size);
// Frees through gl_sys_free; null is ignored. gl_free_ptr is the SQL
// client's name for the same operation.
void gl_free(void *block);
void gl_free_ptr(void *block);

// 1 plus the times `value` divides by `base` staying above 0; 1 for 0 and
// negative values.
int32_t gl_digits_signed(int32_t value, int32_t base);
// 1 plus the divisions until the quotient is 0.
int32_t gl_digits_unsigned(uint32_t value, uint32_t base);

// Writes one line to "lkq.log" (LKQLOG) and/or standard output (LKQDEBUG);
// the switches are read on the first call of the process.
void gl_log(const char *message);
// printf-style gl_log; lines are cut at 1023 bytes.
void gl_logf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The variable's value through gl_getenv, or null when unset or empty.
char *gl_getenv_nonempty(const char *name);

// Opens a data file of the library: `name` escaped (0xFF bytes stand for
// "/"), absolute, or searched along GL_PATH, else under TALMORANDIR (or
// "/usr/talmoran/") in lkq/<kind><version>/ then lkq/<kind>/. Opens with
// gl_fopen (the _svc form) or the C library's fopen (the _std form, for the
// registry). A failed search stores error 8 in `record` (which may be null)
// and returns null. The caller closes the stream.
FILE *gl_search_open_svc(void *record, const char *name, const char *kind, const char *version);
FILE *gl_search_open_std(void *record, const char *name, const char *kind, const char *version);
// Unescapes `path` and opens it with gl_fopen; error 8 when it does not open.
FILE *gl_open_escaped(void *record, const char *path);

#endif
