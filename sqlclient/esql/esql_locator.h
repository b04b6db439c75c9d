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

enum : int32_t {
  LOC_MODE_READ = 1,
  LOC_MODE_WRITE = 2,
  LOC_MODE_MASK = 0x03,
  LOC_APPEND = 0x04,       // `oflags`: a file is written at its end
  LOC_SEND_TO_END = 0x10,  // `oflags`: a file is sent until its end
};

enum {
  LOC_NAME_MAX = 128,  // a file name without its trailing blanks
  LOC_ERR_KIND = -450,
  LOC_ERR_SIZE = -451,
  LOC_ERR_USER_OPEN = -452,
  LOC_ERR_USER_CLOSE = -453,
  LOC_ERR_USER_READ = -454,
  LOC_ERR_USER_WRITE = -455,
  LOC_ERR_FILE_OPEN = -461,
  LOC_ERR_FILE_CLOSE = -462,
  LOC_ERR_FILE_READ = -463,
  LOC_ERR_FILE_WRITE = -464,
  LOC_ERR_NO_MEMORY = -465,
  LOC_ERR_HOST_NAME = -466,
};

// The access routines: each sets `status`, reports a failure as the
// client's error and answers 0 or -1. `expected` is the size of a value
// about to be written (mode LOC_MODE_WRITE).
int locator_open(Locator *loc, int mode, int expected);
int locator_close(Locator *loc);
// After a transfer into `loc` failed: a memory buffer its open allocated
// (the buffer before the open was `before`) is freed and the locator
// asks for one again (`bufsize` -1), so a failed fetch leaves no block
// behind that nobody was handed.
void locator_drop_new_buffer(Locator *loc, const char *before);
int locator_read(Locator *loc, char *buffer, int count, int *got);
int locator_write(Locator *loc, const char *data, int count);

#endif
