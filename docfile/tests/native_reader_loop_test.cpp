// The native reader's record loop on hand-built files: the order rule,
// skipped types, the end record, linked-document sections, recovery mode
// and the state an opened document is left in.
#include <gtest/gtest.h>

#include <vector>

#include "data/messages.h"
#include "docfile/native_reader_impl.h"
#include "docfile/page_setup_record.h"
#include "docfile/tests/native_reader_fixture.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/run_script.h"
#include "sheet/draw_object.h"
#include "sheet/links.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"
#include "shell/app_words.h"

namespace {

using native_test::body;
using native_test::Bytes;
using native_test::FileBuilder;
using native_test::NativeReaderTest;

// One file of the order test: empty records written in the listed sequence, the read result, and
// the error with the place where it must be reported. The damage fields are compared only when
// `error` is not 0, so the accepted cases leave them 0.
struct OrderCase {
  const char *what;
  std::vector<uint16_t> types;  // each an empty record (33 gets sheet 0)
  int result;
  int error;
  // Where the order broke: the record's type and the offset of its header
  // (the file's head takes 17 bytes, an empty record 4).
  int32_t damage_record;
  int32_t damage_offset;
};

// The damage offsets follow from the record sizes. In {27, 26} the first record takes bytes 17 to
// 20, so the header of 26 stands at 21. In {5, 20, 19} record 20 carries 11 bytes of body, which
// puts 19 at 17 + 4 + 15 = 36.
TEST_F(NativeReaderTest, RecordsFollowTheOrderRule) {
  const OrderCase cases[] = {
      {"a smaller type", {27, 26}, 0, ERR_RECORD_ORDER, 26, 21},
      {"equal types repeat", {27, 27, 28}, 1, 0, 0, 0},
      {"any type after 33", {33, 5}, 1, 0, 0, 0},
      {"13 after 15", {15, 13}, 0, ERR_RECORD_ORDER, 13, 21},
      {"after a record of 11 bytes", {5, 20, 19}, 0, ERR_RECORD_ORDER, 19, 36},
      {"skipped types in order", {5, 16, 20, 22, 23, 25, 30, 40}, 1, 0, 0, 0},
  };
  for (const OrderCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The error is global and would otherwise carry over from the case before, failing the
    // accepted cases that expect code 0.
    pending_error = PendingError{};
    FileBuilder file;
    for (uint16_t type : c.types) {
      if (type == NREC_SHEET_SELECT) {
        file.record(type, Bytes{0, 0});
      } else if (type == 20) {
        // Type 20 has a fixed length of 11 bytes, so it cannot be an empty record like the others.
        file.record(type, body(11));
      } else {
        file.record(type);
      }
    }
    EXPECT_EQ(read(file.end()), c.result);
    EXPECT_EQ(pending_error.pending_code, c.error);
    if (c.error != 0) {
      EXPECT_EQ(pending_error.damage_record, c.damage_record);
      EXPECT_EQ(pending_error.damage_offset, c.damage_offset);
    }
  }
}

TEST_F(NativeReaderTest, AnUnknownTypeIsSkippedAndTheNextRecordRead) {
  // Type 40 is skipped by its length; 41 and the end record follow.
  EXPECT_EQ(read(FileBuilder().record(40, body(10)).record(41, body(3)).end()), 1);
  // Skipping 40 and 41 leaves the document's mark alone, unlike record 27 in the next test.
  EXPECT_EQ(doc->skipped_records, 0);
  // Record 20 is always 11 bytes.
  EXPECT_EQ(read(FileBuilder().record(20, body(11)).record(40, body(1)).end()), 1);
}

TEST_F(NativeReaderTest, Record27MarksTheDocumentAsHavingSkippedRecords) {
  EXPECT_EQ(read(FileBuilder().record(27, body(12)).end()), 1);
  EXPECT_EQ(doc->skipped_records, 1);
}

TEST_F(NativeReaderTest, TheEndRecordEndsTheFile) {
  // Its body is skipped; whatever follows is never read.
  FileBuilder file;
  // The 0xff bytes after the end record would make a header announcing far more than the file
  // holds, so a loop that read on would fail instead of returning 1.
  file.record(25).record(NREC_END, body(7)).raw(body(40, 0xff));
  EXPECT_EQ(read(file), 1);
  // A body that the file does not hold fails.
  EXPECT_EQ(read(FileBuilder().header_only(NREC_END, 9).raw(body(3))), 0);
}

TEST_F(NativeReaderTest, TheEndRecordAddsTheRuntimeModuleWhenAsked) {
  // TearDown of the fixture sets this switch back to 0, so later tests read without the module.
  // The file mark below is set to 1 so that its being 0 afterwards shows the read cleared it.
  native_add_runtime_module = 1;
  native_runtime_file_mark = 1;
  ASSERT_EQ(read(FileBuilder().end()), 1);
  ASSERT_EQ(doc->module_count, 1);
  // The name is length-prefixed, so its text starts one element in, and two characters are
  // compared.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(doc->modules[0].name + 1), 2), "rt");
  EXPECT_EQ(native_runtime_file_mark, 0);
}

// Running out of file is a failure here because recovery mode is off; the Recovery tests end their
// files the same way and expect most of them to open.
TEST_F(NativeReaderTest, AFileWithoutItsEndRecordFails) {
  EXPECT_EQ(read(FileBuilder().record(27).record(28)), 0);
  // A header cut short fails the same way.
  EXPECT_EQ(read(FileBuilder().record(27).raw(Bytes{28})), 0);
}

TEST_F(NativeReaderTest, AnOpenedDocumentIsRebuiltBeforeItsFirstRecalculation) {
  // Cleared first so that the 1 found afterwards must come from the read, and cleared again at the
  // end so that the request does not stay in the global state.
  recalc_state.once = 0;
  ASSERT_EQ(read(FileBuilder().end()), 1);
  EXPECT_EQ(doc_deps_state(doc), DEPS_REBUILD);
  EXPECT_EQ(recalc_state.once, 1);
  recalc_state.once = 0;
}

// The selector's body is a 16-bit sheet index, low byte first. The document has two sheets, so 1
// is the last valid index and 2 is refused, as is a body of one byte, which is too short for the
// index.
TEST_F(NativeReaderTest, TheSheetSelectorNamesAnExistingSheet) {
  EXPECT_EQ(read(FileBuilder().record(NREC_SHEET_SELECT, Bytes{1, 0}).end()), 1);
  EXPECT_EQ(read(FileBuilder().record(NREC_SHEET_SELECT, Bytes{2, 0}).end()), 0);
  EXPECT_EQ(read(FileBuilder().record(NREC_SHEET_SELECT, Bytes{1}).end()), 0);
}

// Gives the document three links, of which only the first two have names; the third stays zeroed
// for the test of nameless links.
class LinkedSections : public NativeReaderTest {
 protected:
  void SetUp() override {
    NativeReaderTest::SetUp();
    doc->links = static_cast<DocLink *>(mem_alloc_zero(3 * sizeof(DocLink)));
    ASSERT_NE(doc->links, nullptr);
    doc->link_count = 3;
    doc->links[0].name = pstr_dup(reinterpret_cast<const LenString *>("\x05LinkA"));
    doc->links[1].name = pstr_dup(reinterpret_cast<const LenString *>("\x05LinkB"));
  }
};

TEST_F(LinkedSections, EachSectionFillsItsLinksDocument) {
  FileBuilder file;
  // Record 27 belongs to link 0's document and 25 to link 1's. Under a single order 25 after 27
  // would be refused, so the file opens only because each section begins the order anew.
  file.record(26)
      .record(NREC_LINKED_SECTION, {}, 0)
      .record(27)  // the order starts over
      .record(NREC_LINKED_SECTION, {}, 1)
      .record(25)
      .end();
  ASSERT_EQ(read(file), 1);
  // Reading the sections must not leave a link's document as the current one.
  EXPECT_EQ(current_document, doc);
  WorksheetDocument *a = doc->links[0].shadow;
  WorksheetDocument *b = doc->links[1].shadow;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(pstr_compare(doc_name(a), doc->links[0].name), 0);
  EXPECT_EQ(pstr_compare(doc_name(b), doc->links[1].name), 0);
  EXPECT_EQ(a->skipped_records, 1);
  EXPECT_EQ(b->skipped_records, 1);
}

// Index 2 is in range but its link has no name, 3 equals the link count, and 0xffff would be -1 if
// taken as a signed word.
TEST_F(LinkedSections, ASectionMustNameALinkWithAName) {
  EXPECT_EQ(read(FileBuilder().record(NREC_LINKED_SECTION, {}, 2).end()), 0);
  EXPECT_EQ(read(FileBuilder().record(NREC_LINKED_SECTION, {}, 3).end()), 0);
  EXPECT_EQ(read(FileBuilder().record(NREC_LINKED_SECTION, {}, 0xffff).end()), 0);
}

// What recovery leaves of a document whose reading failed after a record
// of the highest type.
class Recovery : public NativeReaderTest {
 protected:
  // Fills sheet 0 with one object, one row break and one column break, and the document with two
  // page setups, so that each kind of content recovery may drop is there to be missed.
  void SetUp() override {
    NativeReaderTest::SetUp();
    native_recovery_mode = 1;
    SheetRecord *sheet = &doc->sheets[0];
    sheet->objects = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    sheet->objects->type = OBJECT_GROUP;
    sheet->row_breaks = static_cast<BreakRun *>(mem_alloc_zero(sizeof(BreakRun)));
    sheet->row_break_count = 1;
    sheet->column_breaks = static_cast<BreakRun *>(mem_alloc_zero(sizeof(BreakRun)));
    sheet->column_break_count = 1;
    // The current sheet's tables are the document's too.
    sheet_load_settings(doc, sheet);
    add_setup(
        "\x01"
        "A");
    add_setup(
        "\x01"
        "B");
  }
  void add_setup(const char *name) {
    PageSetup *setup =
        page_setup_create(PAGE_SETUP_WORKSHEET, reinterpret_cast<const LenString *>(name));
    ASSERT_NE(setup, nullptr);
    setup->next = doc->page_setups;
    doc->page_setups = setup;
    doc->page_setup_count++;
  }
};

// What should remain after recovery from a file that ends without its end record. Both records
// have the same type, which the order rule allows, so the failure comes from the missing end and
// `type` is the highest one read.
struct RecoveryCase {
  uint16_t type;  // two records of it, then the file ends
  int result;
  bool rows_kept, columns_kept, objects_kept, setups_kept;
};

TEST_F(Recovery, WhatIsDroppedFollowsTheHighestType) {
  const RecoveryCase cases[] = {
      {5, 0, true, true, true, true},  // 11 or less: no recovery
      {15, 1, false, false, false, false}, {16, 1, false, false, true, false},
      {22, 1, true, true, true, false},    {27, 1, true, true, true, true},
  };
  for (const RecoveryCase &c : cases) {
    SCOPED_TRACE(c.type);
    // A read changes the document, so each case needs a new one. This closes the fixture gtest set
    // up and opens another, which keeps the calls paired: gtest's own TearDown closes the last.
    TearDown();
    SetUp();
    EXPECT_EQ(read(FileBuilder().record(c.type).record(c.type)), c.result);
    const SheetRecord *sheet = &doc->sheets[0];
    EXPECT_EQ(sheet->row_breaks != nullptr, c.rows_kept);
    EXPECT_EQ(sheet->column_breaks != nullptr, c.columns_kept);
    EXPECT_EQ(sheet->objects != nullptr, c.objects_kept);
    // Dropped setups are replaced by a single default one, so the count is 1 and not 0; the two
    // setups made in SetUp keep the outcomes apart.
    EXPECT_EQ(doc->page_setup_count, c.setups_kept ? 2 : 1);
    if (!c.setups_kept) {
      EXPECT_EQ(pstr_compare(doc->page_setups->name, msg_lookup(MSG_DEFAULT_SETUP)), 0);
    }
  }
}

TEST_F(Recovery, ADocumentLeftWithoutSheetsFails) {
  // A sheet table whose entries do not hold together takes the sheets.
  FileBuilder file;
  file.record(27).record(NREC_SHEETS, Bytes{1, 0, 0, 0, 1, 0}).raw(body(14, 0xff));
  // Record 27 alone would let recovery succeed, as the table of cases above shows; the result is 0
  // here because no sheet is left to open.
  EXPECT_EQ(read(file), 0);
  EXPECT_EQ(doc->sheet_count, 0);
}

TEST_F(Recovery, LinkedDocumentsReadSoFarAreForgotten) {
  doc->links = static_cast<DocLink *>(mem_alloc_zero(sizeof(DocLink)));
  doc->link_count = 1;
  doc->links[0].name = pstr_dup(reinterpret_cast<const LenString *>("\x01L"));
  FileBuilder file;
  // The section is entered before the file runs out, and the records 27 in it do not save it: the
  // document opens, but the link's shadow is null again.
  file.record(27).record(NREC_LINKED_SECTION, {}, 0).record(27).record(27);
  EXPECT_EQ(read(file), 1);
  EXPECT_EQ(doc->links[0].shadow, nullptr);
}

TEST_F(NativeReaderTest, TheRecoveryAlertTakesHostileTextAsALiteral) {
  quit_requested = 0;
  // Apart from the first, these texts contain quotes that could close the literal early and let
  // QUIT run as a command; quit_requested staying 0 shows that they were only displayed.
  const char *hostile[] = {
      "plain", "a \"quoted\" word", "\" & QUIT & \"", "\"; QUIT; MESSAGE \"", "{ \" } QUIT",
  };
  for (const char *text : hostile) {
    SCOPED_TRACE(text);
    pending_error = PendingError{};
    EXPECT_EQ(confirm_recovery_notice(text), 1);
    EXPECT_EQ(quit_requested, 0);
  }
  // A text that cannot stand as one literal is refused, not cut.
  const std::string long_text(300, 'x');
  EXPECT_EQ(confirm_recovery_notice(long_text.c_str()), 0);
}

TEST_F(NativeReaderTest, ThePasswordPromptIsScriptText) {
  pending_error = PendingError{};
  EXPECT_EQ(run_script_message(MSG_PASSWORD_PROMPT), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
}

// The file is 100 bytes of data without a head, so the limit is exact: 101 is refused and 100 is
// read. A length of 0 is refused too. Refused calls neither allocate a block nor move the read
// position, which is why 100 bytes are still left before the good read.
TEST_F(NativeReaderTest, RecordBytesAreHeldToWhatTheFileHolds) {
  write_all(path("data"), body(100));
  open_document_stream(path("data"));
  DocReadState saved;
  docio_read_begin(&doc->stream, &saved, nullptr);
  uint8_t *block = nullptr;
  EXPECT_EQ(read_record_bytes(&block, 0), 0);
  EXPECT_EQ(read_record_bytes(&block, 101), 0);
  EXPECT_EQ(read_record_bytes(&block, 0xffffffffu), 0);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(native_bytes_left(), 100);
  ASSERT_EQ(read_record_bytes(&block, 100), 1);
  EXPECT_EQ(block[99], 0x5a);
  // The block belongs to the caller once the read succeeds.
  mem_free_and_null(&block);
  docio_read_end(&saved);
}

TEST_F(NativeReaderTest, AScriptRecordLongerThanTheFileFails) {
  FileBuilder file;
  file.record(NREC_SCRIPT, body(4), -1, true);
  Bytes bytes = file.file();
  // The header word takes bytes 17 and 18 and the long length starts at 19. Changing its low byte
  // from 4 to 0xff announces 255 bytes where the file holds 4.
  bytes[17 + 2] = 0xff;  // the length's low byte: far past the file
  EXPECT_EQ(read_bytes(bytes), 0);
}

// Quotes, underscores, letters and digits do not end a word; blanks, line ends and the listed
// punctuation do.
TEST_F(NativeReaderTest, ScriptWordsEndAtTheNameBoundaries) {
  for (char c : std::string(" \t\r\n()=,;")) EXPECT_TRUE(is_script_word_delimiter(c)) << c;
  for (char c : std::string("_\"aZ9")) EXPECT_FALSE(is_script_word_delimiter(c)) << c;
}

}  // namespace
