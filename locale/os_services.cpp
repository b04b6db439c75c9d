// The replaceable OS services: each entry point calls its slot's function
// once the host has installed one, else the C-library default. These
// defaults are the library's one road to the system allocator and streams.
#include "locale/os_services.h"

#include <cstdlib>
#include <ctime>

#include "foundation/mem_fault.h"
#include "locale/gl_errors.h"

namespace {

// Starts out all null, and a null slot means the C library's default, so services can be installed
// one at a time.
GlServiceFn service_table[GL_SVC_COUNT];
// Set by the first installation and not cleared again; until then the table is not consulted.
int services_replaced = 0;

// The installed function of `slot` as type F, or null to run the default.
template <typename F>
F service(GlServiceSlot slot) {
  if (!services_replaced) return nullptr;
  // The cast undoes the one made to store the function. F must be the function's real type,
  // because a call through another type is undefined.
  return reinterpret_cast<F>(service_table[slot]);
}

// localtime_r fills the caller's record, so no static buffer is shared between calls.
void fill_local_time(struct tm *out) {
  time_t now = time(nullptr);
  localtime_r(&now, out);
}

}  // namespace

char *gl_getenv(const char *name) {
  if (auto fn = service<GlGetenvFn>(GL_SVC_GETENV)) return fn(name);
  return getenv(name);
}

// By default the record itself is taken as the error cell, so a record passed here must begin with
// an int32_t for the error.
int32_t *gl_errno_ptr(void *record) {
  if (auto fn = service<GlErrnoPtrFn>(GL_SVC_ERRNO_PTR)) return fn(record);
  return static_cast<int32_t *>(record);
}

int gl_fclose(FILE *stream) {
  if (auto fn = service<GlStreamFn>(GL_SVC_FCLOSE)) return fn(stream);
  return fclose(stream);
}

int gl_feof(FILE *stream) {
  if (auto fn = service<GlStreamFn>(GL_SVC_FEOF)) return fn(stream);
  return feof(stream);
}

int gl_ferror(FILE *stream) {
  if (auto fn = service<GlStreamFn>(GL_SVC_FERROR)) return fn(stream);
  return ferror(stream);
}

int gl_fgetc(FILE *stream) {
  if (auto fn = service<GlStreamFn>(GL_SVC_FGETC)) return fn(stream);
  return fgetc(stream);
}

char *gl_fgets(char *buffer, int size, FILE *stream) {
  if (auto fn = service<GlFgetsFn>(GL_SVC_FGETS)) return fn(buffer, size, stream);
  return fgets(buffer, size, stream);
}

FILE *gl_fopen(const char *path, const char *mode) {
  if (auto fn = service<GlFopenFn>(GL_SVC_FOPEN)) return fn(path, mode);
  return fopen(path, mode);
}

// Belongs with gl_sys_malloc: a host that replaces one slot must replace the other, or blocks
// would be freed by an allocator that did not make them. The default has no failure to report and
// returns 0.
int gl_sys_free(void *block) {
  if (auto fn = service<GlSysFreeFn>(GL_SVC_SYS_FREE)) return fn(block);
  free(block);
  return 0;
}

int gl_fseek(FILE *stream, long offset, int origin) {
  if (auto fn = service<GlFseekFn>(GL_SVC_FSEEK)) return fn(stream, offset, origin);
  return fseek(stream, offset, origin);
}

long gl_ftell(FILE *stream) {
  if (auto fn = service<GlFtellFn>(GL_SVC_FTELL)) return fn(stream);
  return ftell(stream);
}

size_t gl_fwrite(const void *data, size_t size, size_t count, FILE *stream) {
  if (auto fn = service<GlFwriteFn>(GL_SVC_FWRITE)) return fn(data, size, count, stream);
  return fwrite(data, size, count, stream);
}

int gl_getc(FILE *stream) {
  if (auto fn = service<GlStreamFn>(GL_SVC_GETC)) return fn(stream);
  return getc(stream);
}

void *gl_sys_malloc(size_t size) {
  // An installed allocator is called before the failure injection, which therefore affects the
  // default path alone.
  if (auto fn = service<GlSysMallocFn>(GL_SVC_SYS_MALLOC)) return fn(size);
  // The allocation-failure injection of the tests reaches the library here.
  return mem_fault_fails() ? nullptr : malloc(size);
}

int gl_ungetc(int c, FILE *stream) {
  if (auto fn = service<GlUngetcFn>(GL_SVC_UNGETC)) return fn(c, stream);
  return ungetc(c, stream);
}

// putenv makes the string itself part of the environment, so `assignment` must stay valid and
// unchanged after the call.
int gl_putenv(char *assignment) {
  if (auto fn = service<GlPutenvFn>(GL_SVC_PUTENV)) return fn(assignment);
  return putenv(assignment);
}

int gl_today(DateRecord *date) {
  if (auto fn = service<GlTodayFn>(GL_SVC_TODAY)) return fn(date);
  struct tm now;
  fill_local_time(&now);
  // struct tm counts months from 0 and years from 1900, so tm_mon 0 becomes 1 and tm_year 100
  // becomes 2000.
  date->month = static_cast<int16_t>(now.tm_mon + 1);
  date->day = static_cast<int16_t>(now.tm_mday);
  date->year = static_cast<int16_t>(now.tm_year + 1900);
  return 0;
}

int gl_localtime(LocalTimeRecord *record) {
  if (auto fn = service<GlLocaltimeFn>(GL_SVC_LOCALTIME)) return fn(record);
  struct tm now;
  fill_local_time(&now);
  // The fields keep struct tm's own counting, unlike in gl_today: January is 0 and the year 2000
  // is 100. They fill words 1 to 9 in this order, and the words around them are zeroed.
  const int32_t fields[9] = {now.tm_sec,  now.tm_min,  now.tm_hour, now.tm_mday, now.tm_mon,
                             now.tm_year, now.tm_wday, now.tm_yday, now.tm_isdst};
  record->words[0] = 0;
  for (int i = 0; i < 9; i++) record->words[i + 1] = fields[i];
  record->words[10] = 0;
  record->words[11] = 0;
  return 0;
}

int gl_set_os_service(void *record, int32_t slot, GlServiceFn fn) {
  if (slot < 0 || slot >= GL_SVC_COUNT) {
    gl_set_error(record, GL_ERR_BAD_ARG);
    return -1;
  }
  // A null `fn` is accepted and puts the slot back to its default, since the entry points run the
  // default for a null entry.
  service_table[slot] = fn;
  services_replaced = 1;
  return 0;
}

// Returns the raw table entry, null where the default is in use. `slot` must be at least 0 and
// below GL_SVC_COUNT.
GlServiceFn gl_os_service(int32_t slot) { return service_table[slot]; }

// Goes through gl_errno_ptr, so an installed errno service decides where errors are stored. With a
// null record the error is dropped.
void gl_set_error(void *record, int32_t error) {
  if (record) *gl_errno_ptr(record) = error;
}
