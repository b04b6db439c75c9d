// BIFF formulas, names, shared strings and external references: the steps
// run on records put into the import context by hand, against a real
// document; strings split across CONTINUE records are read through the
// joined-data cursor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/excel/biff_names_impl.h"
#include "formats/excel/biff_records.h"
#include "formats/tests/excel_open_fixture.h"
#include "formats/tests/excel_test_reader.h"
#include "formula/lister.h"
#include "foundation/byteorder.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/names.h"
#include "sheet/tests/formula_doc_fixture.h"
#include "sheet/text_import.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// Little-endian record bodies built in the test.
struct Body {
  Bytes bytes;
  // The appending methods return the body itself, so a record can be written as one chain in the
  // order of its fields.
  Body &u8(int b) {
    bytes.push_back(static_cast<uint8_t>(b));
    return *this;
  }
  Body &u16(int w) { return u8(w & 0xFF).u8((w >> 8) & 0xFF); }
  Body &u32(uint32_t w) { return u16(static_cast<int>(w & 0xFFFF)).u16(static_cast<int>(w >> 16)); }
  Body &chars(const std::string &s) {
    for (unsigned char c : s) u8(c);
    return *this;
  }
  // Each character takes two bytes with a high byte of 0, so this can write just characters up to
  // 255; others are put in with u16.
  Body &wide(const std::string &s) {
    for (unsigned char c : s) u16(c);
    return *this;
  }
  Body &zeros(int n) {
    bytes.insert(bytes.end(), static_cast<size_t>(n), 0);
    return *this;
  }
  // A BIFF8 string of 8-bit characters.
  Body &str8(const std::string &s) { return u16(static_cast<int>(s.size())).u8(0).chars(s); }
};

class ExcelNames : public FormulaDocTest {
 protected:
  void SetUp() override {
    FormulaDocTest::SetUp();
    doc_ = open_document("Book", 2);
    current_document = doc_;
    current_sheet = 0;
    // The steps work on the reader's shared state and not on arguments, so both parts are cleared
    // and then given the few values that a running import would have set.
    test_reader()->state = BiffImportState{};
    *test_reader()->loop = BiffLoopState{};
    test_reader()->state.file_kind = BIFF_KIND_8;
    test_reader()->state.sheet_counter = 1;
    // The cleared state would name row 0 as the last cell row. -2 is no row at all, so the first
    // cell cannot be taken for a continuation of one.
    test_reader()->loop->last_cell_row = -2;
    import_field_cut = 0;
  }
  void TearDown() override {
    // The tables must be freed while the state still points to them; clearing it first would lose
    // them.
    biff_free_name_tables(test_reader());
    test_reader()->state = BiffImportState{};
    *test_reader()->loop = BiffLoopState{};
    import_field_cut = 0;
    FormulaDocTest::TearDown();
  }

  // Puts `body` into the record buffer as the record in hand, followed by
  // the header of a record of type `next`.
  void record(uint16_t type, const Bytes &body, uint16_t next = BIFF_REC_EOF) {
    // The buffer is filled with zeros for each record, so nothing of a longer record before it is
    // left behind this one.
    buffer_.assign(BIFF_BUFFER_LARGE, 0);
    ASSERT_LE(body.size() + 4, buffer_.size());
    if (!body.empty()) std::memcpy(buffer_.data(), body.data(), body.size());
    // Just the type of the next header is written; its length stays 0. The steps look at it to see
    // whether a CONTINUE, a STRING or a SHRFMLA follows.
    le_put_u16(buffer_.data() + body.size(), next);
    test_reader()->state.buffer = buffer_.data();
    test_reader()->state.record_type = type;
    // The read length includes the four bytes of the next header: a 10-byte body gives 14. A step
    // has to take 4 off to find where its record ends.
    test_reader()->state.read_length = static_cast<uint16_t>(body.size() + 4);
    test_reader()->state.next_is_continue = next == BIFF_REC_CONTINUE;
  }

  std::string text_at(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    const CellImage &image = cell_lookup_state.image;
    // A cell without text gives "<kind n>", so a failed comparison tells what was stored in its
    // place.
    const LenString *text = cell_image_text(&image);
    if (text != nullptr) return from_pstr(text);
    return "<kind " + std::to_string(cell_kind(image.state)) + ">";
  }

  WorksheetDocument *doc_ = nullptr;
  Bytes buffer_;
};

// Reads the strings of `data` split into records at `starts`.
std::vector<std::string> read_strings(const Bytes &data, std::vector<int32_t> starts, int n,
                                      bool *ended = nullptr) {
  // The bytes are passed as one joined block, with the offsets where later records begin. The
  // cursor structure takes a plain pointer, hence the cast. It refers to the caller's data and to
  // starts, which is why nothing of it is kept after the call.
  BiffSegments joined{const_cast<uint8_t *>(data.data()), static_cast<int32_t>(data.size()),
                      starts.data(), static_cast<int32_t>(starts.size())};
  BiffStringCursor cursor{&joined, 0, 0, false};
  std::vector<std::string> out;
  LenString text[PSTR_MAX_LEN + 1];
  for (int i = 0; i < n; i++) {
    // The 2 is the width of the character count in bytes, as Body::str8 writes it; short strings
    // have a count of 1 byte. The first string that cannot be read whole ends the list and is not
    // returned.
    if (!biff_cursor_string(&cursor, 2, text)) {
      if (ended) *ended = true;
      break;
    }
    out.push_back(from_pstr(text));
  }
  return out;
}

// Strings across record boundaries

TEST(ExcelStrings, SplitStringsRestartWithTheirOwnOptionByte) {
  // "Hello" split after "Hel": the rest comes 16-bit after an option byte
  // of 1; then "World" split with an 8-bit continuation (option byte 0);
  // then a string that starts right at a boundary, with no option byte.
  Body b;
  b.u16(5).u8(0).chars("Hel");
  const int32_t first = static_cast<int32_t>(b.bytes.size());
  // The records start at 6, 18 and 22. The first ends after "Hel" (3 + 3 bytes). The second takes
  // the option byte, "lo" in 4 bytes and the first 7 bytes of "World", whose remaining three
  // characters go back to 8 bits in the third.
  b.u8(1).wide("lo").u16(5).u8(1).wide("Wo");
  const int32_t second = static_cast<int32_t>(b.bytes.size());
  b.u8(0).chars("rld");
  const int32_t third = static_cast<int32_t>(b.bytes.size());
  // The boundary lies between two strings here, so the first byte is already the count. Taking it
  // for an option byte would shift everything after it.
  b.str8("next");
  EXPECT_EQ(read_strings(b.bytes, {first, second, third}, 3),
            (std::vector<std::string>{"Hello", "World", "next"}));
}

TEST(ExcelStrings, RichTextAndFarEastDataAreSkippedNotLost) {
  Body b;
  // Option bit 0x08 puts a run count before the characters, and each run takes 4 bytes after them:
  // two runs make the 8 zeros.
  b.u16(3).u8(0x08).u16(2).chars("abc").zeros(8);           // two runs
  // Option bit 0x04 puts a 32-bit length before the characters; that many bytes follow them.
  b.u16(2).u8(0x04).u32(5).chars("fe").zeros(5);            // far-east data
  // With both bits set the run count comes before the length, and after the characters the runs
  // before the far-east data. Bit 0x01 makes the characters 16-bit, so 0x0D is all three.
  b.u16(2).u8(0x0D).u16(1).u32(3).wide("xy").zeros(4 + 3);  // both, 16-bit
  b.str8("end");
  // The runs of the third string cross a record boundary without a byte.
  const int32_t inside_runs = static_cast<int32_t>(b.bytes.size()) - 5 - 6;
  // The boundary is at byte 45 of 56, two bytes into the four of the third string's run. Only
  // characters restart with an option byte after a boundary; if skipped data did too, "end" would
  // be read one byte off.
  EXPECT_EQ(read_strings(b.bytes, {inside_runs}, 4),
            (std::vector<std::string>{"abc", "fe", "xy", "end"}));
}

TEST(ExcelStrings, WideCharactersAboveLatinBecomeQuestionMarks) {
  Body b;
  // 0x20AC does not fit into one byte and gives "?", while 0xE9 does. A character is replaced and
  // not dropped, so the text keeps its length of three.
  b.u16(3).u8(1).u16('a').u16(0x20AC).u16(0xE9);
  EXPECT_EQ(read_strings(b.bytes, {}, 1), std::vector<std::string>{"a?\xE9"});
}

TEST(ExcelStrings, TruncatedDataEndsTheStringsAndLongTextIsCut) {
  bool ended = false;
  Body b;
  // The second string promises 10 characters and has 5. It is left out as a whole and not returned
  // as "short", and the reader says that the data ended.
  b.str8("ok").u16(10).u8(0).chars("short");
  EXPECT_EQ(read_strings(b.bytes, {}, 5, &ended), std::vector<std::string>{"ok"});
  EXPECT_TRUE(ended);

  import_field_cut = 0;
  Body longer;
  // A string longer than 255 characters is cut but still counts as read. The cut is noted in
  // import_field_cut, which the test sets back to 0 because it is shared by the imports.
  longer.str8(std::string(300, 'x'));
  const auto strings = read_strings(longer.bytes, {}, 1);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].size(), 255u);
  EXPECT_EQ(import_field_cut, 1);
  import_field_cut = 0;
}

TEST(ExcelStrings, BoundedReaderReportsWhatTheStringTakes) {
  Body b;
  b.u8(3).u8(1).wide("abc");  // a short string: count byte, 16-bit characters
  LenString out[PSTR_MAX_LEN + 1];
  // The return value is the number of bytes used: count, option byte and 3 * 2 bytes of characters
  // make 8.
  EXPECT_EQ(biff_unicode_text(b.bytes.data(), static_cast<int32_t>(b.bytes.size()), 1, out), 8);
  EXPECT_EQ(from_pstr(out), "abc");
  // Five bytes leave room for one whole character and half of the next. The result is -1, but what
  // was complete is still in the output.
  EXPECT_EQ(biff_unicode_text(b.bytes.data(), 5, 1, out), -1);
  EXPECT_EQ(from_pstr(out), "a");
}

TEST_F(ExcelNames, SharedStringCountIsBoundedByTheData) {
  Body sst;
  // The record claims 0xFFFFFFFF different strings and holds two whole ones and the start of a
  // third. The table has to follow the data: trusting the count would ask for an enormous block.
  sst.u32(3).u32(0xFFFFFFFF).str8("alpha").str8("b").u16(40).u8(0).chars("cut");
  record(0x00FC, sst.bytes);
  ASSERT_EQ(biff_sst_record(test_reader()), 1);
  ASSERT_EQ(test_reader()->state.string_count, 2u);
  EXPECT_EQ(from_pstr(test_reader()->state.strings[0]), "alpha");
  EXPECT_EQ(from_pstr(test_reader()->state.strings[1]), "b");
}

TEST_F(ExcelNames, AnSstWithoutStringsGivesAnEmptyTable) {
  // An empty body, counts of 0 and counts of 9 without any string all give an empty table and no
  // error.
  for (const Bytes &body : {Bytes{}, Body().u32(0).u32(0).bytes, Body().u32(9).u32(9).bytes}) {
    record(0x00FC, body);
    ASSERT_EQ(biff_sst_record(test_reader()), 1);
    EXPECT_EQ(test_reader()->state.string_count, 0u);
  }
}

// Names

TEST_F(ExcelNames, BuiltInNamesTakeTheirTextAndOthersKeepTheirs) {
  struct Case {
    int kind;
    uint16_t option;
    std::string name;
    bool wide;
    std::string expected;
  };
  // Option 0x0020 makes the single character a code for a built-in name, and a code without a text
  // becomes "Unknown_Builtin". Without the option "x" is just a short name. In the BIFF5 case the
  // code is 0, so the name must be taken by its length and not as a string ended by 0.
  const Case cases[] = {
      {6, 0x0020, std::string(1, '\x06'), false, "Print_Area"},
      {6, 0x0020, std::string(1, '\x0C'), false, "Sheet_Title"},
      {6, 0x0020, std::string(1, '\x0D'), false, "Unknown_Builtin"},
      {6, 0x0000, "x", false, "x"},  // a one-letter name of the user
      {6, 0x0000, "Sales", true, "Sales"},
      {5, 0x0020, std::string(1, '\x00'), false, "Consolidate_Area"},
      {5, 0x0000, "Costs", false, "Costs"},
  };
  for (const Case &c : cases) {
    test_reader()->state.file_kind = c.kind;
    Body b;
    // The lengths of the name and of the tokens come first, the characters and the tokens after
    // the 8 fixed bytes. BIFF8 has an option byte before the characters, which does not count in
    // the name's length.
    b.u16(c.option).u8(0).u8(static_cast<int>(c.name.size())).u16(3).zeros(8);
    if (c.kind == 6) b.u8(c.wide ? 1 : 0);
    if (c.wide) {
      b.wide(c.name);
    } else {
      b.chars(c.name);
    }
    b.u8(0x1E).u16(7);  // the tokens: the number 7
    record(BIFF_REC_NAME, b.bytes);
    ASSERT_EQ(biff_name_record(test_reader()), 1);
    // The table keeps growing over the cases, so the entry just read is the last one.
    const BiffNameEntry &entry = test_reader()->state.names[test_reader()->state.name_count - 1];
    EXPECT_EQ(from_pstr(entry.name), c.expected);
    EXPECT_EQ(entry.token_length, 3);
    EXPECT_EQ(entry.tokens[0], 0x1E);
  }
}

TEST_F(ExcelNames, ADamagedNameKeepsItsPlaceWithoutTokens) {
  Body b;
  // The name claims 200 characters and the record has 5. Formulas refer to names by their
  // position, so leaving the entry out would shift every name after it.
  b.u16(0).u8(0).u8(200).u16(3).zeros(8).u8(0).chars("short");
  record(BIFF_REC_NAME, b.bytes);
  ASSERT_EQ(biff_name_record(test_reader()), 1);
  ASSERT_EQ(test_reader()->state.name_count, 1);
  EXPECT_EQ(test_reader()->state.names[0].token_length, 0);
  EXPECT_EQ(biff_decode_pending_names(test_reader()), 1);  // nothing to decode
}

// External references

TEST_F(ExcelNames, DocumentNamesAreDecodedSplitAndMarked) {
  struct Case {
    std::string encoded;  // kind byte and characters
    std::string book;
    bool quoted;
    std::string sheet;  // "<none>" without one
  };
  // Literals are split where the next letter would be read as part of the hex escape, as the C
  // after \x01. In a path, \x03 separates the parts and just the last is kept; after \x05 comes a
  // length, here 3, and that many characters are dropped.
  const Case cases[] = {
      {"\x03Sales", "Sales", false, "<none>"},
      {"\x03[Budget]Year 1", "Budget", false, "Year 1"},
      {"\x01\x01"
       "C\x03"
       "dir\x03"
       "Book1.xls",
       "Book1.xls", true, "<none>"},
      {"\x01\x05\x03srv"
       "abc",
       "abc", false, "<none>"},
      {"\x01\x09"
       "x12",
       "\x0B", true, "<none>"},
      {"\x04"
       "app\x03topic",
       "app|topic", true, "<none>"},
      {"\x03", "", true, "<none>"},
      {"\x03 lead", " lead", true, "<none>"},
  };
  for (const Case &c : cases) {
    LenString encoded[PSTR_MAX_LEN + 2];
    to_pstr(c.encoded, encoded);
    LenString book[PSTR_MAX_LEN + 1];
    const uint8_t *sheet = nullptr;
    biff_decode_document_name(book, &sheet, encoded);
    // A first byte of PSTR_MAX_LEN is no length here but the mark for a name that needs quotes;
    // the string proper then starts one byte later.
    const bool quoted = book[0] == PSTR_MAX_LEN;
    EXPECT_EQ(quoted, c.quoted) << c.book;
    EXPECT_EQ(from_pstr(quoted ? book + 1 : book), c.book);
    EXPECT_EQ(sheet ? from_pstr(sheet) : "<none>", c.sheet) << c.book;
  }
}

TEST_F(ExcelNames, ExternSheetCountIsBoundedByTheRecord) {
  Body b;
  // The count says 500 references, but the record has room for two of three words each: book 0
  // with sheets 1 to 1, and book 1 with sheets 0 to 2.
  b.u16(500).u16(0).u16(1).u16(1).u16(1).u16(0).u16(2);
  record(0x0017, b.bytes);
  ASSERT_EQ(biff_externsheet_record(test_reader()), 1);
  ASSERT_EQ(test_reader()->state.extern_sheet_count, 2);
  EXPECT_EQ(test_reader()->state.extern_sheets[1].book, 1);
  EXPECT_EQ(test_reader()->state.extern_sheets[1].last_sheet, 2);
}

TEST_F(ExcelNames, SupbooksGiveBooksAndNamesGoToTheLastOne) {
  // An EXTERNNAME before any book is left out.
  Body early;
  early.u16(0).u32(0).u8(3).u8(0).chars("Fun");
  record(0x0023, early.bytes);
  ASSERT_EQ(biff_externname_record(test_reader()), 1);

  record(0x01AE, Body().u16(3).u16(0x0401).bytes);  // this workbook
  ASSERT_EQ(biff_supbook_record(test_reader()), 1);
  Body other;
  // The first word is the number of sheets, then come the encoded document name and the sheet
  // names. The record for this workbook above has 0x0401 where the name would be, and its entry
  // keeps no book name.
  other.u16(2).str8(std::string("\x01") + "[Other]").str8("First").str8("Second");
  record(0x01AE, other.bytes);
  ASSERT_EQ(biff_supbook_record(test_reader()), 1);
  record(0x0023, early.bytes);
  ASSERT_EQ(biff_externname_record(test_reader()), 1);

  ASSERT_EQ(test_reader()->state.extern_book_count, 2);
  EXPECT_EQ(test_reader()->state.extern_books[0].book, nullptr);
  const BiffExternBook &book = test_reader()->state.extern_books[1];
  ASSERT_NE(book.book, nullptr);
  EXPECT_EQ(from_pstr(book.book), "Other");
  ASSERT_EQ(book.sheet_count, 2);
  EXPECT_EQ(from_pstr(book.sheets[1]), "Second");
  // The lists run parallel to the books: the one of this workbook stays empty and "Fun" belongs to
  // the second. The EXTERNNAME read before any book must not appear in either.
  ASSERT_GE(test_reader()->state.extern_name_list_count, 2);
  EXPECT_EQ(test_reader()->state.extern_names[0].count, 0);
  ASSERT_EQ(test_reader()->state.extern_names[1].count, 1);
  EXPECT_EQ(from_pstr(test_reader()->state.extern_names[1].names[0]), "Fun");
}

TEST_F(ExcelNames, SupbookSheetCountIsBoundedByTheData) {
  Body b;
  // 60000 sheets are claimed and one is present, so the book keeps one.
  b.u16(60000).str8(std::string("\x01") + "Far").str8("Only");
  record(0x01AE, b.bytes);
  ASSERT_EQ(biff_supbook_record(test_reader()), 1);
  ASSERT_EQ(test_reader()->state.extern_book_count, 1);
  EXPECT_EQ(test_reader()->state.extern_books[0].sheet_count, 1);
}

TEST_F(ExcelNames, Biff5ExternSheetsTakeDocumentNamesAndTheirNames) {
  test_reader()->state.file_kind = BIFF_KIND_5;
  // The EXTERNCOUNT says 1 but three sheets follow, so the count can be no more than a first guess
  // for the size of the table.
  record(0x0016, Body().u16(1).bytes);
  ASSERT_EQ(biff_externcount_record(test_reader()), 1);
  const std::string names[] = {"\x03Sheet2", "\x03[Book2]Data", "\x03Third"};
  for (const std::string &n : names) {
    Body b;
    // The length byte includes the kind byte \x03, and there is no option byte in BIFF5, neither
    // here nor in the external name below.
    b.u8(static_cast<int>(n.size())).chars(n);
    record(0x0017, b.bytes);
    ASSERT_EQ(biff_externsheet_record(test_reader()), 1);
    Body name;
    name.u16(0).u32(0).u8(2).chars("nm");
    record(0x0023, name.bytes);
    ASSERT_EQ(biff_externname_record(test_reader()), 1);
  }
  ASSERT_EQ(test_reader()->state.extern_sheet_count, 3);
  EXPECT_EQ(from_pstr(test_reader()->state.extern_sheets5[1].book), "Book2");
  EXPECT_EQ(from_pstr(test_reader()->state.extern_sheets5[1].sheet), "Data");
  EXPECT_EQ(test_reader()->state.extern_sheets5[0].sheet, nullptr);
  // In BIFF5 an external name belongs to the EXTERNSHEET read last, so taking turns between the
  // two gives each sheet one name.
  for (int i = 0; i < 3; i++) EXPECT_EQ(test_reader()->state.extern_names[i].count, 1) << i;
  // A length byte past the record is cut to the record.
  record(0x0017, Body().u8(200).chars("\x03Short").bytes);
  ASSERT_EQ(biff_externsheet_record(test_reader()), 1);
  EXPECT_EQ(from_pstr(test_reader()->state.extern_sheets5[3].book), "Short");
}

// Shared formulas

TEST_F(ExcelNames, SharedFormulaGroupsComeFromTheCacheOrTheNextShrfmla) {
  uint8_t tokens[] = {0x1E, 0x05, 0x00};
  // The table and the copy of the tokens come from the program's own allocator. The reader's state
  // holds them until TearDown, when the local array of this test is already gone.
  test_reader()->state.shared =
      static_cast<BiffSharedFormula *>(mem_alloc_zero(4 * sizeof(BiffSharedFormula)));
  void *copy = nullptr;
  ASSERT_EQ(mem_dup_block(tokens, &copy, sizeof tokens), 1);
  // The group is anchored at row 3, column 1, and that pair is what a member's formula asks for.
  test_reader()->state.shared[0] = BiffSharedFormula{3, 1, 3, static_cast<uint8_t *>(copy), 3};
  test_reader()->state.shared_count = 1;
  record(0x0006, Body().zeros(27).bytes, 0x0203);
  const BiffSharedFormula *group = nullptr;
  ASSERT_EQ(biff_shared_formula_tokens(test_reader(), 3, 1, &group), 1);
  EXPECT_EQ(group->token_length, 3);
  EXPECT_EQ(group->tokens[0], 0x1E);
  // An unknown group whose SHRFMLA is not next: the record is left unread.
  const uint16_t read_before = test_reader()->state.read_length;
  EXPECT_EQ(biff_shared_formula_tokens(test_reader(), 9, 9, &group), 0);
  EXPECT_EQ(group, nullptr);
  // An unchanged read length shows that the record after this one is still waiting in the file.
  // Had the search read it, the record loop would miss it.
  EXPECT_EQ(test_reader()->state.read_length, read_before);
}

// Damaged records

TEST_F(ExcelNames, DamagedRecordsNeverReadPastTheirBodies) {
  using Step = int (*)(ExcelReader *);
  struct Seed {
    uint16_t type;
    Step step;
    Bytes body;
  };
  // The bodies are valid, so a few changed bytes still get past the first checks. Each is paired
  // with its type and step, because the steps are called directly and not through the record loop.
  const Seed seeds[] = {
      {0x00FC, biff_sst_record,
       Body().u32(4).u32(4).str8("one").u16(2).u8(0x0D).u16(1).u32(2).wide("tw").zeros(6).bytes},
      {0x01AE, biff_supbook_record, Body().u16(2).str8("\x01[B]").str8("S1").str8("S2").bytes},
      {0x0017, biff_externsheet_record,
       Body().u16(2).u16(0).u16(0).u16(0).u16(0).u16(1).u16(1).bytes},
      {0x0023, biff_externname_record, Body().u16(0).u32(0).u8(3).u8(1).wide("abc").bytes},
      {BIFF_REC_NAME, biff_name_record,
       Body().u16(0).u8(0).u8(2).u16(3).zeros(8).u8(0).chars("nm").u8(0x1E).u16(1).bytes},
      {0x0016, biff_externcount_record, Body().u16(3).bytes},
  };
  std::mt19937 random(22);
  for (int round = 0; round < fuzz_rounds(300); round++) {
    const Seed &seed = seeds[random() % std::size(seeds)];
    Bytes body = seed.body;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes && !body.empty(); i++)
      body[random() % body.size()] = static_cast<uint8_t>(random());
    // The new length lies between 0 and two bytes more than the old one, so records are cut
    // anywhere, down to nothing, or followed by up to two zeros.
    body.resize(random() % (body.size() + 3));
    // One import is of one kind: the second half reads BIFF5.
    if (round == fuzz_rounds(300) / 2) {
      // The tables hold BIFF8 entries at this point. They are freed before the kind changes, so
      // that no step finds entries built for the other kind.
      biff_free_name_tables(test_reader());
      test_reader()->state.file_kind = BIFF_KIND_5;
    }
    // The record sits at the end of a buffer of its exact size, so that a
    // read past its body is a read past the block.
    Bytes exact = body;
    exact.resize(body.size() + 4, 0);
    test_reader()->state.buffer = exact.data();
    test_reader()->state.read_length = static_cast<uint16_t>(exact.size());
    test_reader()->state.next_is_continue = 0;
    test_reader()->state.record_type = seed.type;
    // Damage in a single record is no reason to stop the import: the step drops what it cannot use
    // and still returns 1.
    ASSERT_EQ(seed.step(test_reader()), 1) << "round " << round;
  }
  // The last buffer went away with its round, so the reader must not keep the pointer to it.
  test_reader()->state.buffer = nullptr;
}

// Formulas through the decoder

// A FORMULA record of (row, column) with the cached result and tokens.
Bytes formula_record(int row, int column, const Bytes &result, const Bytes &tokens,
                     int option = 0) {
  Body b;
  // The record is the cell's row, column and XF (15 here), the 8-byte result, the options, 4
  // unused bytes and the length of the tokens. The tokens therefore start at byte 22.
  b.u16(row).u16(column).u16(15);
  b.bytes.insert(b.bytes.end(), result.begin(), result.end());
  b.u16(option).u32(0).u16(static_cast<int>(tokens.size()));
  b.bytes.insert(b.bytes.end(), tokens.begin(), tokens.end());
  return b.bytes;
}

Bytes number_result(double x) {
  Bytes b(8);
  std::memcpy(b.data(), &x, 8);
  return b;
}
Bytes special_result(int kind, int value) {
  // The two bytes of 0xFF at the end tell that the result is not a number. The first byte is then
  // its kind, 0 text, 1 boolean or 2 error, and the third its value; a text has no value here and
  // comes in a record of its own.
  return {static_cast<uint8_t>(kind), 0, static_cast<uint8_t>(value), 0, 0, 0, 0xFF, 0xFF};
}

// The number 1, the number 2 and the addition, in the order of a stack machine: 3 + 3 + 1 = 7
// bytes.
const Bytes kOnePlusTwo = {0x1E, 1, 0, 0x1E, 2, 0, 0x03};

class ExcelFormulas : public ExcelNames {
 protected:
  void SetUp() override {
    ExcelNames::SetUp();
    text_.assign(BIFF_TEXT_BUFFER, 0);
    test_reader()->state.text = text_.data();
    // Can be set just after the base class has opened the document. The expected listings, such as
    // "A1*2", depend on it.
    doc_->reference_style = 1;  // A1
  }
  void TearDown() override {
    // The buffer belongs to this object, so the reader lets go of it before it is destroyed.
    test_reader()->state.text = nullptr;
    ExcelNames::TearDown();
  }
  // Runs the FORMULA record as the cell step does after its own steps.
  int formula(const Bytes &body, uint16_t next = BIFF_REC_EOF) {
    record(0x0006, body, next);
    // The cell step, which is not run here, would have set the current cell from the record. The
    // formula step is given no position of its own and relies on these two.
    current_row = static_cast<int16_t>(le_get_u16(body.data()));
    current_column = static_cast<int16_t>(le_get_u16(body.data() + 2));
    test_reader()->loop->image = CellImage{};
    return biff_formula_cell(test_reader(), &test_reader()->loop->image);
  }
  const CellImage &at(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    return cell_lookup_state.image;
  }
  std::string listed(int row, int column) {
    // A copy is taken because the reference points into the state of the last lookup, which
    // another lookup would overwrite.
    const CellImage image = at(row, column);
    if (!cell_is_formula(image.state)) return "<no formula>";
    // Relative references are listed as seen from the current cell, and list_formula gets no cell
    // as an argument.
    current_row = static_cast<int16_t>(row);
    current_column = static_cast<int16_t>(column);
    char text[256];
    return list_formula(doc_, image.formula, text, sizeof text) < 0 ? "<error>" : text;
  }
  std::vector<char> text_;
};

TEST_F(ExcelFormulas, FormulasAreStoredWithTheResultTheFileHolds) {
  ASSERT_EQ(formula(formula_record(2, 1, number_result(3), kOnePlusTwo)), 1);
  EXPECT_EQ(listed(2, 1), "1+2");
  EXPECT_EQ(at(2, 1).value.number, 3);

  ASSERT_EQ(formula(formula_record(3, 1, special_result(1, 1), kOnePlusTwo)), 1);
  EXPECT_EQ(at(3, 1).value.number, 1);  // a boolean result
  ASSERT_EQ(formula(formula_record(4, 1, special_result(2, 0x07), kOnePlusTwo)), 1);
  EXPECT_EQ(cell_kind(at(4, 1).state), CELL_ERROR);

  // A text result comes in the STRING record after the formula.
  ASSERT_EQ(formula(formula_record(5, 1, special_result(0, 0), kOnePlusTwo), 0x0207), 1);
  // The STRING record has no address. Its text goes to the formula cell that was left waiting,
  // which is also why the same record given a second time below finds no cell and is dropped.
  record(0x0207, Body().str8("a text result").bytes);
  ASSERT_EQ(biff_string_record(test_reader()), 1);
  EXPECT_TRUE(cell_is_formula(at(5, 1).state));
  EXPECT_EQ(text_at(5, 1), "a text result");
  // A STRING after no formula is dropped.
  ASSERT_EQ(biff_string_record(test_reader()), 1);
}

TEST_F(ExcelFormulas, FormulasThatCannotBeCarriedBecomeText) {
  ASSERT_EQ(formula(formula_record(1, 0, number_result(0), {0x2A, 0, 0, 0, 0})), 1);
  EXPECT_EQ(text_at(1, 0), "#XL #REF");
  // A damaged record (tokens past its body) stores nothing.
  Bytes damaged = formula_record(2, 0, number_result(0), kOnePlusTwo);
  // The record still promises 7 bytes of tokens but ends after 5. The step returns 1, so the
  // import goes on without this cell.
  damaged.resize(damaged.size() - 2);
  ASSERT_EQ(formula(damaged), 1);
  EXPECT_EQ(cell_kind(at(2, 0).state), CELL_EMPTY);
}

TEST_F(ExcelFormulas, DataTableCellsKeepTheirResultAsAValue) {
  const Bytes table = {0x02, 1, 0, 1, 0};
  // The token 0x02 refers to a data table, which cannot be kept as a formula in the cell, so just
  // the result of 4.5 is stored.
  ASSERT_EQ(formula(formula_record(3, 2, number_result(4.5), table)), 1);
  EXPECT_EQ(cell_kind(at(3, 2).state), CELL_NUMBER);
  EXPECT_FALSE(cell_is_formula(at(3, 2).state));
  EXPECT_EQ(at(3, 2).value.number, 4.5);
  ASSERT_EQ(formula(formula_record(4, 2, special_result(2, 0x07), table)), 1);
  EXPECT_EQ(cell_kind(at(4, 2).state), CELL_ERROR);
  ASSERT_EQ(formula(formula_record(5, 2, special_result(0, 0), table), 0x0207), 1);
  test_reader()->state.file_kind = BIFF_KIND_5;  // BIFF5: a 16-bit count and the characters
  record(0x0207, Body().u16(5).chars("table").bytes);
  ASSERT_EQ(biff_string_record(test_reader()), 1);
  EXPECT_EQ(text_at(5, 2), "table");
}

TEST_F(ExcelFormulas, SharedFormulasAreReadRelativeToEachMember) {
  // The group anchored at B1: the cell to the left, times 2 (tRefN, both
  // offsets relative).
  const Bytes tokens = {0x2C, 0, 0, 0xFF, 0xFF, 0x1E, 2, 0, 0x05};
  test_reader()->state.shared =
      static_cast<BiffSharedFormula *>(mem_alloc_zero(4 * sizeof(BiffSharedFormula)));
  void *copy = nullptr;
  ASSERT_EQ(mem_dup_block(tokens.data(), &copy, tokens.size()), 1);
  // The tokens take 1 + 4 bytes for the reference, 3 for the number 2 and 1 for the
  // multiplication, 9 in all.
  test_reader()->state.shared[0] =
      BiffSharedFormula{0, 1, static_cast<uint16_t>(tokens.size()), static_cast<uint8_t *>(copy),
                        static_cast<uint16_t>(tokens.size())};
  test_reader()->state.shared_count = 1;
  const Bytes member = {0x01, 0, 0, 1, 0};  // tExp: the anchor B1
  // Row 0 is the anchor itself and gives A1*2; rows 1 and 20 give A2*2 and A21*2. If the offset
  // were applied to the anchor and not to the member, all three would show A1.
  for (int row : {0, 1, 20}) {
    ASSERT_EQ(formula(formula_record(row, 1, number_result(0), member, 0x0008)), 1);
    EXPECT_EQ(listed(row, 1), "A" + std::to_string(row + 1) + "*2");
  }
  // Not every writer flags the members: the cached group is found anyway.
  ASSERT_EQ(formula(formula_record(7, 1, number_result(0), member)), 1);
  EXPECT_EQ(listed(7, 1), "A8*2");
  // A member of an unknown group whose SHRFMLA does not follow is left out.
  ASSERT_EQ(formula(formula_record(5, 1, number_result(0), {0x01, 9, 0, 9, 0}, 0x0008)), 1);
  EXPECT_EQ(cell_kind(at(5, 1).state), CELL_EMPTY);
}

TEST_F(ExcelFormulas, ArrayFormulasFillTheirRangeWithTheirText) {
  // The members' FORMULA records (tExp) store nothing themselves.
  ASSERT_EQ(formula(formula_record(1, 1, number_result(0), {0x01, 1, 0, 1, 0})), 1);
  EXPECT_EQ(cell_kind(at(1, 1).state), CELL_EMPTY);
  Body array;
  // The range is given as rows 1 to 2 in words and columns 1 to 2 in single bytes, then come
  // options, 4 bytes and the length of the tokens.
  array.u16(1).u16(2).u8(1).u8(2).u16(0).u32(0).u16(static_cast<int>(kOnePlusTwo.size()));
  array.bytes.insert(array.bytes.end(), kOnePlusTwo.begin(), kOnePlusTwo.end());
  record(0x0221, array.bytes);
  ASSERT_EQ(biff_array_record(test_reader()), 1);
  // All four cells get the text, cell (1, 1) too, which its own FORMULA record had left empty.
  for (int row : {1, 2})
    for (int column : {1, 2}) EXPECT_EQ(text_at(row, column), "#XL {1+2}") << row << column;
  EXPECT_EQ(cell_kind(at(3, 1).state), CELL_EMPTY);
}

// Names through the decoder

// A BIFF8 NAME record of `name` (8-bit) with `tokens`.
Bytes name_record(const std::string &name, const Bytes &tokens) {
  Body b;
  b.u16(0).u8(0).u8(static_cast<int>(name.size())).u16(static_cast<int>(tokens.size())).zeros(8);
  b.u8(0).chars(name);
  b.bytes.insert(b.bytes.end(), tokens.begin(), tokens.end());
  return b.bytes;
}

TEST_F(ExcelFormulas, ReferenceNamesAreDefinedAndOthersKeepTheirText) {
  // This workbook's book and one reference entry for its first sheet.
  record(0x01AE, Body().u16(2).u16(0x0401).bytes);
  ASSERT_EQ(biff_supbook_record(test_reader()), 1);
  // One entry: book 0, first and last sheet 0. The two zeros after 0x3B in the area's tokens are
  // the number of this entry.
  record(0x0017, Body().u16(1).u16(0).u16(0).u16(0).bytes);
  ASSERT_EQ(biff_externsheet_record(test_reader()), 1);
  const Bytes area = {0x3B, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};  // rows 1-2, columns A-B
  // The three take different ways: a reference that can be defined, a plain value, and a reference
  // under a name with a dot. Just the first may end up among the document's names.
  for (const auto &[name, tokens] : std::vector<std::pair<std::string, Bytes>>{
           {"Area", area}, {"Rate", {0x1E, 7, 0}}, {"Bad.Name", area}}) {
    record(BIFF_REC_NAME, name_record(name, tokens));
    ASSERT_EQ(biff_name_record(test_reader()), 1);
  }
  // The NAME records only collect tokens; their decoding is a separate step after all of them have
  // been read. By then the book and the reference entry that the area needs are in place.
  ASSERT_EQ(biff_decode_pending_names(test_reader()), 1);
  LenString name[PSTR_MAX_LEN + 2];
  EXPECT_GE(name_find(to_pstr("Area", name), doc_), 0);
  EXPECT_EQ(test_reader()->state.names[0].reference_flag, 1);
  EXPECT_EQ(name_find(to_pstr("Rate", name), doc_), -1);
  EXPECT_EQ(test_reader()->state.names[1].reference_flag, 0);
  EXPECT_EQ(from_pstr(test_reader()->state.names[1].definition), "7");
  // A name this system cannot hold stays text, like a name for a value.
  EXPECT_EQ(test_reader()->state.names[2].reference_flag, 0);
  EXPECT_EQ(name_find(to_pstr("Bad.Name", name), doc_), -1);
}

// A workbook written by xlwt

// `utf8` as the import reads it: characters up to 255 in the internal
// character set, others "?".
std::string imported(const std::string &utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    // Takes the lead byte's own bits: "ß" is C3 9F, so 0xC3 & 0x1F gives 3, and adding the six
    // bits of 0x9F gives 0xDF. The loop relies on well-formed input and does not check that the
    // following bytes are there.
    unsigned code = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; k++) code = (code << 6) | (utf8[i + k] & 0x3F);
    i += 1 + extra;
    // One "?" stands for a whole character, not for each of its bytes: "日本語" gives three of them
    // out of nine bytes.
    out += static_cast<char>(code <= 0xFF ? ExternalToInternalTable[code] : '?');
  }
  return out;
}

class ExcelSharedStrings : public ExcelOpenTest {};

TEST_F(ExcelSharedStrings, StringsAcrossContinueRecordsComeWhole) {
  WorksheetDocument *document = open_workbook(fixture("xlwt-sst.xls"));
  ASSERT_NE(document, nullptr);
  // The words mix texts that fit in 8 bits with ones that need 16, so strings of both widths can
  // meet a record boundary.
  const char *words[] = {"alpha", "beta", "Straße", "Ωμέγα", "naïve", "Ελληνικά", "fin", "日本語"};
  const int sheet = document->sheets[0].sheet_id;
  for (int i = 0; i < 800; i++) {
    const std::string expected =
        imported(words[i % 8]) + " " + std::to_string(i) + " " + std::string(i % 13, 'z');
    // The strings fill four columns row by row: number 15 is in row 3, column 3, and the 800
    // strings take 200 rows.
    cell_lookup(document, sheet, i / 4, i % 4);
    const LenString *text = cell_image_text(&cell_lookup_state.image);
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(from_pstr(text), expected) << i;
  }
}

}  // namespace
