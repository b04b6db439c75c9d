// The operating-system services the locale library calls back: the
// client's settings, its memory blocks, its process environment and its
// clock; the C library's streams.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/memory.h"
#include "locale/os_services.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Counts the NUL, so a name has at most 79 characters.
enum { PUTENV_NAME_MAX = 80 };

char *settings_lookup(const char *name) { return const_cast<char *>(cli_getenv(name)); }

int32_t *same_record(void *record) { return static_cast<int32_t *>(record); }

// The address passed on is that of the parameter, so the caller's own pointer keeps its old value.
int block_free(void *block) {
  mem_free_and_null(&block);
  return 0;
}

// A request for 0 bytes asks for 1, so that it is not a zero-size allocation.
void *block_alloc(size_t size) { return mem_alloc_zero_quiet(size ? size : 1); }

// getc may be a macro, and a table entry needs a real function.
int stream_getc(FILE *stream) { return getc(stream); }

// "name=value" into the process environment.
int put_setting(char *assignment) {
  // Splits at the first '=', so the value may contain further ones.
  const char *eq = strchr(assignment, '=');
  if (!eq || eq - assignment >= PUTENV_NAME_MAX) return -1;
  char name[PUTENV_NAME_MAX];
  memcpy(name, assignment, size_t(eq - assignment));
  name[eq - assignment] = '\0';
  return cli_putenv(name, eq + 1) == 0 ? 0 : -1;
}

// Today as the value library sees it (a fixed day included).
int today(DateRecord *date) {
  int32_t day = 0;
  SqlvalMdy mdy{};
  // The date is written only after both steps succeed; on failure the caller's record is
  // unchanged.
  if (sqlval_today(&day) != 0 || sqlval_day_to_mdy(day, &mdy) != 0) return -1;
  *date = {mdy.month, mdy.day, mdy.year};
  return 0;
}

int local_time(LocalTimeRecord *out) {
  const time_t now = time(nullptr);
  // localtime_r fills this local record and leaves the static one of localtime alone. The fields
  // go out as the C library counts them: months from 0, years from 1900.
  struct tm fields;
  if (!localtime_r(&now, &fields)) return -1;
  *out = {{0, fields.tm_sec, fields.tm_min, fields.tm_hour, fields.tm_mday, fields.tm_mon,
           fields.tm_year, fields.tm_wday, fields.tm_yday, fields.tm_isdst, 0, 0}};
  return 0;
}

// The cast drops the signature, so a function must be called back through its real type; the
// compiler no longer checks that.
GlServiceFn as_service(auto fn) { return reinterpret_cast<GlServiceFn>(fn); }

}  // namespace

int sqlval_register_os_services(int mode) {
  if (mode != SQLVAL_MODE_CLIENT && mode != SQLVAL_MODE_SERVER && mode != SQLVAL_MODE_DATABASE)
    return 0;
  // The position in this list is the slot number, so entries must stay in the order of the
  // library's slots.
  const GlServiceFn services[GL_SVC_COUNT] = {
      as_service(settings_lookup), as_service(same_record),
      as_service(fclose),          as_service(feof),
      as_service(ferror),          as_service(fgetc),
      as_service(fgets),           as_service(fopen),
      as_service(block_free),      as_service(fseek),
      as_service(ftell),           as_service(fwrite),
      as_service(stream_getc),     as_service(block_alloc),
      as_service(ungetc),          as_service(put_setting),
      as_service(today),           as_service(local_time),
  };
  // Stops at the first refusal, and slots set before it remain set.
  for (int32_t slot = 0; slot < GL_SVC_COUNT; ++slot)
    if (gl_set_os_service(nullptr, slot, services[slot]) != 0) return -1;
  return 0;
}
