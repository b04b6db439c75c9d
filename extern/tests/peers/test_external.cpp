// An external program for the tests: it reads requests on descriptor 3 and
// answers on descriptor 4. Functions: add (two numbers), echo (one value,
// sent back as received, arrays included), shape (the text "DxE:..." of
// an array argument), die (exits without answering), badarray (answers a
// four-dimensional array), raw (a text, flag 0x2000, sent back) and deaf
// (from then on quit gets no answer).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
// The used attribute keeps the array in the object file even if the compiler finds no need for it.
__attribute__((used)) const char vorla_external_marker[] = "(@#&$^%VorlaExternal";
}

namespace {

// On the descriptors this is 264 bytes: code at 0, payload at 4, word at 260. The payload starts
// with a double, or with a length byte and up to 255 characters. In a value, word is the type; in
// a call it is the number of arguments.
struct Message {
  int32_t code = 0;
  uint8_t payload[256] = {};
  int32_t word = 0;
};

// One read may give fewer bytes than asked for, so it goes on until all n are there. End of input
// and an error both give false.
bool read_all(int fd, void *p, size_t n) {
  auto *b = static_cast<uint8_t *>(p);
  while (n > 0) {
    ssize_t got = read(fd, b, n);
    if (got <= 0) return false;
    b += got, n -= size_t(got);
  }
  return true;
}

bool get(Message *m) {
  uint8_t bytes[264];
  if (!read_all(3, bytes, sizeof bytes)) return false;
  std::memcpy(&m->code, bytes, 4);
  std::memcpy(m->payload, bytes + 4, 256);
  std::memcpy(&m->word, bytes + 260, 4);
  return true;
}

// Messages gather here until flush, so an answer of several messages goes out together.
std::vector<uint8_t> out;
bool deaf = false;

void put(const Message &m) {
  uint8_t bytes[264];
  std::memcpy(bytes, &m.code, 4);
  std::memcpy(bytes + 4, m.payload, 256);
  std::memcpy(bytes + 260, &m.word, 4);
  out.insert(out.end(), bytes, bytes + sizeof bytes);
}

// A write may take only part of the bytes, hence the loop; a failed one ends the program with
// status 2.
void flush() {
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = write(4, out.data() + done, out.size() - done);
    if (n <= 0) _exit(2);
    done += size_t(n);
  }
  out.clear();
}

Message number(int code, int type, double v) {
  Message m;
  m.code = code;
  m.word = type;
  std::memcpy(m.payload, &v, 8);
  return m;
}

// s may hold at most 255 bytes, which fill the payload together with the length byte.
Message text(int code, const std::string &s) {
  Message m;
  m.code = code;
  m.word = 1;
  m.payload[0] = uint8_t(s.size());
  std::memcpy(m.payload + 1, s.data(), s.size());
  return m;
}

double as_number(const Message &m) {
  double v;
  std::memcpy(&v, m.payload, 8);
  return v;
}

// A received value: its messages as they came.
std::vector<Message> receive_value() {
  std::vector<Message> all;
  Message m;
  if (!get(&m)) _exit(3);
  all.push_back(m);
  // Word 6 announces an array: its payload is the number of dimensions, then comes one message per
  // dimension, then the elements. A 2 by 3 array makes 1 + 2 + 6 = 9 messages.
  if (m.word != 6) return all;
  const int dims = int(as_number(m));
  long count = 1;
  for (int d = 0; d < dims; d++) {
    if (!get(&m)) _exit(3);
    all.push_back(m);
    count *= long(as_number(m));
  }
  for (long i = 0; i < count; i++) {
    if (!get(&m)) _exit(3);
    all.push_back(m);
  }
  return all;
}

std::string shape_of(const std::vector<Message> &v) {
  std::string s = std::to_string(int(as_number(v[0])));
  for (size_t i = 1; i < v.size(); i++) {
    s += i == 1 ? ":" : ",";
    s += v[i].word == 1
             ? std::string(reinterpret_cast<const char *>(v[i].payload + 1), v[i].payload[0])
             : std::to_string(int(as_number(v[i])));
  }
  return s;
}

void announce() {
  const struct {
    const char *name;
    int type;
  } functions[] = {{"add", 2},      {"echo", 1},         {"shape", 1}, {"die", 0},
                   {"badarray", 0}, {"raw", 1 | 0x2000}, {"deaf", 0}};
  for (const auto &f : functions) {
    Message m = text(0, f.name);
    // text() has set word to 1, so the function's own type must be stored after it.
    m.word = f.type;
    put(m);
  }
  Message end;
  end.code = 9;
  put(end);
  flush();
}

void answer(const std::string &name, const std::vector<std::vector<Message>> &args) {
  if (name == "add") {
    put(number(0, 0, as_number(args[0][0]) + as_number(args[1][0])));
  } else if (name == "echo" || name == "raw") {
    for (Message m : args[0]) put(m);
  } else if (name == "shape") {
    put(text(0, shape_of(args[0])));
  } else if (name == "die") {
    // Leaves before the flush below, so the caller gets no answer.
    _exit(0);
  } else if (name == "badarray") {
    // Sends the array header alone: no dimension or element messages follow.
    put(number(0, 6, 4));
  } else if (name == "deaf") {
    deaf = true;
    put(number(0, 0, 0));
  }
  flush();
}

}  // namespace

int main() {
  if (vorla_external_marker[0] != '(') return 1;
  announce();
  Message m;
  while (get(&m)) {
    if (m.code == 5) {
      // No signal handler is installed here, so the process stays until a signal kills it.
      if (deaf) pause();
      put(m);
      flush();
      return 0;
    }
    if (m.code != 3) return 4;
    const std::string name(reinterpret_cast<const char *>(m.payload + 1), m.payload[0]);
    std::vector<std::vector<Message>> args;
    // The arguments follow the call message directly and must all be read before the next get, or
    // their messages would be taken for requests.
    for (int i = 0; i < m.word; i++) args.push_back(receive_value());
    answer(name, args);
  }
  return 0;
}
