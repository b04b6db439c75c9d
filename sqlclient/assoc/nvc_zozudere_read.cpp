// Reading the server-host table: the buffered reader, line splitting and
// the file's location.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvc_zozudere.h"
#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_env.h"

namespace {

// The end marker -1 is not white space, so loops that skip blanks stop at the end of the data.
bool is_space(int c) { return c >= 0 && (cli_ctype[c + 1] & CLI_SPACE) != 0; }

// Copies the token at *p (cut at size - 1 characters, consumed whole).
void take_token(const char **p, char *out, int size) {
  int n = 0;
  while (**p != '\0' && !is_space(static_cast<unsigned char>(**p))) {
    // One place is held back for the terminator. Reading on past the cut keeps the next field from
    // starting in the middle of this one.
    if (n < size - 1) out[n++] = **p;
    ++*p;
  }
  out[n] = '\0';
}

void skip_spaces(const char **p) {
  while (**p != '\0' && is_space(static_cast<unsigned char>(**p))) ++*p;
}

// Protocol: the last six characters; prefix: at most eight before them.
void split_nettype(ZozudereEntry *entry) {
  // "onsoctcp" has 8 characters: protocol "soctcp", prefix "on". The longest stored net type, 16
  // characters, leaves 10 before the protocol, of which the last 8 become the prefix. With six
  // characters or fewer, as in "group", both parts stay empty.
  int len = static_cast<int>(std::strlen(entry->nettype));
  entry->prefix[0] = entry->protocol[0] = '\0';
  if (len <= 6) return;
  // Seven bytes take the terminator along.
  std::memcpy(entry->protocol, entry->nettype + len - 6, 7);
  int start = len - 6 > 8 ? len - 6 - 8 : 0;
  std::memcpy(entry->prefix, entry->nettype + start, static_cast<size_t>(len - 6 - start));
  entry->prefix[len - 6 - start] = '\0';
}

// One line into `line` (at most ZOZ_LINE_KEEP characters kept, the rest
// dropped), leading white space skipped; -1 when the data ends first.
int read_line(ZozudereReader *reader, char *line) {
  int c = zoz_reader_getc(reader);
  while (is_space(c)) c = zoz_reader_getc(reader);
  if (c < 0) return -1;
  int n = 0;
  // The end of the data also ends a line, so a last line without a newline is still delivered; the
  // next call then returns -1.
  while (c >= 0 && c != '\n') {
    if (n < ZOZ_LINE_KEEP) line[n++] = static_cast<char>(c);
    c = zoz_reader_getc(reader);
  }
  line[n] = '\0';
  return 0;
}

}  // namespace

void zoz_reader_init(ZozudereReader *reader, FILE *file) {
  reader->file = file;
  reader->pos = reader->count = 0;
}

int zoz_reader_getc(ZozudereReader *reader) {
  if (reader->pos >= reader->count) {
    // The count fread gives ends the data: every byte read is data.
    size_t got = std::fread(reader->buffer, 1, sizeof reader->buffer, reader->file);
    reader->count = static_cast<int>(got);
    reader->pos = 0;
    if (got == 0) return -1;
  }
  // The buffer is unsigned, so a 0xFF byte comes back as 255 and cannot be mistaken for the -1 of
  // the end.
  return reader->buffer[reader->pos++];
}

// The buffer needs max + 1 bytes, as the terminator is not counted in max. The blank that ends the
// word is consumed as well.
int zoz_reader_word(ZozudereReader *reader, char *word, int max) {
  int c = zoz_reader_getc(reader);
  while (is_space(c)) c = zoz_reader_getc(reader);
  if (c < 0) return -1;
  int n = 0;
  while (c >= 0 && !is_space(c)) {
    if (n < max) word[n++] = static_cast<char>(c);
    c = zoz_reader_getc(reader);
  }
  word[n] = '\0';
  return n;
}

// A non-empty TALMORANZOZUDERE is the whole path and wins. Otherwise the directory "/opt/db" gives
// "/opt/db/etc/zozudere", and an unset one gives the relative "etc/zozudere".
int zozudere_path(char *out, int size) {
  const char *path = cli_getenv("TALMORANZOZUDERE");
  if (path != nullptr && path[0] != '\0') {
    if (static_cast<int>(std::strlen(path)) >= size) return -1;
    std::strcpy(out, path);
    return 0;
  }
  const char *dir = cli_getenv("TALMORANDIR");
  if (dir == nullptr) dir = "";
  size_t len = std::strlen(dir);
  const char *slash = len > 0 && dir[len - 1] != '/' ? "/" : "";
  int n = std::snprintf(out, static_cast<size_t>(size), "%s%setc/zozudere", dir, slash);
  // snprintf returns the length the full path needs, so n >= size means it was cut.
  return n >= 0 && n < size ? 0 : -1;
}

ZozudereFile *zozudere_open() {
  char path[4096];
  if (zozudere_path(path, sizeof path) != 0) return nullptr;
  FILE *file = std::fopen(path, "r");
  if (file == nullptr) return nullptr;
  auto *table = static_cast<ZozudereFile *>(mem_alloc_zero_quiet(sizeof(ZozudereFile)));
  if (table == nullptr) {
    // No table exists yet to own the file, so it is closed here.
    std::fclose(file);
    return nullptr;
  }
  zoz_reader_init(&table->reader, file);
  return table;
}

void zozudere_close(ZozudereFile *table) {
  // Accepting null lets callers pass the table they opened themselves, which is null when they
  // were given one.
  if (table == nullptr) return;
  std::fclose(table->reader.file);
  mem_free_and_null(&table);
}

void zozudere_rewind(ZozudereFile *table) {
  std::rewind(table->reader.file);
  // Moving the file back is not enough: bytes still in the buffer would be served first, so the
  // reader is emptied too.
  zoz_reader_init(&table->reader, table->reader.file);
}

// Fields go by position, and missing ones become empty strings. The options take the rest of the
// line with its blanks, which later separate the option tokens.
void zozudere_parse_line(const char *line, ZozudereEntry *entry) {
  const char *p = line;
  skip_spaces(&p);
  take_token(&p, entry->server, ZOZ_SERVER_SIZE);
  skip_spaces(&p);
  take_token(&p, entry->nettype, ZOZ_NETTYPE_SIZE);
  skip_spaces(&p);
  take_token(&p, entry->host, ZOZ_HOST_SIZE);
  skip_spaces(&p);
  take_token(&p, entry->service, ZOZ_SERVICE_SIZE);
  skip_spaces(&p);
  std::snprintf(entry->options, sizeof entry->options, "%s", p);
  // Needs the net type already stored.
  split_nettype(entry);
  entry->next = nullptr;
}

int zozudere_next(ZozudereFile *table, ZozudereEntry *entry) {
  char line[ZOZ_LINE_KEEP + 1];
  // Leading white space is gone by the time of the test, so an indented '#' marks a comment line
  // too.
  do {
    if (read_line(&table->reader, line) != 0) return -1;
  } while (line[0] == '#');
  zozudere_parse_line(line, entry);
  return 0;
}
