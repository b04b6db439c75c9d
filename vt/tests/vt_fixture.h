// Test helpers of the chart library: an in-memory medium under the
// serializer's shared buffers (rec_io), so that archives write and read
// through the same buffer rules as a native document, and round trips.
#ifndef VORLA_VT_TESTS_VT_FIXTURE_H
#define VORLA_VT_TESTS_VT_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "docfile/serializer.h"
#include "vt/base/archive.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/library_startup.h"

namespace vt_test {

using Bytes = std::vector<uint8_t>;

// The medium: a writer buffer of `threshold` + 384 bytes whose hand-overs
// collect the bytes, and a reader window of `window` bytes over a source.
struct Medium {
  Bytes written;
  int handovers = 0;
  Bytes source;
  size_t taken = 0;
  int refills = 0;
  bool fail_writes = false;
  std::vector<uint8_t> out;
  std::vector<uint8_t> in;

  static Medium *&active() {
    static Medium *m = nullptr;
    return m;
  }

  static int write_bytes(const uint8_t *bytes, int32_t count) {
    Medium *m = active();
    if (m->fail_writes) return 0;
    m->handovers++;
    if (bytes != rec_io.out_pos) std::memmove(rec_io.out_pos, bytes, static_cast<size_t>(count));
    m->written.insert(m->written.end(), rec_io.out_pos, rec_io.out_pos + count);
    rec_io.out_pos += count;
    if (rec_io.out_pos - rec_io.out_buffer > rec_io.out_threshold)
      rec_io.out_pos = rec_io.out_buffer;
    return 1;
  }

  static int refill() {
    Medium *m = active();
    m->refills++;
    const size_t unread = rec_io.in_filled - static_cast<size_t>(rec_io.in_pos - rec_io.in_buffer);
    std::memmove(m->in.data(), rec_io.in_pos, unread);
    const size_t take = std::min(m->in.size() - unread, m->source.size() - m->taken);
    std::memcpy(m->in.data() + unread, m->source.data() + m->taken, take);
    m->taken += take;
    rec_io.in_buffer = m->in.data();
    rec_io.in_pos = m->in.data();
    rec_io.in_filled = static_cast<uint32_t>(unread + take);
    rec_io.in_at_end = m->taken == m->source.size();
    return 1;
  }

  static int read_bytes(uint8_t *destination, int32_t count) {
    if (destination == nullptr) return refill();
    while (count > 0) {
      size_t unread = rec_io.in_filled - static_cast<size_t>(rec_io.in_pos - rec_io.in_buffer);
      if (unread == 0) {
        if (rec_io.in_at_end) return 0;
        refill();
        continue;
      }
      const size_t take = std::min(unread, static_cast<size_t>(count));
      std::memcpy(destination, rec_io.in_pos, take);
      rec_io.in_pos += take;
      destination += take;
      count -= static_cast<int32_t>(take);
    }
    return 1;
  }

  // Points the writer at a fresh buffer; `lead` bytes are taken as written
  // before the archive starts. Returns the cursor.
  uint8_t *begin_write(int threshold, int lead = 0) {
    active() = this;
    out.assign(static_cast<size_t>(threshold) + REC_MARGIN, 0);
    written.clear();
    handovers = 0;
    rec_io.out_buffer = out.data();
    rec_io.out_pos = out.data();
    rec_io.out_threshold = static_cast<int16_t>(threshold);
    rec_io.write_callback = write_bytes;
    return out.data() + lead;
  }
  // Takes the bytes up to the cursor as the writer's end does.
  Bytes end_write(uint8_t *cursor, int lead = 0) {
    written.insert(written.end(), rec_io.out_pos, cursor);
    return Bytes(written.begin() + lead, written.end());
  }

  // Points the reader at `bytes` through a window of `window` bytes, the
  // first `preload` of them already in it. Returns the cursor.
  uint8_t *begin_read(const Bytes &bytes, int window, size_t preload = 0) {
    active() = this;
    source = bytes;
    taken = std::min(preload, bytes.size());
    refills = 0;
    in.assign(static_cast<size_t>(window), 0);
    std::memcpy(in.data(), source.data(), taken);
    rec_io.in_buffer = in.data();
    rec_io.in_pos = in.data();
    rec_io.in_filled = static_cast<uint32_t>(taken);
    rec_io.in_at_end = taken == source.size();
    rec_io.read_callback = read_bytes;
    return in.data();
  }
};

class VtTest : public ::testing::Test {
 protected:
  // Started before the fixtures' members are made: a font member copies
  // the default font, which has its name only once the library started.
  VtTest() { VtChartLibraryStartup(); }
  void SetUp() override { saved_ = rec_io; }
  void TearDown() override { rec_io = saved_; }

  // Stores `root` through a fresh archive; the status goes to `status`.
  Bytes store(VtObject *root, int *status = nullptr, int threshold = 4096) {
    uint8_t *cursor = medium.begin_write(threshold);
    VtStream stream(cursor);
    {
      VtArchive archive(&stream, true);
      archive.WriteObject(root);
      if (status != nullptr) *status = archive.GetStatus();
    }
    return medium.end_write(stream.GetCursor());
  }

  // Reads one root of `expected`'s class from `bytes`; the status and the
  // bytes left unread go to `status` and `left`.
  VtObject *load(const Bytes &bytes, const VtClassInfo *expected, int *status = nullptr,
                 int window = 8192) {
    uint8_t *cursor = medium.begin_read(bytes, window);
    VtStream stream(cursor);
    VtObject *root;
    {
      VtArchive archive(&stream, false);
      root = archive.ReadObject(nullptr, expected);
      if (status != nullptr) *status = archive.GetStatus();
    }
    return root;
  }

  // Stores `root`, loads it back as `expected` and expects the loaded
  // object to store to the same bytes; the loaded object (the caller's
  // reference) or null.
  VtObject *reload(VtObject *root, const VtClassInfo *expected) {
    int status = -1;
    const Bytes first = store(root, &status);
    EXPECT_EQ(status, 0);
    VtObject *loaded = load(first, expected, &status);
    EXPECT_EQ(status, 0);
    if (loaded != nullptr) {
      EXPECT_EQ(store(loaded), first);
    }
    return loaded;
  }

  Medium medium;

 private:
  RecIoState saved_{};
};

}  // namespace vt_test

#endif
