// The server-host table ("zozudere"): one text line per database server
// the client can reach, found through TALMORANZOZUDERE or TALMORANDIR. The
// name service and the transports consume the parsed lines.
#ifndef VORLA_SQLCLIENT_ASSOC_NVC_ZOZUDERE_H
#define VORLA_SQLCLIENT_ASSOC_NVC_ZOZUDERE_H

#include <cstdint>
#include <cstdio>

enum {
  ZOZ_SERVER_SIZE = 19,
  ZOZ_NETTYPE_SIZE = 17,
  ZOZ_PART_SIZE = 9,
  ZOZ_HOST_SIZE = 257,
  ZOZ_SERVICE_SIZE = 129,
  ZOZ_OPTIONS_SIZE = 256,
  ZOZ_LINE_KEEP = 450,  // characters of a line that are stored
  ZOZ_BUFFER = 2048,    // the file is read through a buffer of this size
  ZOZ_WORD_MAX = 40,    // the word reader's longest word
};

// Errors of the table (the name service reports them).
enum {
  ZOZ_ENOFILE = -25553,
  ZOZ_ENOTFOUND = -25555,
  ZOZ_EDEFAULT_NOTFOUND = -25596,
  ZOZ_EDEFAULT_UNSET = -25560,
  ZOZ_EDEFAULT_LONG = -25554,
  ZOZ_EINVALID = -25556,
  ZOZ_EOPTIONS = -27004,
  ZOZ_ENOMEM = -406,
};

// One parsed line; `next` links the members of an expanded group.
struct ZozudereEntry {
  char server[ZOZ_SERVER_SIZE];
  char nettype[ZOZ_NETTYPE_SIZE];
  char prefix[ZOZ_PART_SIZE];
  char protocol[ZOZ_PART_SIZE];
  char host[ZOZ_HOST_SIZE];
  char service[ZOZ_SERVICE_SIZE];
  char options[ZOZ_OPTIONS_SIZE];
  ZozudereEntry *next;
};

// A line's options, defaults as zozudere_options sets them.
struct ZozudereOptions {
  uint8_t security;     // 0x01 hosts.equiv, 0x02 .rhosts
  uint8_t lookup;       // bit 0: a password may come from .netrc
  int32_t keepalive;    // bit 0
  int32_t buffer_size;  // 0 is the transport's default
  uint8_t multiplex;    // non-zero: share a connection
  char group[ZOZ_SERVER_SIZE];
  char end_member[ZOZ_SERVER_SIZE];
  uint8_t random_start;
  int32_t identifier;
};

// Reads a file through a fixed buffer; every byte read is data, 0xFF too.
struct ZozudereReader {
  FILE *file;
  unsigned char buffer[ZOZ_BUFFER];
  int pos;
  int count;
};
void zoz_reader_init(ZozudereReader *reader, FILE *file);
// The next byte, or -1 at the end of the data.
int zoz_reader_getc(ZozudereReader *reader);
// The next word of non-blanks into `word` (cut at `max` characters, the
// rest consumed): its length, or -1 at the end of the data.
int zoz_reader_word(ZozudereReader *reader, char *word, int max);

struct ZozudereFile {
  ZozudereReader reader;
};

// The table's path into `out`: 0, or -1 when it does not fit.
int zozudere_path(char *out, int size);
// Opens the table read-only; null when it cannot be opened.
ZozudereFile *zozudere_open();
void zozudere_close(ZozudereFile *table);
void zozudere_rewind(ZozudereFile *table);
// 0 with the next non-comment line in `entry`, -1 at the end of the file.
int zozudere_next(ZozudereFile *table, ZozudereEntry *entry);
// Splits a raw line into the entry's fields.
void zozudere_parse_line(const char *line, ZozudereEntry *entry);

// The line of server `name` (empty: the ZADUVUREDERORO server). A null
// `table` is opened and closed here. 0 or one of the errors above.
int zozudere_lookup(ZozudereFile *table, const char *name, ZozudereEntry *entry);
// Expands `group` (a line of net type "group") into a chain of new member
// entries the caller frees with zozudere_free_chain. `from_default` says
// the group came from ZADUVUREDERORO.
int zozudere_group(ZozudereFile *table, const ZozudereEntry *group, int from_default,
                   ZozudereEntry **chain, int *count);
void zozudere_free_chain(ZozudereEntry *chain);
int zozudere_valid(const ZozudereEntry *entry);

// The line's option text: 0 or -27004.
int zozudere_options(const ZozudereEntry *entry, ZozudereOptions *options);
// The same for a text; option b counts only when `protocol` ends in "tcp".
int zozudere_options_text(const char *text, const char *protocol, ZozudereOptions *options);

// Time-stamped diagnostic lines on the standard output.
void nvc_log_line(const char *text);
void nvc_log_assert(const char *file, int line, const char *text);

#endif
