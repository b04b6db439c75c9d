// Fonts: the default face from the host's messages, comparisons, the host
// font record and the stored form.
#include "vt/graphics/font.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "vt/tests/inline_store.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::Bytes;

// Checks how fonts share, compare, convert and store their attributes. A font refers to a shared
// name string, and comparison goes by that string object rather than by its text. A placeholder
// name stands for the host's default face and is resolved through the host's messages, which is
// why the fixture loads them before each test and drops them afterwards. Host records carry names
// as counted strings, so the helpers turn those into ordinary strings for the checks.
class FontTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // This has to succeed before a test asks a font for its default name, because that name is the
    // text of a message in this file.
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
  }
  void TearDown() override {
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    VtTest::TearDown();
  }

  static std::string default_face() {
    const LenString *message = msg_lookup(MSG_HELP_FONT0);
    // The first byte holds the length and the text follows without a terminator, so the length
    // must be passed along.
    return std::string(reinterpret_cast<const char *>(message + 1), message[0]);
  }
  static std::string text_of(const LenString *counted) {
    return std::string(reinterpret_cast<const char *>(counted + 1), counted[0]);
  }
};

TEST_F(FontTest, DefaultFontsShareTheHostsFace) {
  ASSERT_EQ(default_face(), "Helvetica");
  VtFont first;
  VtFont second;
  EXPECT_EQ(first.GetFlags(), VtFont::kAutomatic);
  EXPECT_FLOAT_EQ(first.GetSize(), 12.0f);
  EXPECT_EQ(first.IsManual(), 0);
  VtString *name = first.GetName();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetText(), default_face());
  // The pointers are compared, not the texts: all default fonts hold one string, and that is what
  // makes them the same.
  EXPECT_EQ(second.GetName(), name);
  EXPECT_EQ(VtFont::DefaultFont.GetName(), name);
  EXPECT_EQ(first.IsSame(&second), 1);
  // IsSame tells identity from equality: -1 for the very same object, 1 for another font with
  // equal attributes and 0 for a difference.
  EXPECT_EQ(first.IsSame(&first), -1);
  EXPECT_TRUE(first.IsEqual(&second));
  EXPECT_EQ(first.Compare(&second), 0);
  // A placeholder named afresh takes the one shared string.
  VtFont named("UndefinedDefaultName", 12.0f, 0, VtFont::kAutomatic, VtColor::Black);
  // The order matters here. The placeholder is resolved when GetName is called, so the fonts do
  // not compare as the same before that call and do after it.
  EXPECT_NE(named.IsSame(&first), 1);
  EXPECT_EQ(named.GetName(), name);
  EXPECT_EQ(named.IsSame(&first), 1);
}

TEST_F(FontTest, EqualTextsInTwoStringsDiffer) {
  VtFont a("Times", 10.0f, 1, 0, VtColor::Red);
  VtFont b("Times", 10.0f, 1, 0, VtColor::Red);
  // Every attribute matches and both names read "Times", but they are two string objects. Sharing
  // the string below is enough to make the fonts the same.
  EXPECT_EQ(a.IsSame(&b), 0);
  EXPECT_TRUE(a.Differs(&b));
  EXPECT_FALSE(a.IsEqual(&b));
  b.SetName(a.GetName());
  EXPECT_EQ(a.IsSame(&b), 1);
  // The colour's fourth value takes no part in the comparison.
  b.SetColor(VtColor(255, 0, 0, 99));
  EXPECT_EQ(a.IsSame(&b), 1);
  b.SetSize(10.5f);
  EXPECT_EQ(a.IsSame(&b), 0);
}

TEST_F(FontTest, CompareIsAnOrder) {
  // The first two entries differ in nothing but their name string objects, so Compare must order
  // them as well instead of returning 0.
  VtFont fonts[] = {
      VtFont("Times", 10.0f, 1, 0, VtColor::Red), VtFont("Times", 10.0f, 1, 0, VtColor::Red),
      VtFont("Times", 11.0f, 1, 0, VtColor::Red), VtFont("Times", 10.0f, 2, 0, VtColor::Red),
      VtFont("Times", 10.0f, 1, 4, VtColor::Red), VtFont("Times", 10.0f, 1, 0, VtColor::Blue),
      VtFont("Arial", 10.0f, 1, 0, VtColor::Red),
  };
  for (const VtFont &a : fonts) {
    for (const VtFont &b : fonts) {
      EXPECT_EQ(a.Compare(&b), -b.Compare(&a));
      // The test is for nonzero because a font compared with itself gives -1, not 1.
      EXPECT_EQ(a.Compare(&b) == 0, a.IsSame(&b) != 0);
    }
  }
  VtString other_class;
  EXPECT_NE(fonts[0].Compare(&other_class), 0);
  EXPECT_FALSE(fonts[0].IsEqual(&other_class));
}

TEST_F(FontTest, CopiesShareTheName) {
  VtFont source("Courier", 9.0f, 3, 0x1FF, VtColor(1, 2, 3, 4));
  VtFont copy(source);
  EXPECT_EQ(copy.IsSame(&source), 1);
  // The copy drops the colour's flag, 4 in the source, yet still counts as the same font because
  // the flag is not compared.
  EXPECT_EQ(copy.GetColor().GetFlag(), 0);
  VtFont target;
  EXPECT_EQ(target.CopyFrom(&source), 0);
  EXPECT_EQ(target.GetName(), source.GetName());
  VtString not_a_font;
  EXPECT_EQ(target.CopyFrom(&not_a_font), VT_INCOMPATIBLE);
  // Takes the source's other attributes, such as style 3, but the default font's name instead of
  // "Courier".
  target.CopyWithDefaultName(source);
  EXPECT_EQ(target.GetName(), VtFont::DefaultFont.GetName());
  EXPECT_EQ(target.GetStyle(), 3);
  VtObject *clone = source.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsEqual(&source));
  clone->Release();
  target.ResetName();
  // A font whose name was reset has none at all; GetName gives null and does not fall back to the
  // default face.
  EXPECT_TRUE(target.HasNoName());
  EXPECT_EQ(target.GetName(), nullptr);
}

TEST_F(FontTest, AutomaticFlag) {
  VtFont font;
  // The argument means manual, the opposite of the stored bit: 1 clears kAutomatic and 0 sets it.
  font.SetStyleFlag(1);
  EXPECT_EQ(font.IsManual(), 1);
  EXPECT_EQ(font.GetFlags(), 0);
  font.SetStyleFlag(0);
  EXPECT_EQ(font.IsManual(), 0);
  EXPECT_EQ(font.GetFlags(), VtFont::kAutomatic);
}

TEST_F(FontTest, ToTheHostRecord) {
  VtFont font("Courier", 10.7f, 0x1F2, 0x4AB, VtColor(1, 2, 3));
  HostFont record;
  // Filling the record with a known byte shows which fields the conversion leaves alone;
  // colour_kind is one of them.
  std::memset(&record, 0xEE, sizeof record);
  ASSERT_EQ(font.ToHostFont(&record), 0);
  EXPECT_EQ(record.size, 10);
  EXPECT_EQ(record.colour[0], 1);
  EXPECT_EQ(record.colour[2], 3);
  EXPECT_EQ(record.colour_kind, 0xEE);
  // Flags and style are one byte wide in the record, so only the low byte survives: 0x4AB becomes
  // 0xAB and 0x1F2 becomes 0xF2.
  EXPECT_EQ(record.flags, 0xAB);
  EXPECT_EQ(record.style, 0xF2);
  ASSERT_NE(record.name, nullptr);
  EXPECT_EQ(text_of(record.name), "Courier");
  // The conversion allocates the name and the caller owns it, so it is freed before the record is
  // used again.
  mem_free_and_null(&record.name);
  // A placeholder goes out as the host's face; sizes truncate toward
  // zero and stay in the record's range.
  const float sizes[] = {-10.7f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN()};
  // Values beyond 16 bits stop at the nearest limit, and a size that is not a number becomes 0.
  const int16_t host_sizes[] = {-10, INT16_MAX, INT16_MIN, 0};
  for (int i = 0; i < 4; i++) {
    VtFont placeholder;
    placeholder.SetSize(sizes[i]);
    ASSERT_EQ(placeholder.ToHostFont(&record), 0);
    EXPECT_EQ(record.size, host_sizes[i]);
    EXPECT_EQ(text_of(record.name), default_face());
    mem_free_and_null(&record.name);
  }
  // A font without a name fills nothing.
  font.ResetName();
  std::memset(&record, 0xEE, sizeof record);
  EXPECT_EQ(font.ToHostFont(&record), VT_NO_MEMORY);
  // The fill bytes are still there, so the name pointer is not valid either and must not be freed
  // after this failure.
  EXPECT_EQ(record.size, static_cast<int16_t>(0xEEEE));
  // A name past 254 characters is cut.
  VtFont wide(std::string(300, 'x').c_str(), 8.0f, 0, 0, VtColor::Black);
  ASSERT_EQ(wide.ToHostFont(&record), 0);
  EXPECT_EQ(record.name[0], 254);
  mem_free_and_null(&record.name);
}

TEST_F(FontTest, FromTheHostRecordKeepsTheFlags) {
  VtFont font("Courier", 9.0f, 0, 0x4C1, VtColor(0, 0, 0, 8));
  LenString face[16];
  c_to_pstr("Symbol", face);
  // The record's flags, 0x22, are there to be ignored: the font must still have 0x4C1 afterwards.
  // The colour's flag of 8 survives too, while style, size and the colour's components are
  // replaced.
  const HostFont record = {{7, 8, 9}, 1, -14, 0x22, 0x83, face};
  ASSERT_EQ(font.FromHostFont(&record), 0);
  EXPECT_EQ(std::string(font.GetName()->GetText()), "Symbol");
  EXPECT_FLOAT_EQ(font.GetSize(), -14.0f);
  EXPECT_EQ(font.GetStyle(), 0x83);
  EXPECT_EQ(font.GetFlags(), 0x4C1);
  EXPECT_EQ(font.GetColor().GetRed(), 7);
  EXPECT_EQ(font.GetColor().GetFlag(), 8);
  // A record without a name gives an empty one.
  const HostFont unnamed = {{0, 0, 0}, 0, 10, 0, 0, nullptr};
  ASSERT_EQ(font.FromHostFont(&unnamed), 0);
  ASSERT_NE(font.GetName(), nullptr);
  EXPECT_TRUE(font.GetName()->IsEmpty());
}

TEST_F(FontTest, StoredAndReadBack) {
  VtFont font("Times", 14.5f, 2, 0x400, VtColor(10, 20, 30, 40));
  const Bytes bytes = store(&font);
  int status = -1;
  VtObject *read = load(bytes, &VtFont::classInfo, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(read, nullptr);
  auto *back = static_cast<VtFont *>(read);
  EXPECT_EQ(std::string(back->GetName()->GetText()), "Times");
  EXPECT_FLOAT_EQ(back->GetSize(), 14.5f);
  EXPECT_EQ(back->GetStyle(), 2);
  // The archive keeps flags at more than a byte, so 0x400 comes back whole, where a host record
  // would lose it.
  EXPECT_EQ(back->GetFlags(), 0x400);
  EXPECT_EQ(back->GetColor().GetFlag(), 40);
  read->Release();

  // A placeholder is stored as the host's face.
  VtFont placeholder("UndefinedDefaultName", 12.0f, 0, 0, VtColor::Black);
  read = load(store(&placeholder), &VtFont::classInfo, &status);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(static_cast<VtFont *>(read)->GetName()->GetText()), default_face());
  read->Release();
}

TEST_F(FontTest, ExtractionOperators) {
  VtFont font("Times", 14.5f, 2, 0, VtColor::Red);
  const Bytes bytes = store(&font);
  VtRef<VtFont> held;
  // The reference starts with a default font of size 12, so 14.5 afterwards can only have come
  // from the archive.
  held.Adopt(vt_new<VtFont>());
  EXPECT_EQ(vt_test::load_inline(medium, bytes, [&](VtArchive &a) { a >> held; }), 0);
  ASSERT_NE(held.Get(), nullptr);
  EXPECT_FLOAT_EQ(held->GetSize(), 14.5f);
  // Into an existing font, which outlives the archive that holds it while
  // reading.
  VtFont target;
  EXPECT_EQ(vt_test::load_inline(medium, bytes, [&](VtArchive &a) { a >> target; }), 0);
  EXPECT_EQ(std::string(target.GetName()->GetText()), "Times");
  EXPECT_EQ(target.GetStyle(), 2);
}

TEST_F(FontTest, AnEmptyStoredNameReadsAsTheDefault) {
  // The first pass stores a font without a name, the second one with an empty string. Both must
  // read back holding the default font's own string object.
  for (int named = 0; named < 2; named++) {
    VtFont font("Times", 14.0f, 0, 0, VtColor::Black);
    font.ResetName();
    if (named != 0) {
      VtString *empty = vt_new<VtString>();
      ASSERT_NE(empty, nullptr);
      font.SetName(empty);
      empty->Release();
    }
    int status = -1;
    VtObject *read = load(store(&font), &VtFont::classInfo, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<VtFont *>(read)->GetName(), VtFont::DefaultFont.GetName()) << named;
    read->Release();
  }
}

TEST_F(FontTest, ANewerStoredColourFailsTheRead) {
  VtFont font("Times", 14.0f, 0, 0, VtColor::Black);
  Bytes bytes = store(&font);
  // The size (14.0 as a double), style and flags (16-bit ints), then the colour's
  // version short.
  const Bytes size = {0, 0, 0, 0, 0, 0, 0x2C, 0x40};
  auto at = std::search(bytes.begin(), bytes.end(), size.begin(), size.end());
  ASSERT_NE(at, bytes.end());
  // Skips the 8-byte size and two 2-byte values to reach the low byte of the colour's version. The
  // check for 1 guards against having matched the wrong bytes.
  at += 8 + 2 + 2;
  ASSERT_EQ(*at, 1);
  *at = 2;
  int status = -1;
  VtObject *read = load(bytes, &VtFont::classInfo, &status);
  EXPECT_EQ(status, VT_NEWER_SCHEMA);
  // A colour that cannot be read fails the whole font; no partly filled object is handed out.
  EXPECT_EQ(read, nullptr);
}

TEST_F(FontTest, AllocationFailuresReportNoMemory) {
  VtFont font("Palatino", 11.0f, 0, 0, VtColor::Black);
  const Bytes bytes = store(&font);
  // Each round fails a later allocation, so every allocation in the three operations gets its
  // turn. The loop ends at the first round in which no failure occurred.
  for (long n = 1; n < 1000; n++) {
    mem_fault_arm(n, false);
    int status = -1;
    VtObject *read = load(bytes, &VtFont::classInfo, &status);
    // Zeroed so that the name freed below is null, not garbage, when the conversion fails without
    // setting it.
    HostFont record{};
    const int to_host = font.ToHostFont(&record);
    LenString face[8];
    const HostFont named = {{0, 0, 0}, 0, 10, 0, 0, c_to_pstr("Ab", face)};
    VtFont target("Times", 9.0f, 0, 0, VtColor::Black);
    VtString *before = target.GetName();
    const int from_host = target.FromHostFont(&named);
    // Disarmed before the checks, whose own allocations must not be hit.
    const long failed = mem_fault_disarm();
    if (read != nullptr) read->Release();
    mem_free_and_null(&record.name);
    if (failed == 0) break;
    EXPECT_TRUE(status == 0 || status == VT_NO_MEMORY) << n;
    EXPECT_TRUE(to_host == 0 || to_host == VT_NO_MEMORY) << n;
    if (from_host != 0) {
      EXPECT_EQ(from_host, VT_NO_MEMORY);
      // A failed conversion from the host record must leave the old name in place, as the same
      // string object.
      EXPECT_EQ(target.GetName(), before);
    }
  }
  // The forced failures may leave an error pending, which must not reach the next test.
  pending_error = PendingError{};
}

}  // namespace
