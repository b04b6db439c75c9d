// Strings, byte strings and number values.
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "vt/base/bytes.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;
using vt_test::VtTest;

// The size goes both ways: on entry the room, terminator included, and on return the length of the
// text without it. It must therefore be set again before each call.
TEST_F(VtTest, StringTextIntoABuffer) {
  VtString abc;
  abc.SetText("abc");
  VtString empty;
  char buffer[8];
  int size = 1;
  // A room of 1 holds only the terminator: "abc" is cut to nothing, while the empty text below
  // fits and isn't reported as cut.
  EXPECT_EQ(abc.GetText(buffer, &size), VT_TEXT_CUT);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(buffer[0], '\0');
  size = 1;
  EXPECT_EQ(empty.GetText(buffer, &size), 0);
  size = 0;
  // With no room even for the terminator nothing can be written, so this is an error and not a
  // cut.
  EXPECT_EQ(abc.GetText(buffer, &size), VT_OUT_OF_RANGE);
  size = 8;
  EXPECT_EQ(abc.GetText(buffer, &size), 0);
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(VtTest, StringBuffers) {
  const char borrowed[] = "lent";
  VtString text(borrowed);
  // -1 marks text that is only borrowed from the caller. No part can be taken from it until the
  // string has a buffer of its own.
  EXPECT_EQ(text.GetCapacity(), -1);
  EXPECT_EQ(text.Left(2), nullptr);
  // The first change copies the borrowed text into an own buffer, so the caller's array stays as
  // it was.
  EXPECT_EQ(text.AppendChar('!'), 0);
  EXPECT_STREQ(text.GetText(), "lent!");
  EXPECT_STREQ(borrowed, "lent");
  VtString *left = text.Left(2);
  ASSERT_NE(left, nullptr);
  EXPECT_STREQ(left->GetText(), "le");
  left->Release();
  // A start past the end gives an empty string, not null. Like the result of Left, it belongs to
  // the caller, who must release it.
  VtString *mid = text.Mid(9, 2);
  ASSERT_NE(mid, nullptr);
  EXPECT_TRUE(mid->IsEmpty());
  mid->Release();
  VtString shared;
  // A string that was never given text has nothing to take a part from, so this is null and not an
  // empty string.
  EXPECT_EQ(shared.Right(1), nullptr);
  EXPECT_EQ(shared.Truncate(0), VT_OUT_OF_RANGE);
}

TEST_F(VtTest, StringSearchAndCompare) {
  VtString text;
  text.SetText("abcabc");
  // The result counts from the start position: 'c' is at 2, and 2 - 1 = 1. In the next line it is
  // at 5, and 5 - 3 = 2. FindLastChar takes no start and gives the plain index.
  EXPECT_EQ(text.FindChar('c', 1), 1);
  EXPECT_EQ(text.FindAnyOf("xc", 3), 2);
  EXPECT_EQ(text.FindLastChar('a'), 3);
  VtString abc;
  abc.SetText("abc");
  EXPECT_EQ(abc.Equals("abcd"), 0);
  EXPECT_EQ(abc.Equals("abc"), 1);
  // Null compares like an empty text: smaller than "abc", equal to an empty string.
  EXPECT_EQ(abc.CompareText(nullptr), 1);
  VtString empty;
  EXPECT_EQ(empty.CompareText(nullptr), 0);
  // The count comes first and there is no terminator, so a comparison must stop after three
  // characters.
  const LenString counted[] = {3, 'a', 'b', 'c'};
  EXPECT_EQ(abc.EqualsCounted(counted), 1);
  EXPECT_EQ(abc.CompareCounted(counted), 0);
  VtInteger five(5);
  EXPECT_EQ(abc.CompareWithValue(&five), -1);  // 0.0 against 5
  VtInteger zero(0);
  // Text that isn't a number counts as 0.0 against a number, so "abc" equals zero.
  EXPECT_TRUE(abc.EqualsValue(&zero));
}

TEST_F(VtTest, StringEditing) {
  VtString text;
  text.SetText("held  ");
  text.TrimRight();
  EXPECT_STREQ(text.GetText(), "held");
  EXPECT_EQ(text.InsertChar('x', 0), 0);
  // The text is now "xheld", five long. An insert needs an existing character to go before, so
  // position 5 is refused; adding at the end is left to AppendChar.
  EXPECT_EQ(text.InsertChar('x', 5), VT_OUT_OF_RANGE);
  // A count that runs past the end is cut to what is there.
  text.Delete(1, 100);
  EXPECT_STREQ(text.GetText(), "x");
  // The length is given, so the zero in the middle is kept as a character.
  text.SetTextN("a\0bc", 3);
  EXPECT_EQ(text.GetLength(), 3);
  EXPECT_EQ(text.GetAt(1), '\0');
  text.SetText("");
  // Setting an empty text leaves no buffer: a capacity of 0, unlike the -1 of borrowed text.
  EXPECT_EQ(text.GetCapacity(), 0);
}

TEST_F(VtTest, CountedCopiesAndNumbersAsText) {
  VtString text;
  text.SetText(std::string(300, 'q').c_str());
  LenString *counted = nullptr;
  ASSERT_EQ(text.ToCountedString(&counted), 0);
  // The 300 characters are cut to 254 and the call still reports success. The count sits at index
  // 0, so the last character is at 254.
  EXPECT_EQ(counted[0], 254);
  EXPECT_EQ(counted[254], 'q');
  // The copy was allocated for the caller, who has to free it.
  mem_free_and_null(&counted);
  // The whole fixed-point text of a large number.
  text.SetDouble(1e300);
  // 301 digits, the point and six decimals make 308. For 2.5 the text is "2.500000", eight long.
  EXPECT_EQ(text.GetLength(), 308);
  text.SetDouble(2.5);
  EXPECT_EQ(text.GetLength(), 8);
}

TEST_F(VtTest, StringsPackIntoBytes) {
  VtString a, b, c;
  a.SetText("first");
  b.SetText("");
  VtBytes bytes;
  // ToBytes appends, so both strings lie one after the other, and CopyBytesTo moves the offset
  // past each one it reads. "first" takes 10 bytes: four for the length, five letters and one
  // more.
  ASSERT_EQ(a.ToBytes(&bytes), 0);
  ASSERT_EQ(b.ToBytes(&bytes), 0);
  int offset = 0;
  EXPECT_EQ(c.CopyBytesTo(&bytes, &offset), 0);
  EXPECT_STREQ(c.GetText(), "first");
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(c.CopyBytesTo(&bytes, &offset), 0);
  EXPECT_TRUE(c.IsEmpty());
  // At the end of the bytes there is no length left to read.
  EXPECT_EQ(c.CopyBytesTo(&bytes, &offset), VT_OUT_OF_RANGE);
  // A packed length that runs past the bytes is refused.
  VtBytes lying;
  const int32_t n = 1000;
  // Only the length is there, with none of the 1000 characters it promises.
  lying.Append(&n, 4);
  offset = 0;
  EXPECT_EQ(c.CopyBytesTo(&lying, &offset), VT_OUT_OF_RANGE);
}

TEST_F(VtTest, StoredStringLengthMustMatchItsText) {
  VtString text;
  text.SetText("abc");
  Bytes bytes = store(&text);
  // The contents' length sits after the object index and class header.
  const size_t at = 4 + 4 + 2 + 9 + 2;
  // Makes sure that the offset really hits the length. If the stored form changed, the loop below
  // would damage some other byte and prove nothing.
  ASSERT_EQ(bytes[at], 3);
  int status = -1;
  VtObject *back = load(bytes, &VtString::classInfo, &status);
  ASSERT_NE(back, nullptr);
  back->Release();
  // The length has two bytes, the low one first. 2 is shorter than the stored text, 4 is longer,
  // and 0xff sets both bytes to give 0xffff.
  for (uint8_t lie : {2, 4, 0xff}) {
    Bytes bad = bytes;
    bad[at] = lie;
    bad[at + 1] = lie == 0xff ? 0xff : 0;
    EXPECT_EQ(load(bad, &VtString::classInfo, &status), nullptr) << int(lie);
    EXPECT_EQ(status, VT_STREAM_BAD) << int(lie);
  }
  VtString empty;
  const Bytes none = store(&empty);
  auto *read = static_cast<VtString *>(load(none, &VtString::classInfo, &status));
  ASSERT_NE(read, nullptr);
  // A stored empty string comes back as an empty object, not as null.
  EXPECT_TRUE(read->IsEmpty());
  read->Release();
}

TEST_F(VtTest, ByteStrings) {
  VtBytes bytes;
  // The leading zero shows that the length is counted and not found by a terminator.
  const uint8_t three[] = {0x00, 0x0a, 0xff};
  bytes.SetBytes(three, 3);
  VtString hex;
  EXPECT_EQ(bytes.GetString(&hex), 0);
  EXPECT_STREQ(hex.GetText(), "000aff");
  VtBytes a, b;
  a.SetBytes("\x01\x02", 2);
  b.SetBytes("\x01\x02\x03", 3);
  // Where one is the beginning of the other, the shorter is less. Below, the second byte differs,
  // 3 against 2, and decides before the length does.
  EXPECT_LT(a.CompareValue(&b), 0);
  a.SetBytes("\x01\x03", 2);
  EXPECT_GT(a.CompareValue(&b), 0);
  VtBytes one;
  one.AppendByte(7);
  EXPECT_EQ(one.InsertByte(9, 0), 0);
  EXPECT_EQ(one.GetByte(0), 9);
  // There are two bytes by now, and as with strings the position must be that of an existing byte.
  EXPECT_EQ(one.InsertByte(9, 2), VT_OUT_OF_RANGE);
  EXPECT_EQ(one.SetText("x"), VT_NOTHING_DONE);
  // Although the text isn't taken, the old bytes are gone.
  EXPECT_TRUE(one.IsEmpty());
  uint8_t out[4];
  EXPECT_EQ(bytes.CopyOut(1, out, 2), 0);
  // 1 + 3 = 4 runs past the three bytes. Unlike Mid, CopyOut doesn't shorten the request.
  EXPECT_EQ(bytes.CopyOut(1, out, 3), VT_OUT_OF_RANGE);
  VtBytes *mid = bytes.Mid(5, 2);
  ASSERT_NE(mid, nullptr);
  EXPECT_TRUE(mid->IsEmpty());
  mid->Release();
  VtBytes unowned;
  EXPECT_EQ(unowned.Left(2), nullptr);
  char text[4];
  int size = 4;
  EXPECT_EQ(bytes.GetText(text, &size), VT_WRONG_DIRECTION);
}

TEST_F(VtTest, StoredByteStringsReadZeroFilled) {
  VtBytes bytes;
  bytes.SetBytes("\x11\x22\x33", 3);
  const Bytes stored = store(&bytes);
  int status = -1;
  auto *back = static_cast<VtBytes *>(load(stored, &VtBytes::classInfo, &status));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetLength(), 3);
  // Only the length comes back from the stream, and the contents read as zero.
  EXPECT_EQ(back->GetByte(0) + back->GetByte(1) + back->GetByte(2), 0);
  back->Release();
  Bytes negative = stored;
  // 0xfe and 0xff, low byte first, are -2 as a signed 16-bit length.
  negative[4 + 4 + 2 + 8 + 2] = 0xfe;
  negative[4 + 4 + 2 + 8 + 2 + 1] = 0xff;
  EXPECT_EQ(load(negative, &VtBytes::classInfo, &status), nullptr);
  EXPECT_EQ(status, VT_STREAM_BAD);
}

// The room must not exceed the 64 bytes of the buffer. The string is built from the length that
// GetText reports, so cut text comes back at its true size.
std::string text_of(const VtValue &value, int room, int *status) {
  char buffer[64];
  int size = room;
  *status = value.GetText(buffer, &size);
  return std::string(buffer, static_cast<size_t>(size));
}

TEST_F(VtTest, NumbersAsText) {
  // A precision of -1 gives the short form, with an exponent for large values; 0 and above give
  // that many decimals.
  struct Case {
    double value;
    int precision;
    const char *text;
  } cases[] = {
      {3.14159, -1, "3.14159"}, {3.14159, 2, "3.14"}, {3.14159, 0, "3"}, {1e20, -1, "1e+20"}};
  int status = -1;
  for (const Case &c : cases) {
    VtDouble d(c.value);
    d.SetPrecision(c.precision);
    EXPECT_EQ(text_of(d, 64, &status), c.text);
    EXPECT_EQ(status, 0);
  }
  VtDouble big(1e20);
  big.SetPrecision(2);
  VtString text;
  // In full this is 21 digits, a point and two decimals, 24 characters. GetString stops at 23 and
  // says so, while GetText with enough room gives the whole text.
  EXPECT_EQ(big.GetString(&text), VT_TEXT_CUT);
  EXPECT_EQ(text.GetLength(), 23);
  EXPECT_EQ(text_of(big, 64, &status).size(), 24u);
  // The least integer has no positive counterpart, so a conversion that first turns the sign would
  // overflow.
  VtInteger least(INT32_MIN);
  EXPECT_EQ(text_of(least, 64, &status), "-2147483648");
}

TEST_F(VtTest, NumbersConvertAndOrder) {
  VtInteger i;
  i.SetDouble(-2.7);
  // The fraction is dropped towards zero; rounding down would give -3.
  EXPECT_EQ(i.GetValue(), -2);
  VtFloat f;
  f.SetDouble(0.1);
  double d = 0;
  f.GetDouble(&d);
  // The value was narrowed to float on the way in, so it comes back as the nearest float to 0.1
  // and not as the double.
  EXPECT_EQ(d, static_cast<double>(0.1f));
  VtInteger big(2147483647), minus(-1), five(5), three(3);
  EXPECT_EQ(big.CompareValue(&minus), -1);  // the difference wraps
  EXPECT_EQ(five.CompareValue(&three), 1);
  VtDouble x(2.0), y(2.0);
  y.SetPrecision(3);
  // The precision only concerns the text of a number and plays no part in equality.
  EXPECT_TRUE(x.IsEqual(&y));
  VtDouble half(0.5);
  EXPECT_EQ(three.CompareWith(&half), 1);
  EXPECT_TRUE(x.IsDouble() && x.IsNumber() && !f.IsDouble() && i.IsInteger());
  // A copy needs the same class of value; a float isn't converted.
  EXPECT_EQ(x.CopyFrom(&f), VT_INCOMPATIBLE);
}

TEST_F(VtTest, NumbersRoundTrip) {
  VtFloat f(0.1f);
  f.SetPrecision(4);
  int status = -1;
  auto *back = static_cast<VtFloat *>(load(store(&f), &VtFloat::classInfo, &status));
  ASSERT_NE(back, nullptr);
  // Compared exactly, since storing must keep the float bit for bit. The precision is stored with
  // it.
  EXPECT_EQ(back->GetValue(), 0.1f);
  EXPECT_EQ(back->GetPrecision(), 4);
  back->Release();
  // Outside the range of 16 bits, so a stored integer that lost its upper half would show.
  VtInteger i(-70000);
  auto *integer = static_cast<VtInteger *>(load(store(&i), &VtInteger::classInfo, &status));
  ASSERT_NE(integer, nullptr);
  EXPECT_EQ(integer->GetValue(), -70000);
  integer->Release();
}

}  // namespace
