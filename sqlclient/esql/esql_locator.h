// The host program's record of one large-object value: where its bytes
// come from or go to (memory, a named file, an open descriptor or four
// user functions), its NULL indicator and its transfer state.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_LOCATOR_H
#define VORLA_SQLCLIENT_ESQL_ESQL_LOCATOR_H

#include <cstdint>

enum LocatorKind : int16_t {
  LOC_MEMORY = 1,
  LOC_FILE_NAME = 2,
  LOC_FILE_DESCRIPTOR = 3,
  LOC_USER = 4,
};

enum : int32_t {
  LOC_CLIENT_BUFFER = 0x01,  // `mflags`: the client allocated the buffer
  LOC_VALUE_FLAG = 0x20,     // `oflags`: the value arrived with flag 0x10
};

struct Locator;
using LocatorOpenFn = int (*)(Locator *locator, int mode, int size);
using LocatorCloseFn = int (*)(Locator *locator);
using LocatorReadFn = int (*)(Locator *locator, char *buffer, int count);
using LocatorWriteFn = int (*)(Locator *locator, const char *data, int count);

struct Locator {
  int16_t loctype;
  union {
    int32_t bufsize;  // memory: -1 lets the client allocate
    char *fname;      // file by name
  };
  char *buffer;  // memory
  union {
    char *cursor;  // memory: next byte to read or write
    int32_t fd;    // files
  };
  int32_t flags;      // memory: `mflags`; files: the end offset after an append open
  int32_t indicator;  // -1 for NULL
  int32_t type;       // 11 BYTE or 12 TEXT
  int32_t size;
  int32_t status;
  int32_t reserved;
  int32_t xfercount;
  LocatorOpenFn open_fn;
  LocatorCloseFn close_fn;
  LocatorReadFn read_fn;
  LocatorWriteFn write_fn;
  int32_t oflags;
};

#endif
