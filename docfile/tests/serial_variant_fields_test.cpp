// The linked fields of the variant codes, code by code: print
// configurations, chart data references, named items, entries and
// embedded scripts; and every binding of the variant codes against its
// template.
#include <gtest/gtest.h>

#include "docfile/chart_record.h"
#include "docfile/tests/variant_fixture.h"
#include "foundation/errors.h"
#include "script/doctype.h"
#include "sheet/print_config.h"

namespace {

using namespace variant_test;
using serial_test::call_for;
using serial_test::P;

// Runs `write` on a fresh call of `version` and gives the committed bytes.
template <typename F>
Bytes written_by(MemoryMedium *m, int version, F write, int *ok) {
  // The medium is shared by a test's writes, so output left from an earlier call would otherwise
  // be returned in front of this one's bytes.
  m->clear_output();
  // A second argument of 1 opens the call for writing; read_from passes 0. The record is committed
  // only if `write` succeeded, and the bytes are returned either way, so callers must look at `ok`
  // before they rely on them.
  RecCall call = call_for(static_cast<uint16_t>(version), 1);
  *ok = write(&call) && rec_commit(&call);
  return m->written();
}

// Runs `read` on a fresh call over `bytes` and returns its own result, 1 or 0. The input stays set
// on the medium afterwards, so a test can still ask how much of it was left unread.
template <typename F>
int read_from(MemoryMedium *m, const Bytes &bytes, int version, F read) {
  m->set_input(bytes);
  RecCall call = call_for(static_cast<uint16_t>(version), 0);
  return read(&call);
}

// Low byte first, with the sign kept: 0xfe, 0xff gives -2. Neither helper checks bounds, so the
// caller must know that the record reaches past `at`.
int16_t le16(const Bytes &b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }
int32_t le32(const Bytes &b, size_t at) {
  // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
  // not fit a signed int.
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                              static_cast<uint32_t>(b[at + 3]) << 24);
}

// Whether every slot of a variant code in the binding has the size of the
// code's slot type.
bool variant_slots_typed(const RecBinding *binding) {
  // Walks template and slots side by side. The template is a run of (count, code) pairs ended by a
  // zero count, while a slot covers `count` elements, so one pair may span several slots and one
  // slot several pairs. The walk has no end test for the slots; it needs a binding that
  // rec_binding_check has already accepted.
  const RecSlot *slot = binding->slots;
  int element = 0;
  for (const uint8_t *pairs = rec_template(binding->key); pairs[0] != 0; pairs += 2) {
    // Such a code takes no slot, so neither the slot nor the element may move on.
    if (rec_code_slot_size(pairs[1]) == REC_SLOT_NONE) continue;
    for (int n = 0; n < pairs[0]; n++) {
      // A loop rather than a single step, so that slots with a count of 0 are passed over too.
      // With a slot of count 2, the third element moves to the next slot and starts again at 0.
      while (element >= slot->count) {
        slot++;
        element = 0;
      }
      // A result of 0 or less gives no size to compare, but the element still counts towards its
      // slot.
      int32_t size = rec_variant_slot_size(pairs[1]);
      if (size > 0 && slot->size != size) return false;
      element++;
    }
  }
  return true;
}

TEST(VariantBindings, EveryBindingAgreesWithItsTemplate) {
  // Each list ends with a null pointer, which is what stops the inner loop.
  for (const RecBinding *const *list :
       {object_all_bindings, control_all_bindings, chart_all_bindings, rvar_all_bindings}) {
    for (int i = 0; list[i] != nullptr; i++) {
      SCOPED_TRACE(list[i]->key);
      // This has to be an ASSERT placed first: variant_slots_typed would run off the slots of a
      // binding that doesn't match its template.
      ASSERT_EQ(rec_binding_check(list[i]), 1);
      EXPECT_TRUE(variant_slots_typed(list[i]));
    }
  }
}

// Fields not set here stay zero or null, so there is no printer record unless a test adds one. The
// four margins differ, so a swapped pair shows up.
PrintConfig sample_config(int16_t kind) {
  PrintConfig config{};
  config.margins[0] = 72;
  config.margins[1] = 36;
  config.margins[2] = 1449;
  config.margins[3] = 1450;
  config.resolution_v = 300;
  config.resolution_h = 600;
  config.printer_kind = kind;
  return config;
}

TEST(VariantPrint, MarginsAndKindsByVersion) {
  MemoryMedium medium;
  struct Case {
    int version;
    int16_t kind;
    // Margin 72 as found in the file: 72 x 20 = 1440 where version 2 scales it, 72 unchanged for
    // the paper kind and for later versions.
    int32_t stored_top;
    // Kind 10 is stored as 9 in version 3 and as itself in version 10.
    int16_t stored_kind;
    int32_t read_back[4];
  } cases[] = {
      // Version 2 stores margins 20 times larger, read back rounded.
      {2, 9, 1440, 9, {72, 36, 1449, 1450}},
      {2, PRINTER_KIND_PAPER, 72, 8, {72, 36, 1449, 1450}},
      {3, PRINTER_KIND_10, 72, 9, {72, 36, 1449, 1450}},
      {10, PRINTER_KIND_10, 72, 10, {72, 36, 1449, 1450}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version * 100 + c.kind);
    PrintConfig config = sample_config(c.kind);
    int ok = 0;
    Bytes bytes = written_by(
        &medium, c.version, [&](RecCall *call) { return rvar_printer_write(call, &config); }, &ok);
    ASSERT_EQ(ok, 1);
    // The writer must convert a copy: the stored kind and margin may differ from the
    // configuration's, but saving in an old version must not alter the open document.
    EXPECT_EQ(config.printer_kind, c.kind);  // the document keeps its own
    EXPECT_EQ(config.margins[0], 72);
    // The rectangle is stored b, a, d, c; 16 bits each in version 2.
    EXPECT_EQ(c.version <= 2 ? le16(bytes, 2) : le32(bytes, 4), c.stored_top);
    // The kind follows the rectangle, the point and a 16-bit size: 8 + 4 + 2 = 14 in version 2,
    // and 16 + 8 + 2 = 26 once rectangle and point have 32-bit parts.
    size_t kind_at = c.version <= 2 ? 8 + 4 + 2 : 16 + 8 + 2;
    EXPECT_EQ(le16(bytes, kind_at), c.stored_kind);
    PrintConfig back{};
    ASSERT_EQ(read_from(&medium, bytes, c.version,
                        [&](RecCall *call) { return rvar_printer_read(call, &back); }),
              1);
    if (c.version <= 2 && c.kind != PRINTER_KIND_PAPER) {
      // 1,449 x 20 is clamped to 16 bits on the way; read the stored values.
      EXPECT_EQ(back.margins[0], 72);
      EXPECT_EQ(back.margins[1], 36);
    } else {
      for (int i = 0; i < 4; i++) EXPECT_EQ(back.margins[i], c.read_back[i]);
    }
    EXPECT_EQ(back.resolution_h, 600);
  }
}

TEST(VariantPrint, OldMarginsRoundToTheNearest) {
  MemoryMedium medium;
  struct Case {
    int16_t stored;
    int32_t margin;
  } cases[] = {{1440, 72}, {1449, 72}, {1450, 73}, {0, 0}, {9, 0}, {10, 1}};
  for (const Case &c : cases) {
    // b, a, d, c as 16 bits, the point, size 0, kind 9, options.
    Bytes bytes = {0,
                   0,
                   static_cast<uint8_t>(c.stored),
                   static_cast<uint8_t>(c.stored >> 8),
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   9,
                   0,
                   0,
                   0};
    PrintConfig back{};
    ASSERT_EQ(
        read_from(&medium, bytes, 2, [&](RecCall *call) { return rvar_printer_read(call, &back); }),
        1);
    EXPECT_EQ(back.margins[0], c.margin) << c.stored;
  }
}

TEST(VariantPrint, PrinterRecordOfVersion2AndTheOldestLayout) {
  MemoryMedium medium;
  PrintConfig config = sample_config(PRINTER_KIND_PAPER);
  uint8_t record[5] = {1, 2, 3, 4, 5};
  // The configuration only borrows this local array, so it is not freed; the record in `back`
  // comes from the reader and is.
  config.printer_record = record;
  config.printer_size = 5;
  int ok = 0;
  Bytes bytes = written_by(
      &medium, 2, [&](RecCall *call) { return rvar_printer_write(call, &config); }, &ok);
  ASSERT_EQ(ok, 1);
  PrintConfig back{};
  ASSERT_EQ(
      read_from(&medium, bytes, 2, [&](RecCall *call) { return rvar_printer_read(call, &back); }),
      1);
  ASSERT_EQ(back.printer_size, 5);
  EXPECT_EQ(back.printer_record[4], 5);
  mem_free_and_null(&back.printer_record);

  // Oldest layout, kind 4: two fields, count, kind, three values, record.
  Bytes oldest = {7, 0, 8, 0, 8, 0, 4, 0, 0x2c, 0x01, 0x58, 0x02, 1, 0, 0xaa, 0xbb};
  // The count of 8 covers what follows the kind: three 16-bit values take 6 bytes, which leaves 2
  // for the printer record. 0x2c, 0x01 is 300 and 0x58, 0x02 is 600, horizontal resolution first.
  PrintConfig old{};
  ASSERT_EQ(read_from(&medium, oldest, 1,
                      [&](RecCall *call) { return rvar_old_printer_read(call, &old); }),
            1);
  EXPECT_EQ(old.resolution_h, 300);
  EXPECT_EQ(old.resolution_v, 600);
  // The third stored value is 1, so the reader converts the options instead of copying them.
  EXPECT_EQ(old.options, 5);
  EXPECT_EQ(old.printer_size, 2);
  EXPECT_EQ(old.printer_record[1], 0xbb);
  mem_free_and_null(&old.printer_record);
  // Another kind: its bytes are skipped.
  Bytes other = {7, 0, 8, 0, 3, 0, 2, 0, 1, 2, 3};
  PrintConfig skipped{};
  ASSERT_EQ(read_from(&medium, other, 1,
                      [&](RecCall *call) { return rvar_old_printer_read(call, &skipped); }),
            1);
  EXPECT_EQ(skipped.printer_kind, 0);
  // The three bytes must be consumed although nothing is kept from them, or the next field would
  // be read from their middle.
  EXPECT_EQ(medium.unread_input(), 0u);
  // A negative count fails.
  Bytes negative = {7, 0, 8, 0, 0xff, 0xff, 2, 0};
  EXPECT_EQ(read_from(&medium, negative, 1,
                      [&](RecCall *call) { return rvar_old_printer_read(call, &skipped); }),
            0);
}

TEST(VariantDataRefs, KindsByVersion) {
  MemoryMedium medium;
  struct Case {
    int version;
    int16_t kind;
    // Differs from `kind` only in the last case: version 2 has no form for a literal, so it is
    // stored as no reference.
    int16_t kind_back;
    // Version 2 has no kind field; its first row doubles as one. 0xfe, 0xff is -2 for none, 0xfd,
    // 0xff is -3 for automatic, and a real row such as 3 means cells.
    Bytes bytes;
  } cases[] = {
      // first row, last row, first column, last column, kind
      {10, DATAREF_NONE, DATAREF_NONE, {3, 0, 9, 0, 1, 0, 4, 0, 0, 0}},
      {3, DATAREF_CELLS, DATAREF_CELLS, {3, 0, 9, 0, 1, 0, 4, 0, 6, 0}},
      {3, DATAREF_AUTOMATIC, DATAREF_AUTOMATIC, {3, 0, 9, 0, 1, 0, 4, 0, 2, 0}},
      // first column, first row (the kind), last column, last row
      {2, DATAREF_NONE, DATAREF_NONE, {1, 0, 0xfe, 0xff, 4, 0, 9, 0}},
      {2, DATAREF_AUTOMATIC, DATAREF_AUTOMATIC, {1, 0, 0xfd, 0xff, 4, 0, 9, 0}},
      {2, DATAREF_CELLS, DATAREF_CELLS, {1, 0, 3, 0, 4, 0, 9, 0}},
      {2, DATAREF_LITERAL, DATAREF_NONE, {1, 0, 0xfe, 0xff, 4, 0, 9, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version * 100 + c.kind);
    DataRef ref{3, 9, 1, 4, c.kind, nullptr};
    int ok = 0;
    Bytes bytes = written_by(
        &medium, c.version, [&](RecCall *call) { return rvar_dataref_write(call, &ref); }, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(bytes, c.bytes);
    // The -2 or -3 that version 2 puts in place of the first row may go to the stored bytes only.
    EXPECT_EQ(ref.first_row, 3);  // the reference keeps its own
    DataRef back{};
    ASSERT_EQ(read_from(&medium, bytes, c.version,
                        [&](RecCall *call) { return rvar_dataref_read(call, &back); }),
              1);
    EXPECT_EQ(back.kind, c.kind_back);
    EXPECT_EQ(back.last_row, 9);
    EXPECT_EQ(back.first_col, 1);
    EXPECT_EQ(back.last_col, 4);
    // For the other kinds version 2 has overwritten the first row with its marker, so the row
    // can't be expected back.
    if (c.kind == DATAREF_CELLS) {
      EXPECT_EQ(back.first_row, 3);
    }
    chart_dataref_clear(&back);
  }
}

TEST(VariantDataRefs, LiteralsAndKind8) {
  MemoryMedium medium;
  P text("1;2;3");
  P face("Symbol");
  LiteralText literal{text, {}, HostFont{{1, 2, 3}, 0, 11, 0x40, 3, face}};
  DataRef ref{0, 0, 0, 0, DATAREF_LITERAL, &literal};
  int ok = 0;
  Bytes bytes = written_by(
      &medium, 10, [&](RecCall *call) { return rvar_dataref_write(call, &ref); }, &ok);
  ASSERT_EQ(ok, 1);
  DataRef back{};
  ASSERT_EQ(
      read_from(&medium, bytes, 10, [&](RecCall *call) { return rvar_dataref_read(call, &back); }),
      1);
  EXPECT_EQ(back.kind, DATAREF_LITERAL);
  ASSERT_NE(back.literal, nullptr);
  EXPECT_EQ(serial_test::pstr_text(back.literal->text), "1;2;3");
  const HostFont &font = back.literal->font;
  EXPECT_EQ(serial_test::pstr_text(font.name), "Symbol");
  EXPECT_EQ(font.size, 11);
  EXPECT_EQ(font.style, 3);
  // The colour was written with kind 0 and comes back with kind 1; its three parts are unchanged.
  EXPECT_EQ((std::vector<int>{font.colour[0], font.colour[1], font.colour[2], font.colour_kind}),
            (std::vector<int>{1, 2, 3, 1}))
      << "a literal's colour reads as a plain colour";
  chart_dataref_clear(&back);

  // A literal without a text reads without one.
  literal.text = nullptr;
  bytes = written_by(
      &medium, 10, [&](RecCall *call) { return rvar_dataref_write(call, &ref); }, &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(
      read_from(&medium, bytes, 10, [&](RecCall *call) { return rvar_dataref_read(call, &back); }),
      1);
  ASSERT_NE(back.literal, nullptr);
  EXPECT_EQ(back.literal->text, nullptr);
  chart_dataref_clear(&back);

  // Rows 1 to 2, columns 3 to 4, kind 8, then a text with its length in front. The reader turns
  // kind 8 into a plain cell reference and drops the text, but must still read past it.
  Bytes kind8 = {1, 0, 2, 0, 3, 0, 4, 0, 8, 0, 3, 'a', 'b', 'c'};
  ASSERT_EQ(
      read_from(&medium, kind8, 10, [&](RecCall *call) { return rvar_dataref_read(call, &back); }),
      1);
  EXPECT_EQ(back.kind, DATAREF_CELLS);
  EXPECT_EQ(back.literal, nullptr);
  EXPECT_EQ(medium.unread_input(), 0u);
}

TEST(VariantNamedItems, KeysByNameAndCode) {
  MemoryMedium medium;
  int ok = 0;
  int16_t key = 7;
  Bytes bytes = written_by(
      &medium, 10, [&](RecCall *call) { return rvar_named_item_write(call, &key); }, &ok);
  ASSERT_EQ(ok, 1);
  // A plain key is its value and a zero byte, where the named form below holds the length of its
  // name.
  EXPECT_EQ(bytes, (Bytes{7, 0}));
  int16_t back = 0;
  ASSERT_EQ(read_from(&medium, bytes, 10,
                      [&](RecCall *call) { return rvar_named_item_read(call, &back); }),
            1);
  EXPECT_EQ(back, 7);

  // A name registers an item; the same name comes back with the same key.
  Bytes named = {3, 5, 'C', 'h', 'a', 'r', 't'};
  ASSERT_EQ(read_from(&medium, named, 10,
                      [&](RecCall *call) { return rvar_named_item_read(call, &back); }),
            1);
  // Keys of registered items are negative, which keeps them apart from plain keys such as 7.
  EXPECT_LT(back, 0);
  // Kept in its own variable, because the reads below store into `back` again.
  int16_t registered = back;
  bytes = written_by(
      &medium, 10, [&](RecCall *call) { return rvar_named_item_write(call, &registered); }, &ok);
  // The key alone is enough to write the code and the name again, in the spelling first
  // registered.
  EXPECT_EQ(bytes, named);
  Bytes upper = {3, 5, 'C', 'H', 'A', 'R', 'T'};
  ASSERT_EQ(read_from(&medium, upper, 10,
                      [&](RecCall *call) { return rvar_named_item_read(call, &back); }),
            1);
  // Names are matched without regard to case, so "CHART" finds the item and adds no second one.
  EXPECT_EQ(back, registered);
  // The same name with another code: error 615.
  pending_error.pending_code = 0;
  Bytes clash = {4, 5, 'c', 'h', 'a', 'r', 't'};
  EXPECT_EQ(read_from(&medium, clash, 10,
                      [&](RecCall *call) { return rvar_named_item_read(call, &back); }),
            0);
  EXPECT_EQ(pending_error.pending_code, 615);
  // The pending error is shared state; left at 615 it would carry over into later checks.
  pending_error.pending_code = 0;
  // Old versions have no named items.
  EXPECT_EQ(read_from(&medium, bytes, 2,
                      [&](RecCall *call) { return rvar_named_item_read(call, &back); }),
            0);
  written_by(
      &medium, 2, [&](RecCall *call) { return rvar_named_item_write(call, &key); }, &ok);
  EXPECT_EQ(ok, 0);
  doctype_free_all();
}

TEST(VariantEntries, CurrentAndOldestLayouts) {
  MemoryMedium medium;
  P name("Sheet 1");
  P text("second");
  struct Case {
    int16_t flag;
    int16_t word1;
    // A set flag makes value1 come back as -3 instead of the 11 that was given.
    int32_t value1_back;
    // With word1 at -1 the entry comes back without its name, while the second text and the other
    // values survive.
    bool name_back;
  } cases[] = {{0, 4, 11, true}, {1, 4, -3, true}, {0, -1, 11, false}};
  for (const Case &c : cases) {
    RecEntry entry{name, text, 11, 12, c.word1, 14, c.flag};
    int ok = 0;
    Bytes bytes = written_by(
        &medium, 10, [&](RecCall *call) { return rvar_entry_write(call, &entry); }, &ok);
    ASSERT_EQ(ok, 1);
    RecEntry back{};
    ASSERT_EQ(
        read_from(&medium, bytes, 10, [&](RecCall *call) { return rvar_entry_read(call, &back); }),
        1);
    EXPECT_EQ(back.value1, c.value1_back);
    EXPECT_EQ(back.value2, 12);
    EXPECT_EQ(back.word2, 14);
    EXPECT_EQ(back.name != nullptr, c.name_back);
    EXPECT_EQ(serial_test::pstr_text(back.text2), "second");
    mem_free_and_null(&back.name);
    mem_free_and_null(&back.text2);
  }
  Bytes oldest = {3, 'a', 'b', 'c', 9, 0};
  RecEntry back{};
  ASSERT_EQ(read_from(&medium, oldest, 1,
                      [&](RecCall *call) { return rvar_entry_old_read(call, &back); }),
            1);
  EXPECT_EQ(serial_test::pstr_text(back.name), "abc");
  EXPECT_EQ(back.word1, 9);
  // The oldest layout holds just a name and a 16-bit value, yet the reader supplies a second text,
  // so it has to be freed like the name.
  EXPECT_NE(back.text2, nullptr);
  mem_free_and_null(&back.name);
  mem_free_and_null(&back.text2);
}

TEST(VariantScripts, NoScriptIsOneZeroByte) {
  MemoryMedium medium;
  ScriptObject *none = nullptr;
  int ok = 0;
  Bytes bytes = written_by(
      &medium, 10, [&](RecCall *call) { return rvar_script_write(call, &none); }, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(bytes, (Bytes{0}));
  ScriptObject *back = nullptr;
  EXPECT_EQ(
      read_from(&medium, bytes, 10, [&](RecCall *call) { return rvar_script_read(call, &back); }),
      1);
  EXPECT_EQ(back, nullptr);
  // The first byte is checked: 0 means no script, and a 2 is refused.
  EXPECT_EQ(read_from(&medium, Bytes{2}, 10,
                      [&](RecCall *call) { return rvar_script_read(call, &back); }),
            0);
}

}  // namespace
