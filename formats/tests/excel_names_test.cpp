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
#include "foundation/byteorder.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_store.h"
#include "sheet/tests/formula_doc_fixture.h"
#include "sheet/text_import.h"

namespace {

// Little-endian record bodies built in the test.
struct Body {
  Bytes bytes;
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
    biff_state = BiffImportState{};
    biff_loop = BiffLoopState{};
    biff_state.file_kind = 6;
    biff_state.sheet_counter = 1;
    biff_loop.last_cell_row = -2;
    import_field_cut = 0;
  }
  void TearDown() override {
    biff_free_name_tables();
    biff_state = BiffImportState{};
    biff_loop = BiffLoopState{};
    import_field_cut = 0;
    FormulaDocTest::TearDown();
  }

  // Puts `body` into the record buffer as the record in hand, followed by
  // the header of a record of type `next`.
  void record(uint16_t type, const Bytes &body, uint16_t next = BIFF_EOF) {
    buffer_.assign(BIFF_BUFFER_LARGE, 0);
    ASSERT_LE(body.size() + 4, buffer_.size());
    if (!body.empty()) std::memcpy(buffer_.data(), body.data(), body.size());
    le_put_u16(buffer_.data() + body.size(), next);
    biff_state.buffer = buffer_.data();
    biff_state.record_type = type;
    biff_state.read_length = static_cast<uint16_t>(body.size() + 4);
    biff_state.next_is_continue = next == BIFF_CONTINUE;
  }

  std::string text_at(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    const CellImage &image = cell_lookup_state.image;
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
  BiffSegments joined{const_cast<uint8_t *>(data.data()), static_cast<int32_t>(data.size()),
                      starts.data(), static_cast<int32_t>(starts.size())};
  BiffStringCursor cursor{&joined, 0, 0};
  std::vector<std::string> out;
  LenString text[PSTR_MAX_LEN + 1];
  for (int i = 0; i < n; i++) {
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
  b.u8(1).wide("lo").u16(5).u8(1).wide("Wo");
  const int32_t second = static_cast<int32_t>(b.bytes.size());
  b.u8(0).chars("rld");
  const int32_t third = static_cast<int32_t>(b.bytes.size());
  b.str8("next");
  EXPECT_EQ(read_strings(b.bytes, {first, second, third}, 3),
            (std::vector<std::string>{"Hello", "World", "next"}));
}

TEST(ExcelStrings, RichTextAndFarEastDataAreSkippedNotLost) {
  Body b;
  b.u16(3).u8(0x08).u16(2).chars("abc").zeros(8);           // two runs
  b.u16(2).u8(0x04).u32(5).chars("fe").zeros(5);            // far-east data
  b.u16(2).u8(0x0D).u16(1).u32(3).wide("xy").zeros(4 + 3);  // both, 16-bit
  b.str8("end");
  // The runs of the third string cross a record boundary without a byte.
  const int32_t inside_runs = static_cast<int32_t>(b.bytes.size()) - 5 - 6;
  EXPECT_EQ(read_strings(b.bytes, {inside_runs}, 4),
            (std::vector<std::string>{"abc", "fe", "xy", "end"}));
}

TEST(ExcelStrings, WideCharactersAboveLatinBecomeQuestionMarks) {
  Body b;
  b.u16(3).u8(1).u16('a').u16(0x20AC).u16(0xE9);
  EXPECT_EQ(read_strings(b.bytes, {}, 1), std::vector<std::string>{"a?\xE9"});
}

TEST(ExcelStrings, TruncatedDataEndsTheStringsAndLongTextIsCut) {
  bool ended = false;
  Body b;
  b.str8("ok").u16(10).u8(0).chars("short");
  EXPECT_EQ(read_strings(b.bytes, {}, 5, &ended), std::vector<std::string>{"ok"});
  EXPECT_TRUE(ended);

  import_field_cut = 0;
  Body longer;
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
  EXPECT_EQ(biff_unicode_text(b.bytes.data(), static_cast<int32_t>(b.bytes.size()), 1, out), 8);
  EXPECT_EQ(from_pstr(out), "abc");
  EXPECT_EQ(biff_unicode_text(b.bytes.data(), 5, 1, out), -1);
  EXPECT_EQ(from_pstr(out), "a");
}

TEST_F(ExcelNames, SharedStringCountIsBoundedByTheData) {
  Body sst;
  sst.u32(3).u32(0xFFFFFFFF).str8("alpha").str8("b").u16(40).u8(0).chars("cut");
  record(0x00FC, sst.bytes);
  ASSERT_EQ(biff_sst_record(), 1);
  ASSERT_EQ(biff_state.string_count, 2u);
  EXPECT_EQ(from_pstr(biff_state.strings[0]), "alpha");
  EXPECT_EQ(from_pstr(biff_state.strings[1]), "b");
}

TEST_F(ExcelNames, AnSstWithoutStringsGivesAnEmptyTable) {
  for (const Bytes &body : {Bytes{}, Body().u32(0).u32(0).bytes, Body().u32(9).u32(9).bytes}) {
    record(0x00FC, body);
    ASSERT_EQ(biff_sst_record(), 1);
    EXPECT_EQ(biff_state.string_count, 0u);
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
    biff_state.file_kind = c.kind;
    Body b;
    b.u16(c.option).u8(0).u8(static_cast<int>(c.name.size())).u16(3).zeros(8);
    if (c.kind == 6) b.u8(c.wide ? 1 : 0);
    if (c.wide) {
      b.wide(c.name);
    } else {
      b.chars(c.name);
    }
    b.u8(0x1E).u16(7);  // the tokens: the number 7
    record(BIFF_NAME, b.bytes);
    ASSERT_EQ(biff_name_record(), 1);
    const BiffNameEntry &entry = biff_state.names[biff_state.name_count - 1];
    EXPECT_EQ(from_pstr(entry.name), c.expected);
    EXPECT_EQ(entry.token_length, 3);
    EXPECT_EQ(entry.tokens[0], 0x1E);
  }
}

TEST_F(ExcelNames, ADamagedNameKeepsItsPlaceWithoutTokens) {
  Body b;
  b.u16(0).u8(0).u8(200).u16(3).zeros(8).u8(0).chars("short");
  record(BIFF_NAME, b.bytes);
  ASSERT_EQ(biff_name_record(), 1);
  ASSERT_EQ(biff_state.name_count, 1);
  EXPECT_EQ(biff_state.names[0].token_length, 0);
  EXPECT_EQ(biff_decode_pending_names(), 1);  // nothing to decode
}

// External references

TEST_F(ExcelNames, DocumentNamesAreDecodedSplitAndMarked) {
  struct Case {
    std::string encoded;  // kind byte and characters
    std::string book;
    bool quoted;
    std::string sheet;  // "<none>" without one
  };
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
    const bool quoted = book[0] == PSTR_MAX_LEN;
    EXPECT_EQ(quoted, c.quoted) << c.book;
    EXPECT_EQ(from_pstr(quoted ? book + 1 : book), c.book);
    EXPECT_EQ(sheet ? from_pstr(sheet) : "<none>", c.sheet) << c.book;
  }
}

TEST_F(ExcelNames, ExternSheetCountIsBoundedByTheRecord) {
  Body b;
  b.u16(500).u16(0).u16(1).u16(1).u16(1).u16(0).u16(2);
  record(0x0017, b.bytes);
  ASSERT_EQ(biff_externsheet_record(), 1);
  ASSERT_EQ(biff_state.extern_sheet_count, 2);
  EXPECT_EQ(biff_state.extern_sheets[1].book, 1);
  EXPECT_EQ(biff_state.extern_sheets[1].last_sheet, 2);
}

TEST_F(ExcelNames, SupbooksGiveBooksAndNamesGoToTheLastOne) {
  // An EXTERNNAME before any book is left out.
  Body early;
  early.u16(0).u32(0).u8(3).u8(0).chars("Fun");
  record(0x0023, early.bytes);
  ASSERT_EQ(biff_externname_record(), 1);

  record(0x01AE, Body().u16(3).u16(0x0401).bytes);  // this workbook
  ASSERT_EQ(biff_supbook_record(), 1);
  Body other;
  other.u16(2).str8(std::string("\x01") + "[Other]").str8("First").str8("Second");
  record(0x01AE, other.bytes);
  ASSERT_EQ(biff_supbook_record(), 1);
  record(0x0023, early.bytes);
  ASSERT_EQ(biff_externname_record(), 1);

  ASSERT_EQ(biff_state.extern_book_count, 2);
  EXPECT_EQ(biff_state.extern_books[0].book, nullptr);
  const BiffExternBook &book = biff_state.extern_books[1];
  ASSERT_NE(book.book, nullptr);
  EXPECT_EQ(from_pstr(book.book), "Other");
  ASSERT_EQ(book.sheet_count, 2);
  EXPECT_EQ(from_pstr(book.sheets[1]), "Second");
  ASSERT_GE(biff_state.extern_name_list_count, 2);
  EXPECT_EQ(biff_state.extern_names[0].count, 0);
  ASSERT_EQ(biff_state.extern_names[1].count, 1);
  EXPECT_EQ(from_pstr(biff_state.extern_names[1].names[0]), "Fun");
}

TEST_F(ExcelNames, SupbookSheetCountIsBoundedByTheData) {
  Body b;
  b.u16(60000).str8(std::string("\x01") + "Far").str8("Only");
  record(0x01AE, b.bytes);
  ASSERT_EQ(biff_supbook_record(), 1);
  ASSERT_EQ(biff_state.extern_book_count, 1);
  EXPECT_EQ(biff_state.extern_books[0].sheet_count, 1);
}

TEST_F(ExcelNames, Biff5ExternSheetsTakeDocumentNamesAndTheirNames) {
  biff_state.file_kind = 5;
  record(0x0016, Body().u16(1).bytes);
  ASSERT_EQ(biff_externcount_record(), 1);
  const std::string names[] = {"\x03Sheet2", "\x03[Book2]Data", "\x03Third"};
  for (const std::string &n : names) {
    Body b;
    b.u8(static_cast<int>(n.size())).chars(n);
    record(0x0017, b.bytes);
    ASSERT_EQ(biff_externsheet_record(), 1);
    Body name;
    name.u16(0).u32(0).u8(2).chars("nm");
    record(0x0023, name.bytes);
    ASSERT_EQ(biff_externname_record(), 1);
  }
  ASSERT_EQ(biff_state.extern_sheet_count, 3);
  EXPECT_EQ(from_pstr(biff_state.extern_sheets5[1].book), "Book2");
  EXPECT_EQ(from_pstr(biff_state.extern_sheets5[1].sheet), "Data");
  EXPECT_EQ(biff_state.extern_sheets5[0].sheet, nullptr);
  for (int i = 0; i < 3; i++) EXPECT_EQ(biff_state.extern_names[i].count, 1) << i;
  // A length byte past the record is cut to the record.
  record(0x0017, Body().u8(200).chars("\x03Short").bytes);
  ASSERT_EQ(biff_externsheet_record(), 1);
  EXPECT_EQ(from_pstr(biff_state.extern_sheets5[3].book), "Short");
}

// Shared formulas

TEST_F(ExcelNames, SharedFormulaGroupsComeFromTheCacheOrTheNextShrfmla) {
  uint8_t tokens[] = {0x1E, 0x05, 0x00};
  biff_state.shared =
      static_cast<BiffSharedFormula *>(mem_alloc_zero(4 * sizeof(BiffSharedFormula)));
  void *copy = nullptr;
  ASSERT_EQ(mem_dup_block(tokens, &copy, sizeof tokens), 1);
  biff_state.shared[0] = BiffSharedFormula{3, 1, 3, static_cast<uint8_t *>(copy)};
  biff_state.shared_count = 1;
  record(0x0006, Body().zeros(27).bytes, 0x0203);
  const uint8_t *found = nullptr;
  uint16_t length = 0;
  ASSERT_EQ(biff_shared_formula_tokens(3, 1, &found, &length), 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(found[0], 0x1E);
  // An unknown group whose SHRFMLA is not next: the record is left unread.
  const uint16_t read_before = biff_state.read_length;
  EXPECT_EQ(biff_shared_formula_tokens(9, 9, &found, &length), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(biff_state.read_length, read_before);
}

// Damaged records

int fuzz_rounds() {
  const char *text = std::getenv("VORLA_EXCEL_FUZZ_ROUNDS");
  const int asked = text != nullptr ? std::atoi(text) : 0;
  return asked > 0 ? asked : 300;
}

TEST_F(ExcelNames, DamagedRecordsNeverReadPastTheirBodies) {
  using Step = int (*)();
  struct Seed {
    uint16_t type;
    Step step;
    Bytes body;
  };
  const Seed seeds[] = {
      {0x00FC, biff_sst_record,
       Body().u32(4).u32(4).str8("one").u16(2).u8(0x0D).u16(1).u32(2).wide("tw").zeros(6).bytes},
      {0x01AE, biff_supbook_record, Body().u16(2).str8("\x01[B]").str8("S1").str8("S2").bytes},
      {0x0017, biff_externsheet_record,
       Body().u16(2).u16(0).u16(0).u16(0).u16(0).u16(1).u16(1).bytes},
      {0x0023, biff_externname_record, Body().u16(0).u32(0).u8(3).u8(1).wide("abc").bytes},
      {BIFF_NAME, biff_name_record,
       Body().u16(0).u8(0).u8(2).u16(3).zeros(8).u8(0).chars("nm").u8(0x1E).u16(1).bytes},
      {0x0016, biff_externcount_record, Body().u16(3).bytes},
  };
  std::mt19937 random(22);
  for (int round = 0; round < fuzz_rounds(); round++) {
    const Seed &seed = seeds[random() % std::size(seeds)];
    Bytes body = seed.body;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes && !body.empty(); i++)
      body[random() % body.size()] = static_cast<uint8_t>(random());
    body.resize(random() % (body.size() + 3));
    // One import is of one kind: the second half reads BIFF5.
    if (round == fuzz_rounds() / 2) {
      biff_free_name_tables();
      biff_state.file_kind = 5;
    }
    // The record sits at the end of a buffer of its exact size, so that a
    // read past its body is a read past the block.
    Bytes exact = body;
    exact.resize(body.size() + 4, 0);
    biff_state.buffer = exact.data();
    biff_state.read_length = static_cast<uint16_t>(exact.size());
    biff_state.next_is_continue = 0;
    biff_state.record_type = seed.type;
    ASSERT_EQ(seed.step(), 1) << "round " << round;
  }
  biff_state.buffer = nullptr;
}

}  // namespace
