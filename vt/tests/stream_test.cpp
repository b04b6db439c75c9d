// The archive stream over the shared document buffers: hand-overs and
// refills at their limits, long strings in pieces, and input that ends or
// lies.
#include "vt/base/stream.h"

#include <string>

#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

constexpr int kThreshold = 1000;

TEST_F(VtTest, WritingAtTheLimitNeedsNoHandOver) {
  // The second number is how full the buffer already counts as being. The check comes before the
  // write, so at exactly 1000 the byte still goes in, although it takes the buffer past the limit.
  uint8_t *cursor = medium.begin_write(kThreshold, kThreshold);
  VtStream atLimit(cursor);
  atLimit.WriteChar(1);
  EXPECT_EQ(medium.handovers, 0);
  // One byte more and the next write has to hand the buffer over first.
  VtStream pastLimit(medium.begin_write(kThreshold, kThreshold + 1));
  pastLimit.WriteChar(1);
  EXPECT_EQ(medium.handovers, 1);
  EXPECT_TRUE(pastLimit.IsGood());
}

TEST_F(VtTest, ReadingRefillsBelow384Bytes) {
  Bytes bytes(2000, 7);
  VtStream full(medium.begin_read(bytes, 1024, 384));
  uint8_t c = 0;
  full.ReadChar(&c);
  EXPECT_EQ(medium.refills, 0);
  // One byte short of the 384-byte look-ahead, even a read of a single byte refills first.
  VtStream short_(medium.begin_read(bytes, 1024, 383));
  short_.ReadChar(&c);
  EXPECT_EQ(medium.refills, 1);
  EXPECT_EQ(c, 7);
  // At the end of input nothing is refilled, whatever remains.
  VtStream atEnd(medium.begin_read(Bytes(10, 3), 1024, 10));
  // Starting a new read also sets the refill count back, so the 0 below is for this stream alone.
  atEnd.ReadChar(&c);
  EXPECT_EQ(medium.refills, 0);
}

// A string written across hand-overs and read across refills.
std::string round_trip(vt_test::Medium &medium, const std::string &text, int *status) {
  // Starting five bytes below the limit makes even a short text cross it early in the string.
  uint8_t *cursor = medium.begin_write(kThreshold, kThreshold - 5);
  VtStream out(cursor);
  out.WriteString(text.c_str());
  *status = out.GetStatus();
  // The same starting fill is passed back so that those bytes are left out of the result.
  const Bytes bytes = medium.end_write(out.GetCursor(), kThreshold - 5);
  // The three extra bytes are a two-byte length and the string's zero byte, which the length
  // counts too.
  EXPECT_EQ(bytes.size(), text.size() + 3);
  VtStream in(medium.begin_read(bytes, 1024, 100));
  char *read = nullptr;
  in.ReadString(&read);
  // A failed read turns into a readable mismatch instead of building a string from null.
  std::string back = read != nullptr ? read : "<null>";
  // The string read belongs to the caller, who has to free it.
  mem_free_and_null(&read);
  return back;
}

TEST_F(VtTest, LongStringsGoInPieces) {
  int status = -1;
  // With the three extra bytes, 381 and 382 take 384 and 385 bytes in the stream, either side of
  // the look-ahead. 32766 is the longest text whose length, 32767 with the zero byte, fits a
  // signed 16-bit number.
  for (size_t length : {381u, 382u, 1000u, 32766u}) {
    std::string text(length, 'x');
    // A repeating alphabet shows a piece that was lost or put in the wrong place, which a run of
    // one letter would hide.
    for (size_t i = 0; i < length; i++) text[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(round_trip(medium, text, &status), text) << length;
    EXPECT_EQ(status, 0);
  }
  VtStream out(medium.begin_write(kThreshold));
  out.WriteString(std::string(32767, 'y').c_str());
  EXPECT_EQ(out.GetStatus(), VT_OUT_OF_RANGE);
  // The length is refused before anything is written, so no half string is left in the output.
  EXPECT_EQ(medium.end_write(out.GetCursor()).size(), 0u);
}

TEST_F(VtTest, ReadsThatCannotBeStopWith1105) {
  struct Case {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"length 0", Bytes{0, 0}},
      {"negative length", Bytes{0xff, 0xff, 0}},
      {"length past the input", Bytes{10, 0, 0, 'a'}},
      {"long length past the input", Bytes{0xe8, 0x03, 0, 'a'}},
      {"cut count", Bytes{3}},
  };
  for (const Case &c : cases) {
    VtStream in(medium.begin_read(c.bytes, 1024));
    // A marker that is never followed: it tells a pointer left alone from one set to null. Both
    // are accepted, but a pointer to a string is not.
    char *text = reinterpret_cast<char *>(1);
    in.ReadString(&text);
    EXPECT_EQ(in.GetStatus(), VT_STREAM_BAD) << c.name;
    EXPECT_FALSE(in.IsGood());
    if (text != reinterpret_cast<char *>(1)) {
      EXPECT_EQ(text, nullptr) << c.name;
    }
  }
  // A cut number leaves its destination as it was, and so do later reads.
  VtStream cut(medium.begin_read(Bytes{1, 2, 3}, 1024));
  // A long needs four bytes and the input has three.
  int32_t value = 42;
  cut.ReadLong(&value);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(cut.GetStatus(), VT_STREAM_BAD);
  int16_t small = 9;
  // Three bytes would be enough for a short, but once the stream is bad no later read delivers
  // anything.
  cut.ReadShort(&small);
  EXPECT_EQ(small, 9);
}

TEST_F(VtTest, AStringWithoutMemoryIsSkipped) {
  // The length 4 covers the zero byte and three letters, so a skipped string leaves the cursor on
  // 0x2a.
  const Bytes bytes{4, 0, 0, 'c', 'b', 'a', 0x2a};
  VtStream in(medium.begin_read(bytes, 1024));
  char *text = nullptr;
  mem_fault_arm(1, false);
  in.ReadString(&text);
  mem_fault_disarm();
  EXPECT_EQ(text, nullptr);
  // Running out of memory is not an error of the input, so the stream stays usable and only the
  // null pointer tells of it.
  EXPECT_TRUE(in.IsGood());
  uint8_t after = 0;
  in.ReadChar(&after);
  EXPECT_EQ(after, 0x2a);
}

TEST_F(VtTest, AFailedHandOverMarksTheStream) {
  VtStream out(medium.begin_write(kThreshold, kThreshold + 1));
  // The buffer starts past its limit, so the write below must hand over first and meets the
  // failure there.
  medium.fail_writes = true;
  out.WriteLong(5);
  EXPECT_EQ(out.GetStatus(), VT_STREAM_BAD);
}

TEST_F(VtTest, PrimitivesKeepTheirWidths) {
  VtStream out(medium.begin_write(kThreshold));
  // An unsigned int is stored in two bytes, so 0x12345 comes back as 0x2345.
  out.WriteChar(0x81).WriteUInt(0x12345).WriteShort(-2).WriteUShort(65535).WriteLong(-3);
  out.WriteULong(0xfffffffe).WriteFloat(0.1f).WriteDouble(2.5).WriteLongDouble(1.0L / 3);
  const Bytes bytes = medium.end_write(out.GetCursor());
  // Float and long double are both stored as eight-byte doubles. The float survives exactly, while
  // the long double comes back with double precision.
  EXPECT_EQ(bytes.size(), 1u + 2 + 2 + 2 + 4 + 4 + 8 + 8 + 8);
  VtStream in(medium.begin_read(bytes, 1024));
  uint8_t c;
  unsigned u;
  int16_t s;
  uint16_t us;
  int32_t l;
  uint32_t ul;
  float f;
  double d;
  long double ld;
  // The 39 bytes hold values only, with no type marks, so the reads must follow the order of the
  // writes.
  in.ReadChar(&c).ReadUInt(&u).ReadShort(&s).ReadUShort(&us).ReadLong(&l).ReadULong(&ul);
  in.ReadFloat(&f).ReadDouble(&d).ReadLongDouble(&ld);
  EXPECT_TRUE(in.IsGood());
  EXPECT_EQ(c, 0x81);
  EXPECT_EQ(u, 0x2345u);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(us, 65535);
  EXPECT_EQ(l, -3);
  EXPECT_EQ(ul, 0xfffffffeu);
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(ld, static_cast<long double>(1.0 / 3));
}

// A string longer than the look-ahead moves the window as it is copied:
// the reads after it see the window as it now is, up to the input's end.
TEST_F(VtTest, ReadsAfterALongStringKeepToTheMovedWindow) {
  const std::string text(1000, 'q');
  uint8_t *cursor = medium.begin_write(kThreshold);
  VtStream out(cursor);
  out.WriteChar(9).WriteString(text.c_str()).WriteLong(11).WriteLong(-12);
  const Bytes bytes = medium.end_write(out.GetCursor());
  // The bytes come to 1 + 1003 + 4 + 4 = 1012. A preload of 400 or 1000 ends inside the string,
  // and the last one holds everything from the start.
  for (size_t preload : {size_t{400}, size_t{1000}, bytes.size()}) {
    VtStream in(medium.begin_read(bytes, 1024, preload));
    uint8_t c = 0;
    char *read = nullptr;
    int32_t first = 0;
    int32_t second = 0;
    in.ReadChar(&c).ReadString(&read).ReadLong(&first).ReadLong(&second);
    EXPECT_EQ(c, 9) << preload;
    EXPECT_EQ(read != nullptr ? std::string(read) : "<null>", text) << preload;
    mem_free_and_null(&read);
    EXPECT_EQ(first, 11) << preload;
    EXPECT_EQ(second, -12) << preload;
    EXPECT_TRUE(in.IsGood()) << preload;
    // Nothing is left after the second long. A stream still using the old window's end would read
    // on here instead of failing.
    int32_t past = 42;
    in.ReadLong(&past);
    EXPECT_EQ(past, 42) << preload;
    EXPECT_EQ(in.GetStatus(), VT_STREAM_BAD) << preload;
  }
}

}  // namespace
