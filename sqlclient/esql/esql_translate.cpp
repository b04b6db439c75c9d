/*
 * Maps single bytes between client and server through two tables held in one static record, shared
 * by the whole program. translate_select decides whether the tables apply; the file is read only
 * when a translation first needs it, and while the tables are off the bytes are just copied.
 */
#include "sqlclient/esql/esql_translate.h"

#include <cstdio>
#include <cstring>

#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/values/sqlval_msgfile.h"

namespace {

enum { TABLE_SIZE = 256, MAGIC_SIZE = 6 };

struct ApiCode {
  int active;
  int loaded;
  unsigned char inbound[TABLE_SIZE];   // server to client
  unsigned char outbound[TABLE_SIZE];  // client to server
};

ApiCode apicode;

int fail(int code) {
  esql_set_error_plain(code, esql_current_connection());
  return -1;
}

int load_tables() {
  const char *name = cli_getenv("DBAPICODE");
  const char *path = name != nullptr ? sqlval_msgfile_path(name, nullptr) : nullptr;
  if (path == nullptr) return fail(ESQL_APICODE_UNSET);
  FILE *file = path[0] != '\0' ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) return fail(ESQL_APICODE_NO_FILE);
  char magic[MAGIC_SIZE];
  // The reads run in file order and stop at the first that falls short. `loaded` is set only after
  // all succeed, so a bad file is tried again next time.
  bool whole = std::fread(magic, 1, MAGIC_SIZE, file) == MAGIC_SIZE &&
               std::memcmp(magic, "crtc00", MAGIC_SIZE) == 0 &&
               std::fread(apicode.inbound, 1, TABLE_SIZE, file) == TABLE_SIZE &&
               std::fread(apicode.outbound, 1, TABLE_SIZE, file) == TABLE_SIZE;
  std::fclose(file);
  if (!whole) return fail(ESQL_APICODE_BAD_FILE);
  apicode.loaded = 1;
  return 0;
}

int translate(const unsigned char *table, const char *src, char *dst, int n) {
  if (!apicode.active) {
    // Source and target may overlap, and no NUL is added here, unlike in the table case.
    std::memmove(dst, src, static_cast<size_t>(n));
    return 0;
  }
  if (!apicode.loaded && load_tables() != 0) return -1;
  for (int i = 0; i < n; ++i) dst[i] = static_cast<char>(table[static_cast<unsigned char>(src[i])]);
  dst[n] = '\0';
  return 0;
}

}  // namespace

void translate_select(int use_tables) { apicode.active = use_tables != 0; }

int translate_active() { return apicode.active; }

int translate_in(const char *src, char *dst, int n) {
  return translate(apicode.inbound, src, dst, n);
}

int translate_out(const char *src, char *dst, int n) {
  return translate(apicode.outbound, src, dst, n);
}

// Also clears `active`, so plain copies follow until translate_select turns the tables on again.
void translate_release() { apicode = {}; }
