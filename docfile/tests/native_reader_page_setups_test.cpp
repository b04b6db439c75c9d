// Page-setup groups of native files: written as [24, printer data, 24, 3]
// per setup, read back through the record loop, and the names that files
// below version 10 give the per-sheet setups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/native_writer.h"
#include "docfile/page_setup_record.h"
#include "docfile/serializer.h"
#include "docfile/tests/native_reader_fixture.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "print/printer_list.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"

namespace {

using native_test::Bytes;
using native_test::FileBuilder;
using native_test::NativeReaderTest;

// The first unit of a LenString holds the length and the characters start right after it, so text
// + 1 skips the length. A null pointer gives "", which makes an absent name and an empty one
// compare alike; tests that care about the difference look at the pointer itself.
std::string text_of(const LenString *text) {
  return text == nullptr ? "" : std::string(reinterpret_cast<const char *>(text + 1), text[0]);
}

// Builds the length-prefixed form in the caller's buffer, which must have room for one unit more
// than the text. No terminator is added. The result is buf itself, so it lasts only as long as
// that buffer and changes when the buffer is filled again.
const LenString *pstr(const std::string &text, LenString *buf) {
  buf[0] = static_cast<LenString>(text.size());
  std::copy(text.begin(), text.end(), buf + 1);
  return buf;
}

// One header as headers() finds it: the type with its other bits masked off, and the length of the
// body without the 4 header bytes.
struct StoredRecord {
  uint16_t type;
  uint32_t length;
};

// The tests share one cycle on the fixture's document: add_setup builds a list, write_groups turns
// it into bytes, and read_groups empties the list and fills it again from those bytes. What is
// compared afterwards therefore comes from the file, not from the setups the test made.
class PageSetupGroups : public NativeReaderTest {
 protected:
  // Appends a setup named `name` to the document's list.
  PageSetup *add_setup(const std::string &name) {
    LenString buf[257];
    PageSetup *setup = page_setup_create(PAGE_SETUP_WORKSHEET, pstr(name, buf));
    EXPECT_NE(setup, nullptr);
    // Walking the links rather than the nodes lets an empty list and a filled one take the same
    // path. The new setup goes last, so the order of the calls is the order of the groups in the
    // file. The document owns the setup from here on.
    PageSetup **link = &doc->page_setups;
    while (*link != nullptr) link = &(*link)->next;
    *link = setup;
    doc->page_setup_count++;
    return setup;
  }

  // The bytes page_setup_write_all writes for the document at `version`.
  Bytes write_groups(int version) {
    StreamRecord s{};
    EXPECT_TRUE(open_stream(&s, path("groups"), true));
    // The save has to be ended before the stream is closed, and the stream closed before the file
    // is read back, or the bytes returned might not be the whole output.
    docsave_begin(&s);
    EXPECT_EQ(page_setup_write_all(nullptr, doc, version), 1);
    EXPECT_EQ(docsave_end(0), 1);
    stream_close(&s);
    stream_dispose(&s);
    return read_all(path("groups"));
  }

  // The record headers of `bytes`, skipping each body and, after a first
  // record 24 of a group, the printer data of `printer` bytes.
  static std::vector<StoredRecord> headers(const Bytes &bytes) {
    std::vector<StoredRecord> out;
    for (size_t at = 0; at + 4 <= bytes.size();) {
      // Both header words are stored low byte first. A body of 8 bytes moves the position on by
      // 12; a length that runs past the end simply ends the walk, as does a rest shorter than a
      // header.
      const uint16_t word = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
      const uint32_t length = bytes[at + 2] | bytes[at + 3] << 8;
      out.push_back({static_cast<uint16_t>(word & NREC_TYPE_MASK), length});
      at += 4 + length;
    }
    return out;
  }

  // Empties the document's setups and reads `bytes` as its groups, with
  // `count` as the header's page-setup word.
  int read_groups(const Bytes &bytes, int count) {
    // Pointers that add_setup returned are dangling after this call, so tests must fetch the
    // setups again from doc->page_setups. The count is set after the old list is gone, since it
    // describes the file about to be read.
    page_setup_free_document(doc);
    doc->page_setup_count = static_cast<int16_t>(count);
    return read(FileBuilder().raw(bytes).end());
  }

  std::vector<std::string> setup_names() const {
    std::vector<std::string> names;
    for (PageSetup *s = doc->page_setups; s != nullptr; s = s->next)
      names.push_back(text_of(s->name));
    return names;
  }
};

TEST_F(PageSetupGroups, TheBindingsAgreeWithTheirTemplates) {
  // The table of bindings ends with a null pointer. The key in the message tells which binding
  // failed.
  for (const RecBinding *const *b = page_setup_bindings; *b != nullptr; b++) {
    EXPECT_EQ(rec_binding_check(*b), 1) << (*b)->key;
  }
}

TEST_F(PageSetupGroups, TwoSetupsAreStoredAsTwoGroups) {
  page_setup_free_document(doc);
  PageSetup *a = add_setup("First");
  a->printer_size = 5;
  a->printer_record = static_cast<uint8_t *>(mem_alloc_zero(5));
  // The bytes run from 1 to 5, so finding 5 at index 4 after the read shows that the data came
  // back to its end and in place.
  for (int i = 0; i < 5; i++) a->printer_record[i] = static_cast<uint8_t>(i + 1);
  a->margins[0] = 1440;
  a->zoom = 75;
  PageSetup *b = add_setup("Second");
  b->layout->manual_break_count = 2;
  b->layout->manual_breaks = static_cast<ManualBreak *>(mem_alloc_zero(2 * sizeof(ManualBreak)));
  b->layout->manual_breaks[0] = {4, -2};
  b->layout->manual_breaks[1] = {-2, 7};
  b->layout->print_range = {0, 99, 0, 9};

  const Bytes bytes = write_groups(NATIVE_V10);
  // The printer data has no header: the first group's second record starts
  // after it.
  const uint32_t first_length = 1 + 5 + 1 + 1 + 5 + 72;
  // The length is 85: the name "First" with its length byte (6), one length byte each for the
  // empty printer and resolution names, 5 bytes of printer data and 72 bytes of fixed fields.
  ASSERT_GT(bytes.size(), 4u + first_length);
  EXPECT_EQ(bytes[0], NREC_PAGE_SETUP);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, static_cast<int>(first_length));
  const Bytes rest(bytes.begin() + 4 + first_length, bytes.end());
  const std::vector<StoredRecord> stored = headers(rest);
  // The rest starts at byte 89, past the first record, so two of the first group's records remain
  // and then three of the second's. The settings and the layout share one type, and only their
  // position tells them apart.
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[0].type, NREC_PAGE_SETUP);
  EXPECT_EQ(stored[1].type, NREC_MANUAL_BREAKS);
  // A setup without breaks still gets its breaks record, with an empty body, so that a group has
  // the same number of records either way.
  EXPECT_EQ(stored[1].length, 0u);
  EXPECT_EQ(stored[2].type, NREC_PAGE_SETUP);
  EXPECT_EQ(stored[3].type, NREC_PAGE_SETUP);
  EXPECT_EQ(stored[4].type, NREC_MANUAL_BREAKS);
  // Two breaks at four bytes each.
  EXPECT_EQ(stored[4].length, 8u);

  ASSERT_EQ(read_groups(bytes, 2), 1);
  EXPECT_EQ(setup_names(), (std::vector<std::string>{"First", "Second"}));
  const PageSetup *first = doc->page_setups;
  ASSERT_EQ(first->printer_size, 5);
  EXPECT_EQ(first->printer_record[4], 5);
  EXPECT_EQ(first->margins[0], 1440);
  EXPECT_EQ(first->zoom, 75);
  const PageLayout *layout = first->next->layout;
  ASSERT_EQ(layout->manual_break_count, 2);
  EXPECT_EQ(layout->manual_breaks[1].column, 7);
  EXPECT_EQ(layout->print_range.last_row, 99);
  // Written again, the groups are the same bytes.
  EXPECT_EQ(write_groups(NATIVE_V10), bytes);
}

TEST_F(PageSetupGroups, BelowVersion10OnlyTheCurrentSheetsSetupGoesUnderTheGenericName) {
  page_setup_free_document(doc);
  LenString own[257];
  sheet_own_setup_name(own, 1);
  add_setup(text_of(msg_lookup(MSG_DEFAULT_SETUP)));
  add_setup(text_of(own));
  add_setup("Custom");
  EXPECT_EQ(page_setup_count_default(doc), 2);
  const Bytes bytes = write_groups(NATIVE_V3);
  // The document keeps its names.
  EXPECT_EQ(setup_names(), (std::vector<std::string>{text_of(msg_lookup(MSG_DEFAULT_SETUP)),
                                                     text_of(own), "Custom"}));
  // Read back, the generic name is the default one again.
  pending_error = PendingError{};
  // Three setups were in the document, but two groups are read: none comes back under sheet 1's
  // own name, while "Custom" passes through unchanged.
  ASSERT_EQ(read_groups(bytes, 2), 1);
  EXPECT_EQ(setup_names(),
            (std::vector<std::string>{text_of(msg_lookup(MSG_DEFAULT_SETUP)), "Custom"}));
}

TEST_F(PageSetupGroups, AnOldFilesSetupsTakeTheirSheetsAndNewNames) {
  page_setup_free_document(doc);
  LenString sheet_name[257];
  pstr(text_of(doc->sheet_index[1].name), sheet_name);
  // Each name takes a different path in the reader: the generic name becomes the default one, a
  // name that begins like the default one is renamed, and a sheet's name becomes that sheet's own
  // setup.
  add_setup(text_of(msg_lookup(MSG_GENERIC_SETUP)));
  add_setup(text_of(msg_lookup(MSG_DEFAULT_SETUP)) + "-9");
  add_setup(text_of(sheet_name));
  const Bytes bytes = write_groups(NATIVE_V10);
  pending_error = PendingError{};
  ASSERT_EQ(read_groups(bytes, 3), 1);
  LenString own[257], old_name[257], renamed[257];
  sheet_own_setup_name(own, 1);
  pstr(text_of(msg_lookup(MSG_DEFAULT_SETUP)) + "-9", old_name);
  char format[257];
  msg_copy_cstr(MSG_RENAMED_SETUP, format);
  // The expected name is built from the same message as the reader's, so the test does not depend
  // on the wording.
  format_pstr(renamed, format, static_cast<const LenString *>(old_name));
  EXPECT_EQ(setup_names(), (std::vector<std::string>{text_of(msg_lookup(MSG_DEFAULT_SETUP)),
                                                     text_of(renamed), text_of(own)}));
  // The read returned 1 and still left this code: a renamed setup is reported, but it does not
  // make the read fail.
  EXPECT_EQ(pending_error.pending_code, ERR_SETUP_RENAMED);
  EXPECT_EQ(doc->sheet_index[1].own_setup, 1);
}

TEST_F(PageSetupGroups, AGroupOutOfShapeFailsAndFreesTheSetups) {
  page_setup_free_document(doc);
  add_setup("Only");
  Bytes bytes = write_groups(NATIVE_V10);
  // The layout record's header turned into a record 3.
  const size_t layout_at = 4 + (1 + 4) + 1 + 1 + 72;
  // The offset is 83: the 4-byte header, "Only" with its length byte (5), two empty names (2) and
  // 72 bytes of fields. This setup has no printer data, which would otherwise push the layout
  // record further on.
  ASSERT_GT(bytes.size(), layout_at);
  ASSERT_EQ(bytes[layout_at], NREC_PAGE_SETUP);
  // Only the type changes. The length still fits the body, so it is the order of the records that
  // the reader objects to.
  bytes[layout_at] = NREC_MANUAL_BREAKS;
  pending_error = PendingError{};
  EXPECT_EQ(read_groups(bytes, 1), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_RECORD_ORDER);
  // The group's first record was sound and the header announced one setup, yet a failed read
  // leaves neither a partial list nor a count behind.
  EXPECT_EQ(doc->page_setups, nullptr);
  EXPECT_EQ(doc->page_setup_count, 0);
}

TEST_F(PageSetupGroups, PrinterDataLongerThanItsRecordFails) {
  page_setup_free_document(doc);
  PageSetup *setup = add_setup("P");
  setup->printer_size = 3;
  setup->printer_record = static_cast<uint8_t *>(mem_alloc_zero(3));
  Bytes bytes = write_groups(NATIVE_V10);
  // As written the length is 79: 2 for "P", 2 for the empty names, 3 of printer data and 72 of
  // fields.
  bytes[2] = 2;  // the record's length no longer covers the printer data
  bytes[3] = 0;
  EXPECT_EQ(read_groups(bytes, 1), 0);
}

}  // namespace

namespace {

// Record 24 of one setup: 72 bytes of fields (60 below version 3), each
// name's length plus 1, and the printer record; every field comes back.
TEST_F(PageSetupGroups, ASetupRoundTripsThroughRecord24) {
  page_setup_free_document(doc);
  PageSetup *setup = add_setup("Landscape");
  LenString buf[257];
  ASSERT_EQ(pstr_assign(&setup->printer_name, pstr("Laser", buf)), 1);
  setup->printer_size = 4;
  setup->printer_record = static_cast<uint8_t *>(mem_alloc_zero(4));
  setup->printer_record[3] = 9;
  const int32_t margins[4] = {40, 20, 1440, 720};
  std::copy(margins, margins + 4, setup->margins);
  setup->print_flag_a = 0;
  setup->copies = 3;
  setup->placement = 0x22;
  setup->spare_flag = 0;
  // The value needs more than one byte, so a field cut to 8 bits would come back as 4.
  setup->view_flags = 0x104;
  setup->zoom = 150;
  setup->page_frame.words[6] = 20;
  struct Case {
    int version;
    uint32_t fixed;
  };
  // The second pass writes the setup that the first one read, so a field lost at version 10 would
  // be missing there too.
  for (const Case c : {Case{NATIVE_V10, 72}, Case{NATIVE_V3, 72}}) {
    const Bytes bytes = write_groups(c.version);
    // For both versions this is 72 + 10 + 6 + 1 + 4 = 93; the single 1 is the length byte of the
    // resolution name, which is not set.
    const uint32_t length = c.fixed + (9 + 1) + (5 + 1) + 1 + 4;
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(static_cast<uint32_t>(bytes[2] | bytes[3] << 8), length) << c.version;
    ASSERT_EQ(read_groups(bytes, 1), 1) << c.version;
    const PageSetup *back = doc->page_setups;
    EXPECT_EQ(text_of(back->name), "Landscape");
    EXPECT_EQ(text_of(back->printer_name), "Laser");
    // A stored length of zero comes back as a null pointer, not as an empty string.
    EXPECT_EQ(back->resolution_name, nullptr);
    EXPECT_TRUE(std::equal(margins, margins + 4, back->margins));
    EXPECT_EQ(back->print_flag_a, 0);
    EXPECT_EQ(back->copies, 3);
    EXPECT_EQ(back->placement, 0x22);
    EXPECT_EQ(back->spare_flag, 0);
    EXPECT_EQ(back->view_flags, 0x104);
    EXPECT_EQ(back->zoom, 150);
    EXPECT_EQ(back->page_frame.words[6], 20);
    ASSERT_EQ(back->printer_size, 4);
    EXPECT_EQ(back->printer_record[3], 9);
    setup = doc->page_setups;
  }
}

// A document keeps its printer: a kind-8 record is stored with its name
// as a NUL-terminated text and comes back whole.
TEST_F(PageSetupGroups, APrinterRecordIsStoredInItsStoredForm) {
  page_setup_free_document(doc);
  PageSetup *setup = add_setup("Wide");
  // The setup owns its printer record, so the old one is released before the pointer is replaced.
  mem_free_and_null(&setup->printer_record);
  auto *record = static_cast<PrinterRecord *>(mem_alloc_zero(sizeof(PrinterRecord)));
  ASSERT_NE(record, nullptr);
  *record = PrinterRecord{2, PRINTER_LANDSCAPE, 600, 1, 1, {}};
  LenString buf[257];
  // 255 is the longest text that a length byte can describe, so the name fills its stored field
  // completely.
  pstr(std::string(255, 'w'), record->name);
  setup->printer_record = reinterpret_cast<uint8_t *>(record);
  setup->printer_kind = PRINTER_KIND_PAPER;
  setup->printer_size = sizeof(PrinterRecord);
  ASSERT_EQ(pstr_assign(&setup->printer_name, pstr("Wide printer", buf)), 1);
  const Bytes bytes = write_groups(NATIVE_V10);
  // The printer data ends record 24.
  ASSERT_GT(bytes.size(), 4u);
  // The stored form takes 266 bytes: 10 ahead of the name, 255 characters and the NUL. With "Wide"
  // and "Wide printer" the record is 72 + 5 + 13 + 1 + 266 = 357 bytes long, so the data starts at
  // 4 + 357 - 266 = 95.
  const size_t data = 4 + size_t(bytes[2] | bytes[3] << 8) - 266;
  ASSERT_GT(bytes.size(), data + 266);
  EXPECT_EQ(bytes[data] | bytes[data + 1] << 8, 2);
  EXPECT_EQ(bytes[data + 10], 'w');
  // The name starts at offset 10 and has 255 characters, which puts the terminator at 265, the
  // last byte of the data.
  EXPECT_EQ(bytes[data + 265], 0);
  ASSERT_EQ(read_groups(bytes, 1), 1);
  const PageSetup *back = doc->page_setups;
  ASSERT_EQ(back->printer_kind, PRINTER_KIND_PAPER);
  ASSERT_EQ(back->printer_size, 266);
  const auto *read = reinterpret_cast<const PrinterRecord *>(back->printer_record);
  // The reader has turned the NUL-terminated text back into a length-prefixed one, or text_of
  // would take the first 'w' for the length.
  EXPECT_EQ(text_of(read->name), std::string(255, 'w'));
  EXPECT_EQ(read->orientation, PRINTER_LANDSCAPE);
  EXPECT_EQ(read->resolution, 600);
  EXPECT_EQ(read->printer_index, 1);
}

TEST_F(PageSetupGroups, ASetupStoredWithoutANameGetsTheDefaultName) {
  page_setup_free_document(doc);
  PageSetup *setup = add_setup("x");
  // add_setup always gives a name, so it is removed by hand here. The writer has to accept the
  // null pointer, and the default name appears only when the group is read.
  mem_free_and_null(&setup->name);
  const Bytes bytes = write_groups(NATIVE_V10);
  ASSERT_EQ(read_groups(bytes, 1), 1);
  EXPECT_EQ(text_of(doc->page_setups->name), text_of(msg_lookup(MSG_DEFAULT_SETUP)));
}

}  // namespace
