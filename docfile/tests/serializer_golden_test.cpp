// Hand-derived bytes of the codes whose encoding differs by version, and
// of the record header: each row writes one field, compares the bytes and
// reads them back.
#include <gtest/gtest.h>

#include <functional>

#include "docfile/tests/serializer_fixture.h"
#include "foundation/memory.h"

namespace {

using serial_test::Bytes;
using serial_test::call_for;
using serial_test::MemoryMedium;
using serial_test::P;

// A field of any fixed code: room for the largest slot, aligned.
struct Field {
  // Zero-filled, so a row needs to set just the parts it cares about; the code 14 row sets w[1]
  // alone and counts on w[0] being 0. The 8-byte alignment lets as() view the same bytes as a
  // double or a pointer.
  alignas(8) uint8_t bytes[96] = {};
  template <typename T>
  T &as() {
    return *reinterpret_cast<T *>(bytes);
  }
};

// Releases what rec_read_fixed allocated for a text or a font name. The test calls it on the field
// it read into, not on the one a row filled: those pointers are null or belong to static P
// objects.
void frees(Field *field, uint8_t code) {
  if (code == REC_TEXT) mem_free_and_null(&field->as<LenString *>());
  if (code == REC_FONT) mem_free_and_null(&field->as<FontSpec>().name);
}

// Rows of this code write a record header: rec_write_struct of type 7
// with the row's count and length.
constexpr uint8_t HEADER = 0;
// Carried inside a Field like any other value, so header rows can share the table and the fill
// function with the field rows.
struct HeaderCase {
  int16_t count;
  uint32_t length;
};

// One line of the table. An empty fill leaves the field zeroed and skips the comparison of written
// bytes; an empty check leaves just the test that reading uses up the whole input.
struct GoldenRow {
  const char *name;
  uint8_t code;
  uint16_t version;
  std::function<void(Field &)> fill;
  Bytes bytes;
  // What reading the bytes gives (checked on a zeroed field).
  std::function<void(Field &)> check;
};

RecRect rect(int32_t a, int32_t b, int32_t c, int32_t d) { return RecRect{a, b, c, d}; }

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const std::vector<GoldenRow> &golden_rows() {
  static const std::vector<GoldenRow> rows = {
      {"code 8, v2, 40,000 clamps to 32,767; the eighth raw byte reads as 0x81",
       REC_RAW8_INT16,
       2,
       [](Field &f) {
         // 40,000 is above the 16-bit maximum, so 0x7fff goes out as ff 7f. The last raw byte is
         // written as 8, but a version 2 reader puts 0x81 in its place, which is why the bytes and
         // the check disagree on it.
         f.as<RecRaw8Value>() = {{1, 2, 3, 4, 5, 6, 7, 8}, 40000};
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 0xff, 0x7f},
       [](Field &f) {
         EXPECT_EQ(f.as<RecRaw8Value>().value, 32767);
         EXPECT_EQ(f.as<RecRaw8Value>().raw[7], 0x81);
       }},
      {"code 8, v2, -40,000 clamps to -32,768",
       REC_RAW8_INT16,
       2,
       [](Field &f) {
         f.as<RecRaw8Value>() = {{}, -40000};
       },
       {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80},
       [](Field &f) { EXPECT_EQ(f.as<RecRaw8Value>().value, -32768); }},
      {"code 8, v10 keeps the raw bytes",
       REC_RAW8_INT16,
       10,
       [](Field &f) {
         // The value takes 16 bits in version 10 too: -5 is 0xfffb, stored low byte first as fb
         // ff.
         f.as<RecRaw8Value>() = {{1, 2, 3, 4, 5, 6, 7, 8}, -5};
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 0xfb, 0xff},
       [](Field &f) {
         EXPECT_EQ(f.as<RecRaw8Value>().value, -5);
         EXPECT_EQ(f.as<RecRaw8Value>().raw[7], 8);
       }},
      {"code 12, v10, the point (5, 7) writes 7 then 5",
       REC_POINT,
       10,
       [](Field &f) {
         f.as<RecPoint>() = {5, 7};
       },
       {7, 0, 0, 0, 5, 0, 0, 0},
       [](Field &f) {
         EXPECT_EQ(f.as<RecPoint>().a, 5);
         EXPECT_EQ(f.as<RecPoint>().b, 7);
       }},
      {"code 12, v2, 16 bits each, clamped",
       REC_POINT,
       2,
       [](Field &f) {
         // b still goes first: -40,000 clamps to 0x8000 and gives 00 80, then 40,000 clamps to
         // 0x7fff and gives ff 7f.
         f.as<RecPoint>() = {40000, -40000};
       },
       {0x00, 0x80, 0xff, 0x7f},
       [](Field &f) {
         EXPECT_EQ(f.as<RecPoint>().a, 32767);
         EXPECT_EQ(f.as<RecPoint>().b, -32768);
       }},
      {"code 13, v2, b a d c clamped",
       REC_RECT,
       2,
       [](Field &f) { f.as<RecRect>() = rect(40000, -40000, 1, -2); },
       {0x00, 0x80, 0xff, 0x7f, 0xfe, 0xff, 0x01, 0x00},
       [](Field &f) {
         EXPECT_EQ(f.as<RecRect>().a, 32767);
         EXPECT_EQ(f.as<RecRect>().b, -32768);
         EXPECT_EQ(f.as<RecRect>().c, 1);
         EXPECT_EQ(f.as<RecRect>().d, -2);
       }},
      {"code 13, v3, b a d c in 32 bits",
       REC_RECT,
       3,
       [](Field &f) { f.as<RecRect>() = rect(1, 2, 3, -40000); },
       {2, 0, 0, 0, 1, 0, 0, 0, 0xc0, 0x63, 0xff, 0xff, 3, 0, 0, 0},
       [](Field &f) { EXPECT_EQ(f.as<RecRect>().d, -40000); }},
      {"code 37, v2, a b c d clamped",
       REC_RECT_OLD,
       2,
       [](Field &f) { f.as<RecRect>() = rect(40000, -40000, 1, 2); },
       {0xff, 0x7f, 0x00, 0x80, 1, 0, 2, 0},
       [](Field &f) {
         EXPECT_EQ(f.as<RecRect>().a, 32767);
         EXPECT_EQ(f.as<RecRect>().d, 2);
       }},
      {"code 37, v10, b a d c in 32 bits",
       REC_RECT_OLD,
       10,
       [](Field &f) { f.as<RecRect>() = rect(1, 2, 3, 4); },
       {2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0},
       [](Field &f) { EXPECT_EQ(f.as<RecRect>().c, 3); }},
      {"code 33, v2, -40,000 is -32,768",
       REC_INT32_16,
       2,
       [](Field &f) { f.as<int32_t>() = -40000; },
       {0x00, 0x80},
       [](Field &f) { EXPECT_EQ(f.as<int32_t>(), -32768); }},
      {"code 33, v2, 40,000 is 32,767",
       REC_INT32_16,
       2,
       [](Field &f) { f.as<int32_t>() = 40000; },
       {0xff, 0x7f},
       [](Field &f) { EXPECT_EQ(f.as<int32_t>(), 32767); }},
      {"code 33, v10, 32 bits",
       REC_INT32_16,
       10,
       [](Field &f) { f.as<int32_t>() = -40000; },
       {0xc0, 0x63, 0xff, 0xff},
       [](Field &f) { EXPECT_EQ(f.as<int32_t>(), -40000); }},
      {"code 24, -5 as 0 and 70,000 as 32,767",
       REC_RAW4_PAIR,
       10,
       [](Field &f) {
         // Both numbers are limited to 0 to 32,767 on writing, so the negative one becomes 0
         // rather than wrapping to 0xfffb.
         f.as<RecRaw4Pair>() = {{'a', 'b', 'c', 'd'}, -5, 70000};
       },
       {'a', 'b', 'c', 'd', 0, 0, 0xff, 0x7f},
       [](Field &f) {
         EXPECT_EQ(f.as<RecRaw4Pair>().first, 0);
         EXPECT_EQ(f.as<RecRaw4Pair>().second, 32767);
       }},
      {"code 24 zero-extends on reading",
       REC_RAW4_PAIR,
       2,
       nullptr,
       {0, 0, 0, 0, 0xff, 0xff, 0x34, 0x12},
       [](Field &f) {
         // The writer stops at 32,767, so no value could produce ff ff here. The row therefore has
         // no fill and feeds its bytes to the reader alone, which must give 65,535 and not -1.
         EXPECT_EQ(f.as<RecRaw4Pair>().first, 65535);
         EXPECT_EQ(f.as<RecRaw4Pair>().second, 0x1234);
       }},
      {"code 14, v2, w1 w0",
       REC_POINT16,
       2,
       [](Field &f) { f.as<int16_t[2]>()[1] = 2; },
       {2, 0, 0, 0},
       [](Field &f) { EXPECT_EQ(f.as<int16_t[2]>()[1], 2); }},
      {"code 15, v2, (1, 2, 3, 4) writes 3 1 4 2",
       REC_RECT16,
       2,
       [](Field &f) {
         // Distinct values 1 to 4 make the order visible: version 2 stores w[2], w[0], w[3], w[1],
         // and the reader must undo exactly that.
         int16_t *w = f.as<int16_t[4]>();
         for (int i = 0; i < 4; i++) w[i] = static_cast<int16_t>(i + 1);
       },
       {3, 0, 1, 0, 4, 0, 2, 0},
       [](Field &f) {
         for (int i = 0; i < 4; i++) EXPECT_EQ(f.as<int16_t[4]>()[i], i + 1);
       }},
      {"code 15, v3, (1, 2, 3, 4) as it stands",
       REC_RECT16,
       3,
       [](Field &f) {
         int16_t *w = f.as<int16_t[4]>();
         for (int i = 0; i < 4; i++) w[i] = static_cast<int16_t>(i + 1);
       },
       {1, 0, 2, 0, 3, 0, 4, 0},
       [](Field &f) { EXPECT_EQ(f.as<int16_t[4]>()[3], 4); }},
      {"code 36, v2, as it stands",
       REC_RECT16_PLAIN,
       2,
       [](Field &f) { f.as<int16_t[4]>()[0] = 9; },
       {9, 0, 0, 0, 0, 0, 0, 0},
       [](Field &f) { EXPECT_EQ(f.as<int16_t[4]>()[0], 9); }},
      {"code 10, v2, size 300 writes 1 and 255; reads 255",
       REC_FONT,
       2,
       [](Field &f) {
         // Static because the field keeps just the pointer, and the write happens after this
         // function has returned.
         static P name("Ab");
         // Size 300 does not fit the single byte of version 2 and is capped at 255. The flag is 0
         // here but 1 after reading. The name follows as its length, 2, and its letters.
         f.as<FontSpec>() = {{1, 2, 3, 0}, 300, 5, name};
       },
       {1, 2, 3, 1, 255, 5, 2, 'A', 'b'},
       [](Field &f) {
         const FontSpec &font = f.as<FontSpec>();
         EXPECT_EQ(font.size, 255);
         EXPECT_EQ(font.color.flag, 1);
         EXPECT_EQ(font.style, 5);
         EXPECT_EQ(serial_test::pstr_text(font.name), "Ab");
       }},
      {"code 10, v10, 16-bit size; an empty name is a block of its own",
       REC_FONT,
       10,
       [](Field &f) {
         // 300 is 0x012c and now fits as 2c 01. The style still has one byte, so 0x0105 is stored
         // as 5, and the null name becomes a length of 0.
         f.as<FontSpec>() = {{1, 2, 3, 0}, 300, 0x0105, nullptr};
       },
       {1, 2, 3, 0x2c, 0x01, 5, 0},
       [](Field &f) {
         const FontSpec &font = f.as<FontSpec>();
         EXPECT_EQ(font.size, 300);
         // Unlike a code 22 text, an empty font name reads back as an allocated block. A failing
         // assertion leaves this function alone, so the test still goes on to free the field.
         ASSERT_NE(font.name, nullptr);
         EXPECT_EQ(font.name[0], 0);
       }},
      {"code 22, a null pointer writes 0 and reads null",
       REC_TEXT,
       10,
       [](Field &f) { f.as<LenString *>() = nullptr; },
       {0},
       [](Field &f) { EXPECT_EQ(f.as<LenString *>(), nullptr); }},
      {"code 22, an empty text writes 0 and reads null",
       REC_TEXT,
       10,
       [](Field &f) {
         static P empty("");
         // A pointer to an empty text and a null pointer give the same single 0, so reading cannot
         // tell them apart and returns null for both.
         f.as<LenString *>() = empty;
       },
       {0},
       [](Field &f) { EXPECT_EQ(f.as<LenString *>(), nullptr); }},
      {"code 22, a text",
       REC_TEXT,
       10,
       [](Field &f) {
         static P text("xyz");
         f.as<LenString *>() = text;
       },
       {3, 'x', 'y', 'z'},
       [](Field &f) { EXPECT_EQ(serial_test::pstr_text(f.as<LenString *>()), "xyz"); }},
      {"code 43, v2, the low byte",
       REC_UINT16_8,
       2,
       [](Field &f) { f.as<uint16_t>() = 0x1234; },
       {0x34},
       [](Field &f) { EXPECT_EQ(f.as<uint16_t>(), 0x34); }},
      {"code 43, v3, 16 bits",
       REC_UINT16_8,
       3,
       [](Field &f) { f.as<uint16_t>() = 0xfedc; },
       {0xdc, 0xfe},
       [](Field &f) { EXPECT_EQ(f.as<uint16_t>(), 0xfedc); }},
      {"code 42, v2, nothing; reads 1.0, 255, no entries",
       REC_REAL_LIST,
       2,
       [](Field &f) {
         // These values are lost on purpose: version 2 stores nothing for this code, so the 1.0
         // and 255 checked below have to be set by the reader itself.
         f.as<LightList>() = {2.5, 7, 0, nullptr};
       },
       {},
       [](Field &f) {
         const LightList &list = f.as<LightList>();
         EXPECT_EQ(list.ambient, 1.0);
         EXPECT_EQ(list.edge_flag, 255);
         EXPECT_EQ(list.light_count, 0);
         EXPECT_EQ(list.lights, nullptr);
       }},
      {"code 42, v3, no entries",
       REC_REAL_LIST,
       3,
       [](Field &f) {
         // 2.0 is the double 0x4000000000000000, hence seven zero bytes and 0x40. The edge flag
         // and the number of lights follow in 16 bits each.
         f.as<LightList>() = {2.0, 7, 0, nullptr};
       },
       {0, 0, 0, 0, 0, 0, 0, 0x40, 7, 0, 0, 0},
       [](Field &f) {
         EXPECT_EQ(f.as<LightList>().ambient, 2.0);
         EXPECT_EQ(f.as<LightList>().edge_flag, 7);
       }},
      {"code 38 stores two zero bytes and reads as all zero",
       REC_OBSOLETE8,
       10,
       [](Field &f) { std::memset(f.bytes, 0x55, 8); },
       {0, 0},
       [](Field &f) {
         for (int i = 0; i < 8; i++) EXPECT_EQ(f.bytes[i], 0);
       }},
      {"code 41, the second, the first, the third",
       REC_THREE_INT32,
       2,
       [](Field &f) {
         // The first two values change places in the stream and the third stays: 1, 2, 3 is stored
         // as 2, 1, 3.
         int32_t *v = f.as<int32_t[3]>();
         v[0] = 1;
         v[1] = 2;
         v[2] = 3;
       },
       {2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0},
       [](Field &f) { EXPECT_EQ(f.as<int32_t[3]>()[0], 1); }},
      {"code 34 stores nothing and zeroes on reading",
       REC_ZERO,
       10,
       nullptr,
       {},
       [](Field &f) { EXPECT_EQ(f.bytes[0], 0); }},
      {"code 1 stores nothing", REC_SKIP, 10, nullptr, {}, nullptr},
      {"code 49 stores the value after the unstored one",
       REC_SKIP4_INT32,
       10,
       [](Field &f) { f.as<int32_t>() = 0x01020304; },
       {4, 3, 2, 1},
       [](Field &f) { EXPECT_EQ(f.as<int32_t>(), 0x01020304); }},
      // Record headers of type 7 (written before the pair 1, 2).
      {"header, count 0: only a header, length 0",
       HEADER,
       10,
       [](Field &f) {
         // With a count of 0 the header is written even though the length is 0. Compare the last
         // row, where a count of 1 and a length of 0 give the pair with no header.
         f.as<HeaderCase>() = {0, 0};
       },
       {7, 0, 0, 0},
       nullptr},
      {"header, 65,535 fits 16 bits",
       HEADER,
       10,
       [](Field &f) {
         f.as<HeaderCase>() = {0, 65535};
       },
       {7, 0, 0xff, 0xff},
       nullptr},
      {"header, 65,536 takes 32 bits and bit 15",
       HEADER,
       10,
       [](Field &f) {
         // One more than 16 bits can hold: the type word becomes 7 | 0x8000, stored as 07 80, and
         // the length takes four bytes, 00 00 01 00.
         f.as<HeaderCase>() = {0, 65536};
       },
       {7, 0x80, 0, 0, 1, 0},
       nullptr},
      {"header with a structure",
       HEADER,
       10,
       [](Field &f) {
         // The length is stored as passed: 12, although the pair that follows takes four bytes.
         f.as<HeaderCase>() = {1, 12};
       },
       {7, 0, 12, 0, 1, 0, 2, 0},
       nullptr},
      {"no length, no header",
       HEADER,
       10,
       [](Field &f) {
         f.as<HeaderCase>() = {1, 0};
       },
       {1, 0, 2, 0},
       nullptr},
  };
  return rows;
}

TEST(SerializerGolden, CodesByVersion) {
  // One slot at offset 0 holding two 16-bit values; the binding's last number is the stride, 4
  // bytes from one structure to the next.
  static const RecSlot slots[] = {RecSlot{0, sizeof(int16_t), 2}};
  static const RecBinding pair16 = {"pair16", slots, 1, 2 * sizeof(int16_t)};
  const int16_t pair[2] = {1, 2};
  for (const GoldenRow &row : golden_rows()) {
    SCOPED_TRACE(row.name);
    // A new medium for each row, created before the first write: the serializer calls are not
    // handed a medium, yet their bytes are collected here.
    MemoryMedium medium;
    Field field;
    // Calling an empty std::function throws, so rows without a fill have to be passed over.
    if (row.fill) row.fill(field);
    if (row.code == HEADER) {
      const HeaderCase &header = field.as<HeaderCase>();
      ASSERT_EQ(rec_write_struct(7, pair, &pair16, header.count, header.length, row.version), 1);
      EXPECT_EQ(medium.written(), row.bytes);
      // Header rows end here, since HEADER is a marker of this table and must not reach
      // rec_write_fixed as a code.
      continue;
    }
    RecCall call = call_for(row.version, 1);
    // One slot spanning the whole field, used for both writing and reading, so it has to outlive
    // both calls.
    RecSlot slot{0, sizeof field.bytes, 1};
    call.slot = &slot;
    ASSERT_EQ(rec_write_fixed(&call, row.code, field.bytes), 1);
    // Writing a single field needs this explicit commit before the output is compared; the header
    // rows, which go through rec_write_struct, do without it.
    ASSERT_EQ(rec_commit(&call), 1);
    if (row.fill) {
      EXPECT_EQ(medium.written(), row.bytes);
    }

    // Reading from a window that holds exactly these bytes.
    medium.set_input(row.bytes);
    Field back;
    // A nonzero first byte shows whether the reader really stores something. Code 34 must turn it
    // into 0, and a code 22 pointer must be set to null instead of being left as it was.
    back.bytes[0] = 0x77;
    RecCall reading = call_for(row.version, 0);
    reading.slot = &slot;
    ASSERT_EQ(rec_read_fixed(&reading, row.code, back.bytes), 1);
    // Catches a reader that takes fewer bytes than the row holds, which the check of the values
    // alone could miss.
    EXPECT_EQ(medium.unread_input(), 0u);
    if (row.check) row.check(back);
    // After the check, which still looks at the texts.
    frees(&back, row.code);
  }
}

// An index adds bit 14 to the type word and two bytes after the length. 70,000 is 0x11170 and also
// needs bit 15, so type 12 becomes 0xc00c with the length 70 11 01 00. Length 2 fits 16 bits, so
// type 6 becomes 0x4006.
TEST(SerializerGolden, HeaderWithAnIndex) {
  MemoryMedium medium;
  ASSERT_EQ(rec_write_header(12, 70000, 1, 3), 1);
  ASSERT_EQ(rec_write_header(6, 2, 1, 9), 1);
  EXPECT_EQ(medium.written(), (Bytes{12, 0xc0, 0x70, 0x11, 0x01, 0, 3, 0, 6, 0x40, 2, 0, 9, 0}));
}

}  // namespace
