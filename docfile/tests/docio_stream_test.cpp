// The native file's byte sink and source on real files: flushes and
// refills, scrambling across them, record headers, the order rule.
#include <gtest/gtest.h>

#include <numeric>

#include "data/messages.h"
#include "docfile/tests/docio_fixture.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "shell/event_loop.h"

namespace {

using docio_test::Bytes;

// The binding's struct is a lone pointer to a text, so callers pass the address of a pointer
// variable, not the text itself.
const RecSlot text_slots[] = {RecSlot{0, sizeof(LenString *), 1}};
const RecBinding one_text = {"one-text", text_slots, 1, sizeof(LenString *)};
const RecSlot pair_slots[] = {RecSlot{0, sizeof(int16_t), 2}};
const RecBinding pair16 = {"pair16", pair_slots, 1, 2 * sizeof(int16_t)};

// The text of record i: its number repeated to a length that varies.
std::string record_text(int i) {
  // Whole repeats overshoot the wanted length and the cut below trims them: record 7 is "7,7,7,"
  // and so on, cut at 47 characters. Lengths run from 40 to 239, so one length byte can hold them.
  std::string text;
  while (text.size() < static_cast<size_t>(40 + i % 200)) text += std::to_string(i) + ",";
  return text.substr(0, 40 + i % 200);
}

// Must also stay within int16_t, as each pair record stores i and -i.
constexpr int RECORDS = 600;  // well past the writer's and reader's buffers

// Pairs a writer with a reader that must agree on the head's layout and on the order of records,
// so a change to one needs the same change in the other. An ASSERT that fails in either helper
// returns from that helper alone, and the calling test runs on.
class DocioStream : public docio_test::DocioFiles {
 protected:
  // Writes a version-10 head with `protection`, RECORDS text records
  // (type 10, index i) each followed by a pair record (type 3), and the
  // end record.
  void write_document(const std::string &file, uint8_t protection, int version = NATIVE_V10) {
    StreamRecord s{};
    ASSERT_TRUE(open_stream(&s, file, true));
    docsave_begin(&s);
    // The 12 signature bytes are copied from the returned pointer, so `version` must be one that
    // has a signature; NATIVE_V1 gives null.
    Bytes head(native_signature(version), native_signature(version) + 12);
    // From version 3 on, four bytes stand between signature and protection byte, which puts that
    // byte at offset 16 instead of 12.
    if (version >= NATIVE_V3) head.insert(head.end(), {0x78, 0x56, 0x34, 0x12});
    head.push_back(protection);
    ASSERT_EQ(docsave_write_bytes(head.data(), static_cast<int32_t>(head.size())), 1);
    // Set only after the head is written: the reader needs the protection byte in the clear before
    // it can unscramble what follows.
    docio_set_protection(protection);
    for (int i = 0; i < RECORDS; i++) {
      std::string text = record_text(i);
      LenString body[257] = {static_cast<LenString>(text.size())};
      std::memcpy(body + 1, text.data(), text.size());
      LenString *field = body;
      // The length counts the length byte as well as the text, so record 0 with its 40 characters
      // gives 41.
      ASSERT_EQ(rec_write_header(NREC_MODULE, body[0] + 1u, 1, static_cast<uint16_t>(i)), 1);
      // Type 0 adds no header here; the one just written by rec_write_header serves for this body.
      ASSERT_EQ(rec_write_struct(0, &field, &one_text, 1, 0, static_cast<uint16_t>(version)), 1);
      const int16_t pair[2] = {static_cast<int16_t>(i), static_cast<int16_t>(-i)};
      ASSERT_EQ(rec_write_struct(NREC_MANUAL_BREAKS, pair, &pair16, 1, 4, NATIVE_V10), 1);
    }
    // With a count of 0 there is no body, so the null data is not a problem and the reader finds a
    // header alone.
    ASSERT_EQ(rec_write_struct(NREC_END, nullptr, &pair16, 0, 0, NATIVE_V10), 1);
    ASSERT_EQ(docsave_end(0), 1);
    stream_close(&s);
    stream_dispose(&s);
  }

  // Reads the document back and checks every record; with `small`,
  // through the reader's fallback buffer. The head is read as an opener
  // reads it: 17 bytes at once, then back to offset 13 for versions 1, 2.
  void read_document(const std::string &file, bool small = false) {
    StreamRecord s{};
    ASSERT_TRUE(open_stream(&s, file, false));
    DocReadState saved;
    uint8_t fallback[DOCREAD_FALLBACK_SIZE];
    // Armed directly before docio_read_begin so that the failing allocation is the read buffer and
    // not an earlier one.
    if (small) mem_fault_arm(1, false);  // the read buffer's allocation
    docio_read_begin(&s, &saved, fallback);
    if (small) {
      // Disarmed before the records are read, since rec_read_struct allocates a text for each of
      // them.
      EXPECT_EQ(mem_fault_disarm(), 1);
    }
    uint8_t head[17];
    ASSERT_EQ(docio_read_bytes(head, 17), 1);
    const std::string signature(reinterpret_cast<char *>(head), 12);
    const int version = signature == "VRLAVLSS0110" ? NATIVE_V2 : NATIVE_V10;
    if (version == NATIVE_V2) {
      // A version 2 head is 13 bytes, so 4 of the 17 belong to the first record. They go back
      // before the protection is set, so that they are read again, this time unscrambled, with the
      // count starting at offset 13.
      ASSERT_EQ(docio_read_back(4), 1);
      docio_set_protection(head[12]);
    } else {
      EXPECT_EQ(signature, "VRLAVLSS0300");
      docio_set_protection(head[16]);
    }
    RecordHeader header;
    for (int i = 0; i < RECORDS; i++) {
      ASSERT_EQ(docio_read_record_header(&header), 1);
      // The word holds the type together with its flags, while `type` further down is the bare
      // number.
      EXPECT_EQ(header.word, NREC_MODULE | NREC_HAS_INDEX);
      EXPECT_EQ(header.index, i);
      LenString *text = nullptr;
      ASSERT_EQ(rec_read_struct(&text, &one_text, 1, static_cast<uint16_t>(version)), 1);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), record_text(i));
      EXPECT_EQ(header.length, text[0] + 1u);
      // The read allocated this text and left it to the caller, so it is freed on each pass.
      mem_free_and_null(&text);
      ASSERT_EQ(docio_read_record_header(&header), 1);
      EXPECT_EQ(header.type, NREC_MANUAL_BREAKS);
      int16_t pair[2] = {};
      ASSERT_EQ(rec_read_struct(pair, &pair16, 1, NATIVE_V10), 1);
      EXPECT_EQ(pair[0], i);
      EXPECT_EQ(pair[1], -i);
    }
    ASSERT_EQ(docio_read_record_header(&header), 1);
    EXPECT_EQ(header.type, NREC_END);
    EXPECT_EQ(docio_read_record_header(&header), 0);  // the stream ends
    docio_read_end(&saved);
    stream_dispose(&s);
  }
};

TEST_F(DocioStream, PlainAndProtectedDocumentsComeBack) {
  write_document(path("plain"), 0);
  write_document(path("protected"), 3);
  Bytes plain = read_all(path("plain"));
  Bytes scrambled = read_all(path("protected"));
  ASSERT_EQ(plain.size(), scrambled.size());
  // Makes sure the document crosses the writer's buffer more than once; a shorter one would not
  // test scrambling across flushes.
  ASSERT_GT(plain.size(), 2u * DOCSAVE_BUFFER_SIZE);
  // The head up to the protection byte is never scrambled; the rest
  // unscrambles by the rule, counting from the byte after it.
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 16, scrambled.begin()));
  EXPECT_NE(plain, scrambled);
  doc_scramble_mode = 1;
  doc_scramble_count = 0;
  // Scrambling the same bytes again from the same count undoes it, so the writer's own routine
  // serves as the check.
  doc_scramble(scrambled.data() + 17, static_cast<uint32_t>(scrambled.size() - 17));
  // The protection byte itself differs, 3 against 0, and is evened out before the whole files are
  // compared.
  scrambled[16] = 0;
  EXPECT_EQ(scrambled, plain);

  read_document(path("plain"));
  read_document(path("protected"));
}

TEST_F(DocioStream, AVersion2HeadEndsAtItsProtectionByte) {
  write_document(path("v2"), 5, NATIVE_V2);
  Bytes bytes = read_all(path("v2"));
  EXPECT_EQ(bytes[12], 5);
  read_document(path("v2"));
  EXPECT_EQ(docio_read_back(1), 0);  // nothing is being read now
}

TEST_F(DocioStream, ASmallReadBufferGivesTheSameBytes) {
  write_document(path("protected"), 1);
  // The file is protected so that the unscrambling count, too, must carry over the fallback
  // buffer's refills.
  read_document(path("protected"), true);
}

TEST_F(DocioStream, ANestedReadPutsTheOuterStateBack) {
  write_document(path("a"), 2);
  StreamRecord s{};
  ASSERT_TRUE(open_stream(&s, path("a"), false));
  DocReadState outer;
  docio_read_begin(&s, &outer, nullptr);
  uint8_t head[17];
  ASSERT_EQ(docio_read_bytes(head, 17), 1);
  docio_set_protection(head[16]);
  RecordHeader header;
  ASSERT_EQ(docio_read_record_header(&header), 1);
  // The outer read pauses between a header and its body. A wrong position or a wrong scramble
  // count after the nested read would then spoil the text read below.
  const RecIoState before = rec_io;
  const uint32_t count = doc_scramble_count;

  read_document(path("a"));  // a whole document read in between

  EXPECT_EQ(rec_io.in_pos, before.in_pos);
  EXPECT_EQ(rec_io.in_filled, before.in_filled);
  EXPECT_EQ(doc_scramble_count, count);
  LenString *text = nullptr;
  ASSERT_EQ(rec_read_struct(&text, &one_text, 1, NATIVE_V10), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(text + 1), text[0]), record_text(0));
  mem_free_and_null(&text);
  docio_read_end(&outer);
  stream_dispose(&s);
}

// Reads `bytes` as a file and gives the header read's result.
struct HeaderRow {
  const char *name;
  Bytes bytes;
  int result;
  // Compared only when `result` is 1; failing rows leave it empty.
  RecordHeader expect;
};

TEST_F(DocioStream, RecordHeaders) {
  // Numbers are stored low byte first. In the word, 0x4000 announces an index and 0x8000 a 32-bit
  // length: bytes 12, 0xc0 give 0xc00c, which is type 12 with both, then 1, 0, 1, 0 give length
  // 65537 and 3, 0 give index 3. The first row succeeds although no body follows, as the header
  // read does not look for one.
  const HeaderRow rows[] = {
      {"16-bit length", {12, 0, 5, 0}, 1, {12, 12, 5, 0}},
      {"index", {6, 0x40, 2, 0, 9, 0}, 1, {0x4006, 6, 2, 9}},
      {"32-bit length and index", {12, 0xc0, 1, 0, 1, 0, 3, 0}, 1, {0xc00c, 12, 65537, 3}},
      {"the end record", {0xff, 0x0f, 0, 0}, 1, {4095, 4095, 0, 0}},
      {"nothing left", {}, 0, {}},
      {"one byte", {12}, 0, {}},
      {"ends inside the length", {12, 0, 5}, 0, {}},
      {"ends inside a 32-bit length", {12, 0x80, 1, 0, 0}, 0, {}},
      {"ends before the index", {6, 0x40, 2, 0}, 0, {}},
  };
  for (const HeaderRow &row : rows) {
    SCOPED_TRACE(row.name);
    write_all(path("h"), row.bytes);
    StreamRecord s{};
    ASSERT_TRUE(open_stream(&s, path("h"), false));
    DocReadState saved;
    docio_read_begin(&s, &saved, nullptr);
    RecordHeader header;
    EXPECT_EQ(docio_read_record_header(&header), row.result);
    if (row.result) {
      EXPECT_EQ(header.word, row.expect.word);
      EXPECT_EQ(header.type, row.expect.type);
      EXPECT_EQ(header.length, row.expect.length);
      EXPECT_EQ(header.index, row.expect.index);
    }
    // What was read is consumed: nothing is left either way.
    EXPECT_EQ(docio_read_record_header(&header), 0);
    docio_read_end(&saved);
    stream_dispose(&s);
  }
}

TEST_F(DocioStream, ReadsAndSkipsPastTheEndFail) {
  Bytes bytes(5000);
  std::iota(bytes.begin(), bytes.end(), 0);
  write_all(path("b"), bytes);
  StreamRecord s{};
  ASSERT_TRUE(open_stream(&s, path("b"), false));
  DocReadState saved;
  docio_read_begin(&s, &saved, nullptr);
  ASSERT_EQ(docio_skip_bytes(4000), 1);
  uint8_t out[2000] = {};
  EXPECT_EQ(docio_read_bytes(out, 1001), 0);  // only 1000 are left
  EXPECT_EQ(out[0], 0);                       // and none was copied
  // Succeeds because the refused read consumed nothing, unlike a header that breaks off part way.
  ASSERT_EQ(docio_read_bytes(out, 1000), 1);
  // The byte values wrap at 256, so offset 4000 holds 160.
  EXPECT_EQ(out[0], static_cast<uint8_t>(4000));
  EXPECT_EQ(docio_skip_bytes(1), 0);
  docio_read_end(&saved);
  stream_dispose(&s);
}

TEST_F(DocioStream, AnInterruptStopsTheReadWithError1272) {
  write_all(path("i"), Bytes(100, 1));
  StreamRecord s{};
  ASSERT_TRUE(open_stream(&s, path("i"), false));
  DocReadState saved;
  docio_read_begin(&s, &saved, nullptr);
  // There are bytes enough for the read, so only the flag can make it fail. The flag is global and
  // TearDown does not clear it, so it must go back to 0 here or later reads would stop too.
  interrupt_flag = 1;
  uint8_t out[10];
  EXPECT_EQ(docio_read_bytes(out, 10), 0);
  interrupt_flag = 0;
  EXPECT_EQ(pending_error.pending_code, ERR_INTERRUPTED);
  EXPECT_EQ(stream_status, IO_ERROR);
  docio_read_end(&saved);
  stream_dispose(&s);
}

TEST_F(DocioStream, AWriteFailureIsReported) {
  StreamRecord s{};
  // On Linux this device opens normally but refuses every write for lack of space. It is first
  // opened for reading to bind the path, then reopened for update without being created.
  ASSERT_TRUE(open_stream(&s, "/dev/full", false));
  s.mode = STREAM_MODE_UPDATE;
  stream_close(&s);
  ASSERT_EQ(stream_open_path(&s, 0), IO_OK);
  docsave_begin(&s);
  Bytes chunk(1000, 7);
  int ok = 1;
  // Writes are buffered, so the failure may show only at a later call; up to 200,000 bytes are
  // offered, and the loop stops at the first refusal.
  for (int i = 0; i < 200 && ok; i++) ok = docsave_write_bytes(chunk.data(), 1000);
  EXPECT_EQ(ok, 0);
  EXPECT_NE(pending_error.pending_code, 0);
  docsave_end(1);
  stream_close(&s);
  stream_dispose(&s);
}

TEST(NativeContainer, Signatures) {
  EXPECT_STREQ(native_signature(NATIVE_V2), "VRLAVLSS0110");
  EXPECT_STREQ(native_signature(NATIVE_V3), "VRLAVLSS0200");
  EXPECT_STREQ(native_signature(NATIVE_V10), "VRLAVLSS0300");
  EXPECT_EQ(native_signature(NATIVE_V1), nullptr);  // only read
  EXPECT_EQ(native_signature(4), nullptr);
}

// The order is not simply numeric: 14 may follow 15 but 13 may not, and 0 may follow 34 but not
// 254. A type may repeat, as 12 does, and 0 may not follow the end type 4095.
TEST(NativeContainer, OrderOfRecordTypes) {
  struct {
    uint16_t previous, type;
    bool in_order;
  } rows[] = {
      {0, 34, true},   {34, 0, true},   {12, 12, true},  {15, 14, true},   {15, 13, false},
      {14, 13, false}, {31, 2, true},   {33, 12, true},  {33, 0, true},    {16, 9, false},
      {35, 254, true}, {254, 0, false}, {0, 4095, true}, {4095, 0, false},
  };
  for (const auto &row : rows) {
    EXPECT_EQ(native_type_in_order(row.previous, row.type), row.in_order)
        << row.previous << " then " << row.type;
  }
}

}  // namespace
