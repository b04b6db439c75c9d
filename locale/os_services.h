// The eighteen replaceable services through which the locale library
// reaches the operating system and the C library. A host installs its own
// functions by slot number before it opens the first locale; an empty slot
// runs the C-library default.
#ifndef VORLA_LOCALE_OS_SERVICES_H
#define VORLA_LOCALE_OS_SERVICES_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Slot numbers: the order is the interface, hosts fill the table by number.
enum GlServiceSlot : int32_t {
  GL_SVC_GETENV = 0,
  GL_SVC_ERRNO_PTR = 1,
  GL_SVC_FCLOSE = 2,
  GL_SVC_FEOF = 3,
  GL_SVC_FERROR = 4,
  GL_SVC_FGETC = 5,
  GL_SVC_FGETS = 6,
  GL_SVC_FOPEN = 7,
  GL_SVC_SYS_FREE = 8,
  GL_SVC_FSEEK = 9,
  GL_SVC_FTELL = 10,
  GL_SVC_FWRITE = 11,
  GL_SVC_GETC = 12,
  GL_SVC_SYS_MALLOC = 13,
  GL_SVC_UNGETC = 14,
  GL_SVC_PUTENV = 15,
  GL_SVC_TODAY = 16,
  GL_SVC_LOCALTIME = 17,
  GL_SVC_COUNT = 18,
};

// Slot 16's record: month 1 to 12, day 1 to 31, four-digit year.
struct DateRecord {
  int16_t month;
  int16_t day;
  int16_t year;
};

// Slot 17's record: word 0 and words 10, 11 are 0; words 1 to 9 are the C
// library's broken-down time in its order (sec, min, hour, mday, mon, year
// since 1900, wday, yday, isdst).
struct LocalTimeRecord {
  int32_t words[12];
};

// Any service function; a slot holds one of the signatures below, cast.
typedef void (*GlServiceFn)();

typedef char *(*GlGetenvFn)(const char *name);
typedef int32_t *(*GlErrnoPtrFn)(void *record);
typedef int (*GlStreamFn)(FILE *stream);
typedef char *(*GlFgetsFn)(char *buffer, int size, FILE *stream);
typedef FILE *(*GlFopenFn)(const char *path, const char *mode);
typedef int (*GlSysFreeFn)(void *block);
typedef int (*GlFseekFn)(FILE *stream, long offset, int origin);
typedef long (*GlFtellFn)(FILE *stream);
typedef size_t (*GlFwriteFn)(const void *data, size_t size, size_t count, FILE *stream);
typedef void *(*GlSysMallocFn)(size_t size);
typedef int (*GlUngetcFn)(int c, FILE *stream);
typedef int (*GlPutenvFn)(char *assignment);
typedef int (*GlTodayFn)(DateRecord *date);
typedef int (*GlLocaltimeFn)(LocalTimeRecord *time);

// Entry points: each runs the installed function of its slot, else the
// C-library default named in its comment.
char *gl_getenv(const char *name);                     // getenv
int32_t *gl_errno_ptr(void *record);                   // the record's first word
int gl_fclose(FILE *stream);                           // fclose
int gl_feof(FILE *stream);                             // feof
int gl_ferror(FILE *stream);                           // ferror
int gl_fgetc(FILE *stream);                            // fgetc
char *gl_fgets(char *buffer, int size, FILE *stream);  // fgets
FILE *gl_fopen(const char *path, const char *mode);    // fopen
int gl_sys_free(void *block);                          // free; 0
int gl_fseek(FILE *stream, long offset, int origin);   // fseek
long gl_ftell(FILE *stream);                           // ftell
size_t gl_fwrite(const void *data, size_t size, size_t count, FILE *stream);  // fwrite
int gl_getc(FILE *stream);                                                    // getc
void *gl_sys_malloc(size_t size);                                             // malloc
int gl_ungetc(int c, FILE *stream);                                           // ungetc
int gl_putenv(char *assignment);                                              // putenv
int gl_today(DateRecord *date);           // localtime of time; 0
int gl_localtime(LocalTimeRecord *time);  // localtime of time; 0

// Stores `fn` (null restores the default) in `slot` and marks the table as
// replaced. A slot outside 0 to 17 stores error 9 through gl_errno_ptr of
// `record` and returns -1; else 0.
int gl_set_os_service(void *record, int32_t slot, GlServiceFn fn);
// The function in `slot` (0 to 17, the caller's guarantee), or null.
GlServiceFn gl_os_service(int32_t slot);

// Stores `error` through gl_errno_ptr of `record`; a null record stores
// nothing. Every failure of the library is reported this way.
void gl_set_error(void *record, int32_t error);

#endif
