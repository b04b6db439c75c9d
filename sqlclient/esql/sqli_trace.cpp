// The protocol trace: set-up, per-process files and trace records. Trace
// files are always new files (never an existing file or a link), readable
// by their owner only; connection packets, and so passwords, never pass
// through the trace.
#include "sqlclient/esql/sqli_trace.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_env.h"

namespace {

enum { TABLE_STEP = 10, NAME_SIZE = 1100 };

// A pid of 0 marks a free slot; used slots fill the table from the front.
struct TraceEntry {
  pid_t pid;
  FILE *file;
};

struct Trace {
  bool started;
  int mode;
  char base[NAME_SIZE];  // the first file's name, the base of children's
  TraceEntry *table;
  int size;
  int current;
};

// Zero at start: mode is SQLI_TRACE_OFF until sqli_trace_init finds a usable SQLIDEBUG.
Trace trace;

FILE *open_file(const char *prefix, pid_t pid) {
  // The 16 extra bytes hold the underscore, a process id of up to 11 characters and the NUL.
  char name[NAME_SIZE + 16];
  std::snprintf(name, sizeof name, "%s_%d", prefix, static_cast<int>(pid));
  int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  FILE *file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (file == nullptr) {
    // fdopen takes over the descriptor only when it succeeds.
    if (fd >= 0) close(fd);
    std::fprintf(stderr, "SQLIDEBUG: Can't open file %s.\n", name);
    return nullptr;
  }
  if (trace.mode == SQLI_TRACE_RECORD) {
    const uint8_t head[8] = {'S', 'Q', 'L', 'I', 0, 0, 0, 1};
    std::fwrite(head, 1, sizeof head, file);
    // Flushed at once, or a child forked later would inherit the bytes in its copy of the stdio
    // buffer and could write them again.
    std::fflush(file);
  }
  return file;
}

// The entry of this process, or -1 when there is no room.
int enter(pid_t pid, FILE *file) {
  int slot = 0;
  while (slot < trace.size && trace.table[slot].pid != 0) ++slot;
  if (slot == trace.size) {
    size_t old_bytes = sizeof(TraceEntry) * static_cast<size_t>(trace.size);
    if (mem_resize(&trace.table, old_bytes, old_bytes + sizeof(TraceEntry) * TABLE_STEP) == 0)
      return -1;
    trace.size += TABLE_STEP;
  }
  trace.table[slot] = {pid, file};
  return slot;
}

void put_u32(FILE *file, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  std::fwrite(b, 1, 4, file);
}

// A child of a traced process continues in a file of its own, after a
// marker in its parent's.
FILE *file_of_this_process(int connected) {
  FILE *current = trace.table[trace.current].file;
  // stderr is shared, so a child keeps writing there, without a marker or a file of its own.
  if (current == stderr) return current;
  pid_t pid = getpid();
  // After a fork the copied table still names the parent, so the ids differ and the child goes on
  // below.
  if (trace.table[trace.current].pid == pid) return current;
  for (int i = 0; i < trace.size && trace.table[i].pid != 0; ++i) {
    if (trace.table[i].pid == pid) {
      trace.current = i;
      return trace.table[i].file;
    }
  }
  const char *who = connected ? "S->F FORKED PROCESS" : "C->F FORKED PROCESS";
  if (trace.mode == SQLI_TRACE_TEXT) {
    std::fprintf(current, "\r\n %s PID %d\r\n", who, static_cast<int>(pid));
  } else {
    std::fwrite(connected ? "SF" : "CF", 1, 2, current);
    put_u32(current, static_cast<uint32_t>(pid));
  }
  std::fflush(current);
  FILE *own = open_file(trace.base, pid);
  int slot = own != nullptr ? enter(pid, own) : -1;
  if (slot < 0) return nullptr;
  trace.current = slot;
  return own;
}

}  // namespace

void sqli_trace_init() {
  if (trace.started) return;
  // Set before parsing, so a bad SQLIDEBUG is reported once, until sqli_trace_release clears the
  // flag.
  trace.started = true;
  // 1.
  const char *value = cli_getenv("SQLIDEBUG");
  if (value == nullptr || (value[0] != '1' && value[0] != '2')) return;
  // "1:t" and "1t" both give the prefix t, and "1" an empty one; "2" needs the colon and a prefix.
  const char *prefix = value + 1;
  if (*prefix == ':') ++prefix;
  if (value[0] == '2' && (value[1] != ':' || *prefix == '\0')) {
    std::fprintf(stderr, "Invalid syntax for SQLIDEBUG environment variable.\n");
    return;
  }
  // Must precede open_file, which writes the SQLI head only in record mode.
  trace.mode = value[0] == '1' ? SQLI_TRACE_TEXT : SQLI_TRACE_RECORD;
  std::snprintf(trace.base, sizeof trace.base, "%s", prefix);
  // 2. and 3.
  FILE *file = open_file(trace.base, getpid());
  // Text falls back to stderr when the file can't be opened; binary records don't, and tracing
  // goes off.
  if (file == nullptr && trace.mode == SQLI_TRACE_RECORD) {
    trace.mode = SQLI_TRACE_OFF;
    return;
  }
  trace.current = enter(getpid(), file != nullptr ? file : stderr);
  if (trace.current < 0) trace.mode = SQLI_TRACE_OFF;
}

int sqli_trace_mode() { return trace.mode; }

void sqli_trace_buffer(int sent, int connected, const void *assoc, const uint8_t *data, int len) {
  if (trace.mode == SQLI_TRACE_OFF) return;
  FILE *file = file_of_this_process(connected);
  if (file == nullptr) return;
  // When connected, what is sent is labelled C->S and what is received S->C; when unconnected the
  // labels swap.
  bool client_to_server = sent ? connected != 0 : connected == 0;
  if (trace.mode == SQLI_TRACE_TEXT) {
    // An empty send leaves no entry, while an empty receive still gets its header line.
    if (sent && len < 1) return;
    std::fprintf(file, sent ? "\r\n %s (%#lx) %d\r\n" : "\r\n %s (%#lx)  %d\r\n",
                 client_to_server ? "C->S" : "S->C",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(assoc)), len);
    for (int i = 0; i < len; ++i) {
      std::fprintf(file, "  %2x", data[i]);
      if (i % 16 == 15) std::fprintf(file, "\r\n");
    }
  } else {
    if (sent && len < 1) return;
    timeval now;
    gettimeofday(&now, nullptr);
    double stamp = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000;
    std::fwrite(client_to_server ? "CS" : "SC", 1, 2, file);
    // A record is 2 letters, a 4-byte length, an 8-byte stamp and the data: 10 bytes of data make
    // 24.
    put_u32(file, static_cast<uint32_t>(len));
    std::fwrite(&stamp, 1, sizeof stamp, file);  // in the client's own byte order
    std::fwrite(data, 1, static_cast<size_t>(len), file);
  }
  std::fflush(file);
}

void sqli_trace_release() {
  for (int i = 0; i < trace.size; ++i) {
    // A child inherits its parent's entries but closes only its own; stderr is left open.
    if (trace.table[i].file != nullptr && trace.table[i].file != stderr &&
        trace.table[i].pid == getpid())
      std::fclose(trace.table[i].file);
  }
  mem_free_and_null(&trace.table);
  // Clears started as well, so sqli_trace_init can run again.
  trace = {};
}
