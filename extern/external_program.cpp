/*
 * Runs external programs as child processes and keeps their records in one list. Loading checks
 * the file for the marker, links a record, starts the child over two pipes and reads the functions
 * it announces. A call then looks its function up among these, sends name and arguments as one
 * batch and waits for the value. Linked records leave through ext_drop_process, which also closes
 * the pipes.
 */
#include "extern/external_program.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "data/messages.h"
#include "extern/external_message.h"
#include "extern/external_values.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/value.h"
#include "platform/children.h"

const char EXTERNAL_MARKER[] = "(@#&$^%VorlaExternal";

namespace {

enum {
  ERROR_CALL_FAILED = 61,
  ERROR_ARGUMENTS = 3,
  FIRST_CLOSED = 5,
  SCAN_BLOCK = 65536,
  QUIT_WAIT_MS = 2000,
};

ExternalProcess *programs;  // in the order loaded

// The part of a name after its last '/'.
const uint8_t *base_of(const LenString *name, int *length) {
  // For "/bin/calc", 9 bytes long, this stops at 5 and gives the 4 bytes from name + 6. Without a
  // '/' it stops at 0 and gives the whole name.
  int from = name[0];
  while (from > 0 && name[from] != '/') from--;
  *length = name[0] - from;
  return name + from + 1;
}

LenString *pstr_alloc_n(const uint8_t *text, int n) {
  // Two bytes more than the text: the length in front and a NUL behind, which the zero fill
  // supplies.
  auto *s = static_cast<LenString *>(mem_alloc_zero(size_t(n) + 2));
  if (s != nullptr) {
    s[0] = static_cast<uint8_t>(n);
    std::memcpy(s + 1, text, size_t(n));
  }
  return s;
}

// Reads the function list up to its end message: 1, or 0 when the pipe
// fails or memory runs out.
int read_function_list(ExternalProcess *p) {
  for (;;) {
    ExternalMessage m;
    if (ext_message_read(p->reply_descriptor, &m) != 1) return 0;
    if (m.code == EXT_LIST_END) return 1;
    const size_t size = sizeof(ExternalFunction);
    // Grows by one record for each announcement. The count goes up only after this succeeds, so it
    // never exceeds the records held.
    if (!mem_resize(reinterpret_cast<void **>(&p->functions), size * size_t(p->function_count),
                    size * size_t(p->function_count + 1)))
      return 0;
    ExternalFunction &f = p->functions[p->function_count++];
    std::memcpy(f.name, m.payload, size_t{m.payload[0]} + 1);
    xlat_from_external(f.name + 1, f.name[0]);
    f.type = m.word & 0xFFFF;
  }
}

// In the child: requests on 3, replies on 4, nothing else but 0 to 2.
[[noreturn]] void run_child(const char *path, int request, int reply) {
  // Both ends first move to 10 or above, because a pipe end may already sit on 3 or 4 and the
  // first dup2 would overwrite it. The copies dup2 makes stay open across the exec.
  const int in = fcntl(request, F_DUPFD, 10), out = fcntl(reply, F_DUPFD, 10);
  if (in < 0 || out < 0 || dup2(in, 3) < 0 || dup2(out, 4) < 0) _exit(1);
  if (close_range(FIRST_CLOSED, ~0U, 0) != 0) {
    // Where close_range fails, the descriptors are closed one by one, up to 1024 when the limit is
    // not known.
    const long last = sysconf(_SC_OPEN_MAX);
    for (long fd = FIRST_CLOSED; fd < (last > 0 ? last : 1024); fd++) close(static_cast<int>(fd));
  }
  execl(path, path, static_cast<char *>(nullptr));
  // Leaves without running the parent's exit handlers or flushing its buffers a second time.
  _exit(1);
}

// Starts the program and takes its function list: 1, or 0 (the record
// dropped).
int start(ExternalProcess *p) {
  int request[2], reply[2];
  // Close-on-exec keeps these ends out of other children; a copy held there would hide the end of
  // the pipe.
  if (pipe2(request, O_CLOEXEC) != 0) return io_status_from_errno(), report_io_error(), 0;
  if (pipe2(reply, O_CLOEXEC) != 0) {
    io_status_from_errno();
    report_io_error();
    close(request[0]), close(request[1]);
    return 0;
  }
  // Stored at once, so that on a later failure the caller's drop closes them.
  p->request_descriptor = request[1];
  p->reply_descriptor = reply[0];
  const pid_t pid = fork();
  if (pid == 0) run_child(reinterpret_cast<const char *>(p->path + 1), request[0], reply[1]);
  // The parent must give up the child's ends, or a read of replies would not end when the child
  // does.
  close(request[0]), close(reply[1]);
  if (pid < 0) return 0;
  p->pid = pid;
  platform_child_watch_add(pid);
  return read_function_list(p);
}

// Expects a record that is no longer, or not yet, in the list. A descriptor of -1 was never opened
// and is skipped.
void free_process(ExternalProcess *p) {
  if (p->reply_descriptor >= 0) close(p->reply_descriptor);
  if (p->request_descriptor >= 0) close(p->request_descriptor);
  mem_free_and_null(&p->path);
  mem_free_and_null(&p->name);
  mem_free_and_null(&p->functions);
  mem_free_and_null(&p);
}

// The found file's descriptor and full path, or -1: a file that is not
// found posts nothing (the caller names what did not load), one that
// cannot be opened the stream layer's error.
int open_program_file(const LenString *name, LenString path[PSTR_MAX_LEN + 2]) {
  if (find_file(name, path) != 1) return -1;
  const int fd = open(reinterpret_cast<const char *>(path + 1), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    io_set_current_path(path);
    io_status_from_errno();
    report_io_error();
  }
  return fd;
}

}  // namespace

ExternalProcess *ext_programs() { return programs; }

ExternalProcess *ext_find_program(const LenString *name) {
  int n;
  // Only base names are compared, so "/a/calc" and "/b/CALC" are the same program here.
  const uint8_t *base = base_of(name, &n);
  LenString key[PSTR_MAX_LEN + 2];
  key[0] = static_cast<uint8_t>(n);
  std::memcpy(key + 1, base, size_t(n));
  for (ExternalProcess *p = programs; p != nullptr; p = p->next)
    if (pstr_compare_nocase(p->name, key) == 0) return p;
  return nullptr;
}

long find_marker_offset(int descriptor, const char *marker) {
  const size_t n = std::strlen(marker) + 1;  // with its NUL
  auto *block = static_cast<uint8_t *>(mem_alloc_zero(SCAN_BLOCK + n));
  if (block == nullptr) return -1;
  long found = -1, offset = 0;
  int count = 0;
  size_t kept = 0;  // bytes carried over from the previous block
  for (;;) {
    const ssize_t got = pread(descriptor, block + kept, SCAN_BLOCK, offset);
    if (got <= 0) break;
    const size_t have = kept + static_cast<size_t>(got);
    // The file offset of block[0]. With 20 bytes carried over into a second block read at 65536,
    // it is 65516.
    const long start = offset - static_cast<long>(kept);
    for (size_t i = 0; i + n <= have; i++)
      if (block[i] == static_cast<uint8_t>(marker[0]) && std::memcmp(block + i, marker, n) == 0) {
        found = start + static_cast<long>(i), count++;
        i += n - 1;
      }
    // One byte less than the marker with its NUL: enough to find one that straddles two blocks,
    // too little to count one twice.
    kept = have < n - 1 ? have : n - 1;
    std::memmove(block, block + have - kept, kept);
    offset += got;
  }
  mem_free_and_null(&block);
  return count == 1 ? found : -1;
}

int ext_load_program(const LenString *name) {
  LenString path[PSTR_MAX_LEN + 2];
  const int fd = open_program_file(name, path);
  if (fd < 0) return 0;
  const long marker = find_marker_offset(fd, EXTERNAL_MARKER);
  close(fd);
  if (marker < 0) {
    report_error(ERROR_CALL_FAILED);
    return 0;
  }
  // Comes after the marker check, so a name already running still fails if the file found for it
  // lacks the marker.
  if (ext_find_program(name) != nullptr) return 1;
  auto *p = static_cast<ExternalProcess *>(mem_alloc_zero(sizeof(ExternalProcess)));
  if (p == nullptr) return 0;
  // The zero fill would leave descriptor 0 here, and free_process would close standard input.
  p->reply_descriptor = p->request_descriptor = -1;
  int n;
  const uint8_t *base = base_of(name, &n);
  p->name = pstr_alloc_n(base, n);
  p->path = pstr_alloc_n(path + 1, path[0]);
  if (p->name == nullptr || p->path == nullptr) {
    free_process(p);
    return 0;
  }
  // Linked before the start, because ext_drop_process reaches a record only through the list.
  // Adding at the tail keeps the order of loading.
  ExternalProcess **tail = &programs;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = p;
  if (start(p)) return 1;
  ext_drop_process(p);
  return 0;
}

const ExternalFunction *ext_program_function(const ExternalProcess *p, const LenString *name) {
  for (int i = 0; i < p->function_count; i++)
    if (pstr_compare_nocase(p->functions[i].name, name) == 0) return &p->functions[i];
  return nullptr;
}

int ext_program_call(ExternalProcess *p, const ExternalFunction *f, const ValueRecord *args,
                     int count, ValueRecord *result) {
  const int convert = (f->type & 0x2000) == 0;
  ExternalMessage call{};
  call.code = EXT_CALL;
  call.word = count;
  std::memcpy(call.payload, f->name, size_t{f->name[0]} + 1);
  if (convert) xlat_to_system(call.payload + 1, call.payload[0], 0);
  ExtOutput out{};
  // Everything is gathered in `out` before any byte is sent, so an argument that fails here leaves
  // the pipe untouched and the program usable.
  int status = ext_output_add(&out, call);
  for (int i = 0; status == 0 && i < count; i++)
    status = ext_send_value(&args[i], &out, EXT_ARGUMENT, convert);
  const size_t size = out.size;
  const size_t written = status == 0 ? ext_output_flush(&out, p->request_descriptor) : size;
  ext_output_free(&out);
  if (status != 0) return status;
  // Less than one message written means the call itself did not get through, error 61; 300 bytes,
  // say, means an argument was cut off, error 3.
  if (written < size) {
    ext_drop_process(p);
    return written < EXT_MESSAGE_SIZE ? ERROR_CALL_FAILED : ERROR_ARGUMENTS;
  }
  status = ext_receive_value(result, p->reply_descriptor, convert);
  // Other errors leave the program running for the next call.
  if (status == ERROR_CALL_FAILED || status == 17) ext_drop_process(p);
  return status;
}

// A program that does not answer its quit in this time is dropped all the
// same, so that the program's end never hangs on it.
int ext_quit_process(ExternalProcess *p) {
  ExternalMessage quit{};
  quit.code = EXT_QUIT;
  int whole = 0;
  if (ext_message_write(p->request_descriptor, quit)) {
    pollfd answer{p->reply_descriptor, POLLIN, 0};
    ExternalMessage reply;
    // The poll sets the time limit, as ext_message_read would wait for the first bytes without
    // one.
    whole =
        poll(&answer, 1, QUIT_WAIT_MS) > 0 && ext_message_read(p->reply_descriptor, &reply) == 1;
  }
  ext_drop_process(p);
  return whole;
}

void ext_drop_process(ExternalProcess *p) {
  // `link` is the pointer that leads to the current record, so the head needs no case of its own.
  // With a null `p` the head is removed again and again until the list is empty.
  for (ExternalProcess **link = &programs; *link != nullptr;) {
    ExternalProcess *q = *link;
    if (p != nullptr && q != p) {
      link = &q->next;
      continue;
    }
    *link = q->next;
    free_process(q);
    if (p != nullptr) return;
  }
}
