// Test helpers of the serializer: a memory medium standing in for the
// native file (an output buffer of a chosen size whose committed bytes
// collect in a vector, and an input window of a chosen size over given
// bytes), and a call on it for driving single codes.
#ifndef VORLA_DOCFILE_TESTS_SERIALIZER_FIXTURE_H
#define VORLA_DOCFILE_TESTS_SERIALIZER_FIXTURE_H

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "docfile/serializer_core.h"

namespace serial_test {

using Bytes = std::vector<uint8_t>;

// Installs itself as the serializer's medium and puts the previous state
// back when it goes. Heap buffers of exactly their size, so the sanitizer
// sees any access beyond them.
class MemoryMedium {
 public:
  explicit MemoryMedium(uint32_t out_size = 1664, uint32_t window = 2048)
      : saved_(rec_io), out_size_(out_size), window_size_(window) {
    out_buffer_ = new uint8_t[out_size];
    window_ = new uint8_t[window];
    current_ = this;
    rec_io.out_buffer = out_buffer_;
    rec_io.out_pos = out_buffer_;
    rec_io.out_threshold = static_cast<int16_t>(out_size - REC_MARGIN);
    rec_io.write_callback = write;
    set_input({});
  }
  ~MemoryMedium() {
    rec_io = saved_;
    current_ = nullptr;
    delete[] out_buffer_;
    delete[] window_;
  }
  MemoryMedium(const MemoryMedium &) = delete;
  MemoryMedium &operator=(const MemoryMedium &) = delete;

  // Every byte committed so far (flushed or still in the buffer).
  Bytes written() const {
    Bytes all = flushed_;
    all.insert(all.end(), out_buffer_, rec_io.out_pos);
    return all;
  }
  void clear_output() {
    flushed_.clear();
    rec_io.out_pos = out_buffer_;
  }
  int flushes() const { return flushes_; }
  // Makes the write callback fail from the next call on.
  void fail_writes() { fail_writes_ = true; }

  // Starts reading `input` with an empty window.
  void set_input(const Bytes &input) {
    input_ = input;
    input_pos_ = 0;
    rec_io.in_buffer = window_;
    rec_io.in_pos = window_;
    rec_io.in_filled = 0;
    rec_io.in_at_end = input.empty();
    rec_io.read_callback = read;
    refills_ = 0;
  }
  // Bytes of the input not yet taken by the reader.
  size_t unread_input() const {
    return input_.size() - input_pos_ + rec_io.in_filled - (rec_io.in_pos - rec_io.in_buffer);
  }
  int refills() const { return refills_; }

 private:
  static int write(const uint8_t *bytes, int32_t count) {
    MemoryMedium *m = current_;
    if (m->fail_writes_) return 0;
    while (count > 0) {
      uint32_t room = m->out_size_ - static_cast<uint32_t>(rec_io.out_pos - m->out_buffer_);
      uint32_t take = std::min(static_cast<uint32_t>(count), room);
      if (bytes != rec_io.out_pos) std::memmove(rec_io.out_pos, bytes, take);
      rec_io.out_pos += take;
      bytes += take;
      count -= static_cast<int32_t>(take);
      if (rec_io.out_pos - m->out_buffer_ > rec_io.out_threshold) {
        m->flushed_.insert(m->flushed_.end(), m->out_buffer_, rec_io.out_pos);
        rec_io.out_pos = m->out_buffer_;
        m->flushes_++;
      }
    }
    return 1;
  }
  static void refill() {
    MemoryMedium *m = current_;
    uint32_t left = rec_io.in_filled - static_cast<uint32_t>(rec_io.in_pos - rec_io.in_buffer);
    std::memmove(m->window_, rec_io.in_pos, left);
    size_t take = std::min<size_t>(m->window_size_ - left, m->input_.size() - m->input_pos_);
    if (take > 0) std::memcpy(m->window_ + left, m->input_.data() + m->input_pos_, take);
    m->input_pos_ += take;
    rec_io.in_pos = m->window_;
    rec_io.in_filled = left + static_cast<uint32_t>(take);
    rec_io.in_at_end = m->input_pos_ == m->input_.size();
    m->refills_++;
  }
  static int read(uint8_t *destination, int32_t count) {
    if (destination == nullptr) {
      refill();
      return 1;
    }
    while (count > 0) {
      uint32_t left = rec_io.in_filled - static_cast<uint32_t>(rec_io.in_pos - rec_io.in_buffer);
      if (left == 0) {
        if (rec_io.in_at_end) return 0;
        refill();
        continue;
      }
      uint32_t take = std::min(left, static_cast<uint32_t>(count));
      std::memcpy(destination, rec_io.in_pos, take);
      rec_io.in_pos += take;
      destination += take;
      count -= static_cast<int32_t>(take);
    }
    return 1;
  }

  static inline MemoryMedium *current_ = nullptr;
  RecIoState saved_;
  uint32_t out_size_;
  uint32_t window_size_;
  uint8_t *out_buffer_;
  uint8_t *window_;
  Bytes flushed_;
  Bytes input_;
  size_t input_pos_ = 0;
  int flushes_ = 0;
  int refills_ = 0;
  bool fail_writes_ = false;
};

// A call for driving single codes or helpers on the medium.
inline RecCall call_for(uint16_t version, int writing) {
  RecCall call{};
  call.version = version;
  call.writing = writing;
  call.out = rec_io.out_pos;
  return call;
}

// A LenString literal with a NUL after it.
struct P {
  LenString b[258] = {};
  explicit P(const std::string &s) {
    b[0] = static_cast<LenString>(s.size());
    std::memcpy(b + 1, s.data(), s.size());
  }
  operator LenString *() { return b; }
};

inline std::string pstr_text(const LenString *s) {
  return s == nullptr ? std::string("<null>")
                      : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

}  // namespace serial_test

#endif
