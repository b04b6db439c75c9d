// The serializer at the edges of its buffers: records that end inside a
// field, fields that pass the margin, counts that cannot be right,
// flushes, failing callbacks and the help files' two-sided templates.
#include <gtest/gtest.h>

#include <cstddef>

#include "docfile/tests/serializer_fixture.h"
#include "docfile/tests/serializer_layout.h"
#include "foundation/memory.h"
#include "foundation/tests/mem_sweep.h"

namespace {

using serial_test::Bytes;
using serial_test::call_for;
using serial_test::free_field;
using serial_test::Layout;
using serial_test::MemoryMedium;
using serial_test::P;

// Writes one structure of `layout` (zeroed but for `fill`) and gives its
// bytes.
// (empty when the template holds a variant code that cannot be written yet).
Bytes bytes_of(const Layout &layout, std::vector<uint64_t> &block, uint16_t version) {
  MemoryMedium medium;
  if (!rec_write_struct(0, block.data(), &layout.binding, 1, 0, version)) return {};
  return medium.written();
}

void free_all(const Layout &layout, std::vector<uint64_t> &block) {
  auto *base = reinterpret_cast<uint8_t *>(block.data());
  for (size_t k = 0; k < layout.slots.size(); k++) {
    free_field(layout.codes[k], base + layout.slots[k].offset);
  }
}

// Every cut of a record fails, reading from a window of exactly the bytes
// there are (the sanitizer sees any read beyond it).
TEST(SerializerEdges, ARecordThatEndsInsideAFieldFails) {
  struct Row {
    const char *key;
    uint16_t version;
  } rows[] = {{"print-printer", 10}, {"print-printer", 2}, {"text-run", 10},
              {"page-setup", 3},     {"help-header", 10},  {"chart-block-4", 3}};
  for (const Row &row : rows) {
    Layout layout(row.key);
    std::vector<uint64_t> block(layout.binding.stride / 8 + 1);
    auto *base = reinterpret_cast<uint8_t *>(block.data());
    // Texts and names with characters, so the cuts fall inside them too.
    P text("a text of some length");
    for (size_t k = 0; k < layout.slots.size(); k++) {
      uint8_t *field = base + layout.slots[k].offset;
      if (layout.codes[k] == REC_TEXT) *reinterpret_cast<LenString **>(field) = text;
      if (layout.codes[k] == REC_FONT) reinterpret_cast<FontSpec *>(field)->name = text;
    }
    const Bytes whole = bytes_of(layout, block, row.version);
    for (size_t cut = 0; cut < whole.size(); cut++) {
      SCOPED_TRACE(std::string(row.key) + " cut at " + std::to_string(cut));
      MemoryMedium medium(1664, std::max<uint32_t>(1, static_cast<uint32_t>(cut)));
      medium.set_input(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(cut)));
      std::vector<uint64_t> back(block.size());
      EXPECT_EQ(rec_read_struct(back.data(), &layout.binding, 1, row.version), 0);
      free_all(layout, back);
    }
  }
}

// Code 42's count: negative, or more entries than the input holds, fails
// before anything is allocated.
TEST(SerializerEdges, ARealListCountIsCheckedBeforeItSizesAnAllocation) {
  Layout layout("chart-block-4");
  struct Row {
    const char *name;
    int16_t count;
  } rows[] = {{"negative", -1}, {"beyond the input", 32767}, {"one more than there is", 2}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    Bytes bytes(8, 0);
    bytes.insert(bytes.end(), {1, 0, static_cast<uint8_t>(row.count),
                               static_cast<uint8_t>(static_cast<uint16_t>(row.count) >> 8)});
    bytes.insert(bytes.end(), 32, 0);  // one entry
    MemoryMedium medium(1664, 4096);
    medium.set_input(bytes);
    std::vector<uint64_t> back(layout.binding.stride / 8 + 1);
    EXPECT_EQ(rec_read_struct(back.data(), &layout.binding, 1, 3), 0);
    const auto *list = reinterpret_cast<const LightList *>(
        reinterpret_cast<uint8_t *>(back.data()) + layout.slots[0].offset);
    EXPECT_EQ(list->lights, nullptr);
  }
}

// A code-51 entry with two 255-character texts and 12 bytes of numbers
// (524 bytes, past the 384-byte margin): written just below the
// threshold, and read with the window ending inside it.
TEST(SerializerEdges, AnEntryWithTwoLongTextsPassesTheMarginsOfBothBuffers) {
  static const RecSlot slots[] = {RecSlot{0, sizeof(RecEntry), 1}};
  static const RecBinding sheet_name = {"sheet-name", slots, 1, sizeof(RecEntry)};
  const std::string first(255, 'x'), second(255, 'y');
  P a(first), b(second);
  const RecEntry entry = {a, b, 7, -8, 9, -10, 0};
  const Bytes filler(1200, 0xee);
  MemoryMedium medium(1664, 1024);
  RecCall call = call_for(10, 1);
  rec_put_bytes(&call, filler.data(), static_cast<uint32_t>(filler.size()));
  ASSERT_EQ(rec_commit(&call), 1);
  ASSERT_EQ(rec_write_struct(0, &entry, &sheet_name, 1, 0, 10), 1);
  EXPECT_GE(medium.flushes(), 1);
  Bytes bytes = medium.written();
  ASSERT_EQ(bytes.size(), filler.size() + 2 * 256 + 12);

  // Reading: the window holds 400 bytes of the entry when it starts.
  medium.set_input(Bytes(bytes.begin() + 1200 - 624, bytes.end()));
  RecCall reading = call_for(10, 0);
  uint8_t skip[624];
  ASSERT_EQ(rec_get_bytes(&reading, skip, sizeof skip), 1);
  const int refills = medium.refills();
  RecEntry back{};
  ASSERT_EQ(rec_read_struct(&back, &sheet_name, 1, 10), 1);
  EXPECT_GT(medium.refills(), refills);  // inside the entry
  EXPECT_EQ(medium.unread_input(), 0u);
  EXPECT_EQ(serial_test::pstr_text(back.name), first);
  EXPECT_EQ(serial_test::pstr_text(back.text2), second);
  EXPECT_EQ(back.value1, 7);
  EXPECT_EQ(back.value2, -8);
  EXPECT_EQ(back.word1, 9);
  EXPECT_EQ(back.word2, -10);
  mem_free_and_null(&back.name);
  mem_free_and_null(&back.text2);
}

// A structure array far larger than the buffer is flushed in blocks and
// gives the bytes a large buffer gives.
TEST(SerializerEdges, FlushesKeepTheBytes) {
  std::vector<int16_t> pairs(2 * 3000);
  for (size_t i = 0; i < pairs.size(); i++) pairs[i] = static_cast<int16_t>(i * 7);
  static const RecSlot slots[] = {RecSlot{0, sizeof(int16_t), 2}};
  static const RecBinding pair16 = {"pair16", slots, 1, 2 * sizeof(int16_t)};
  Bytes small, large;
  int flushes = 0;
  {
    MemoryMedium medium(1664);
    ASSERT_EQ(rec_write_struct(3, pairs.data(), &pair16, 3000, 12000, 10), 1);
    small = medium.written();
    flushes = medium.flushes();
  }
  {
    MemoryMedium medium(32000);
    ASSERT_EQ(rec_write_struct(3, pairs.data(), &pair16, 3000, 12000, 10), 1);
    large = medium.written();
  }
  EXPECT_GE(flushes, 8);
  EXPECT_EQ(small, large);
  ASSERT_EQ(small.size(), 4u + 12000u);
}

TEST(SerializerEdges, AFailingWriteCallbackFailsTheCall) {
  MemoryMedium medium;
  medium.fail_writes();
  const int16_t pair[2] = {1, 2};
  static const RecSlot slots[] = {RecSlot{0, sizeof(int16_t), 2}};
  static const RecBinding pair16 = {"pair16", slots, 1, 2 * sizeof(int16_t)};
  EXPECT_EQ(rec_write_struct(3, pair, &pair16, 1, 4, 10), 0);
  EXPECT_EQ(rec_write_header(3, 4, 0, 0), 0);
  RecStyle style{};
  EXPECT_EQ(rec_write_struct(0, &style, &rec_style_binding, 1, 0, 10), 0);
}

TEST(SerializerEdges, TheBuildingBlocksBindingsAgreeWithTheirTemplates) {
  for (const RecBinding *b :
       {&rec_style_binding, &rec_framed_style_binding, &rec_two_points_binding,
        &rec_header_block_binding, &rec_header_block_old_binding, &rec_literal_font_binding,
        &rec_four_reals_binding}) {
    EXPECT_EQ(rec_binding_check(b), 1) << b->key;
  }
}

TEST(SerializerEdges, AnUnknownTemplateKeyFails) {
  static const RecSlot slots[] = {RecSlot{0, 2, 1}};
  static const RecBinding unknown = {"no-such-template", slots, 1, 2};
  MemoryMedium medium;
  int16_t value = 0;
  EXPECT_EQ(rec_binding_check(&unknown), 0);
  EXPECT_EQ(rec_write_struct(0, &value, &unknown, 1, 0, 10), 0);
  EXPECT_EQ(rec_read_struct(&value, &unknown, 1, 10), 0);
}

TEST(SerializerEdges, ABindingThatDisagreesWithItsTemplateIsFound) {
  struct Pair {
    int16_t a;
    int32_t b;
  };
  const RecSlot wrong_size[] = {REC_FIELD(Pair, a), REC_FIELD(Pair, b)};
  const RecSlot too_few[] = {REC_FIELD(Pair, a)};
  const RecSlot too_many[] = {REC_FIELD(Pair, a), REC_FIELD(Pair, a), REC_FIELD(Pair, a)};
  const RecBinding rows[] = {{"pair16", wrong_size, 2, sizeof(Pair)},
                             {"pair16", too_few, 1, sizeof(Pair)},
                             {"pair16", too_many, 3, sizeof(Pair)},
                             {"pair16", too_few, 1, 1}};
  for (const RecBinding &binding : rows) EXPECT_EQ(rec_binding_check(&binding), 0);
}

// The help compiler writes with one structure and the help reader reads
// into another: the same bytes.
TEST(SerializerEdges, AHelpTopicWrittenByTheCompilerIsReadByTheReader) {
  struct TopicWrite {  // the compiler's topic: a word of its own before each offset
    int32_t own[4];
    int32_t offsets[4];
    int32_t size;
    int16_t kind, flags;
    uint8_t spare[4];
    int32_t link;
    uint8_t more[8];
    uint8_t marks[4];
  };
  struct TopicRead {
    int32_t offsets[4];
    int32_t size;
    int16_t kind, flags;
    int32_t link;
    uint8_t marks[4];
  };
  const RecSlot write_slots[] = {REC_ARRAY(TopicWrite, offsets), REC_FIELD(TopicWrite, size),
                                 REC_FIELD(TopicWrite, kind),    REC_FIELD(TopicWrite, flags),
                                 REC_FIELD(TopicWrite, link),    REC_BYTES(TopicWrite, marks)};
  const RecSlot read_slots[] = {REC_ARRAY(TopicRead, offsets), REC_FIELD(TopicRead, size),
                                REC_FIELD(TopicRead, kind),    REC_FIELD(TopicRead, flags),
                                REC_FIELD(TopicRead, link),    REC_BYTES(TopicRead, marks)};
  const RecBinding write = {"help-topic-write", write_slots, 6, sizeof(TopicWrite)};
  const RecBinding read = {"help-topic-read", read_slots, 6, sizeof(TopicRead)};
  ASSERT_EQ(rec_binding_check(&write), 1);
  ASSERT_EQ(rec_binding_check(&read), 1);
  const TopicWrite topic = {{-1, -1, -1, -1}, {10, 20, 30, 40}, 50, 6, 7, {}, 80, {}, {1, 2, 3, 4}};
  MemoryMedium medium;
  ASSERT_EQ(rec_write_struct(0, &topic, &write, 1, 0, 10), 1);
  medium.set_input(medium.written());
  TopicRead back{};
  ASSERT_EQ(rec_read_struct(&back, &read, 1, 10), 1);
  EXPECT_EQ(back.offsets[3], 40);
  EXPECT_EQ(back.size, 50);
  EXPECT_EQ(back.kind, 6);
  EXPECT_EQ(back.flags, 7);
  EXPECT_EQ(back.link, 80);
  EXPECT_EQ(back.marks[3], 4);
  EXPECT_EQ(medium.unread_input(), 0u);
}

// The building blocks' own bindings, as the core nests them.
TEST(SerializerEdges, NestedBlocksRoundTrip) {
  RecHeaderBlock block{};
  block.rect = {40000, 2, 3, 4};
  for (int i = 0; i < 8; i++) block.words[i] = static_cast<int16_t>(i + 1);
  block.named_item = 77;
  MemoryMedium medium;
  ASSERT_EQ(rec_write_struct(0, &block, &rec_header_block_old_binding, 1, 0, 2), 1);
  EXPECT_EQ(medium.written().size(), 8u + 8u + 16u);
  medium.set_input(medium.written());
  RecHeaderBlock back{};
  back.named_item = 5;
  ASSERT_EQ(rec_read_struct(&back, &rec_header_block_old_binding, 1, 2), 1);
  EXPECT_EQ(back.rect.a, 32767);
  EXPECT_EQ(back.words[7], 8);
  EXPECT_EQ(back.named_item, 0);  // zeroed: old blocks have no key
}

// Failing each allocation of a read in turn fails it with error 21 and
// leaves only what the structure owns (freed here; the leak sanitizer
// watches the rest).
TEST(SerializerEdges, AnAllocationFailureWhileReadingIsError21) {
  for (const char *key : {"text-run", "page-setup", "chart-block-4", "literal-list"}) {
    SCOPED_TRACE(key);
    Layout layout(key);
    std::vector<uint64_t> block(layout.binding.stride / 8 + 1);
    auto *base = reinterpret_cast<uint8_t *>(block.data());
    P text("a name");
    LightEntry entries[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    for (size_t k = 0; k < layout.slots.size(); k++) {
      uint8_t *field = base + layout.slots[k].offset;
      if (layout.codes[k] == REC_TEXT) *reinterpret_cast<LenString **>(field) = text;
      if (layout.codes[k] == REC_FONT) reinterpret_cast<FontSpec *>(field)->name = text;
      if (layout.codes[k] == REC_REAL_LIST)
        *reinterpret_cast<LightList *>(field) = {1, 2, 2, entries};
    }
    const uint16_t version = 3;
    const Bytes bytes = bytes_of(layout, block, version);
    if (bytes.empty()) continue;  // holds a variant code
    MemoryMedium medium;
    std::vector<uint64_t> back(block.size());
    long runs = mem_sweep(
        false,
        [&] {
          free_all(layout, back);
          medium.set_input(bytes);
        },
        [&] { return rec_read_struct(back.data(), &layout.binding, 1, version); },
        expect_out_of_memory);
    EXPECT_GT(runs, 0);
    free_all(layout, back);
  }
}

}  // namespace
