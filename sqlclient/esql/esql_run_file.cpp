// A statement file: its whole text sent as one command and executed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_text_out.h"
#include "sqlclient/esql/sqli_codes.h"

namespace {

// The largest file accepted has 65535 bytes. One of exactly 65536 is reported as too long, a
// larger one as unusable.
enum { NAME_MAX_BYTES = 128, FILE_MAX = 65536 };

int fail(int code) {
  esql_set_error(code);
  return code;
}

// The file's bytes, read whole before anything is sent, so that a failed
// read leaves no command half written: their count, or the error (set).
int read_file(const char *path, char **text) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(ESQL_FILE_UNUSABLE);
  struct stat st;
  int result = 0;
  // Only a regular file is taken, because st_size decides both the allocation and how much is
  // read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > FILE_MAX)
    result = fail(ESQL_FILE_UNUSABLE);
  else if (st.st_size == FILE_MAX)  // its length would not fit the command's 16 bits
    result = fail(ESQL_TEXT_TOO_LONG);
  else if ((*text = static_cast<char *>(mem_alloc_zero_quiet(size_t(st.st_size) + 1))) == nullptr)
    result = fail(ESQL_NO_MEMORY);
  // A short read goes on from where it stopped. If the file shrank since fstat, read returns 0 and
  // that is an error. An empty file skips the loop and returns 0.
  for (ssize_t got = 0; result == 0 && got < st.st_size;) {
    const ssize_t n = read(fd, *text + got, size_t(st.st_size - got));
    if (n <= 0) result = fail(ESQL_FILE_READ);
    got += n > 0 ? n : 0;
  }
  // The descriptor is closed on failure too, and a close error never replaces an earlier one.
  if (close(fd) != 0 && result == 0) result = fail(ESQL_FILE_CLOSE);
  return result == 0 ? static_cast<int>(st.st_size) : result;
}

}  // namespace

int esql_run_file(const char *file_name) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  if (esql_clear_errors(state) != 0 || esql_ensure_connected(state) != 0) return esql_sqlcode;
  // Trailing blanks do not count toward the 128 bytes, and a blank name is refused like a missing
  // one.
  const int length =
      file_name != nullptr ? cli_rtrim_len(file_name, static_cast<int>(std::strlen(file_name))) : 0;
  if (length == 0 || length > NAME_MAX_BYTES) return fail(ESQL_FILE_UNUSABLE);
  char path[NAME_MAX_BYTES + 1];
  std::memcpy(path, file_name, size_t(length));
  path[length] = '\0';
  char *text = nullptr;
  const int size = read_file(path, &text);
  if (size >= 0) {
    SqliStream *s = &esql_current_conn()->stream;
    // The puts stop at the first failure, and the reply is read only when the whole command is
    // queued; esql_read_reply then sends it.
    if (esql_put_command_bytes(text, size, s) == 0 && sqli_put_short(SQLI_DESCRIBE, s) == 0 &&
        sqli_put_short(SQLI_EXECUTE, s) == 0)
      esql_read_reply(nullptr);
  }
  // A read or close that fails leaves the buffer allocated, so it is freed whether or not anything
  // was sent.
  mem_free_and_null(&text);
  return esql_sqlcode;
}
