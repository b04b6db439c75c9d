// File-type detection: the signature table, the Lotus and Excel BOF
// tests, and real files on disk detected by their content.
#include "docfile/detect_file_type.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "help/help_window.h"
#include "help/tests/help_test_files.h"
#include "help/tests/help_viewer_files.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/sheets.h"
#include "sheetwin/worksheet_window.h"

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(ExcelBofKind, ClassifiesTheFirstRecord) {
  const struct {
    std::string head;
    int kind;
  } cases[] = {
      {std::string("\x09\x00\x04\x00\x00\x00\x00\x00", 8), 1},
      {std::string("\x09\x02\x06\x00\x00\x00\x00\x00", 8), 2},
      {std::string("\x09\x04\x06\x00\x00\x00\x10\x00", 8), 3},
      {std::string("\x09\x04\x06\x00\x00\x00\x20\x00", 8), 4},
      {std::string("\x09\x08\x08\x00\x00\x00\x00\x00", 8), 5},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 5},
      {std::string("\x0E\x11\xFC\x0D\xD0\xCF\x11\xE0", 8), 5},  // older compound signature
      {std::string("\x09\x08\x06\x00\x00\x00\x00\x00", 8), 0},
      {std::string("\x09\x00\x06\x00\x00\x00\x00\x00", 8), 0},
      {std::string(8, '\0'), 0},
  };
  for (const auto &c : cases) EXPECT_EQ(excel_file_kind(bytes(c.head)), c.kind);
}

TEST(LotusBofKind, ReadsTheVersionWord) {
  const struct {
    std::string head;
    int kind;
  } cases[] = {
      {std::string("\x00\x00\x02\x00\x04\x04", 6), 1},
      {std::string("\x00\x00\x02\x00\x06\x04", 6), 2},
      {std::string("\x00\x00\x1a\x00\x00\x10", 6), 3},
      {std::string("\x00\x00\x1a\x00\x02\x10", 6), 4},
      {std::string("\x00\x00\x02\x00\x05\x04", 6), 0},
      {std::string("\x01\x00\x02\x00\x04\x04", 6), 0},
  };
  for (const auto &c : cases) EXPECT_EQ(lotus_bof_kind(bytes(c.head)), c.kind);
}

TEST(FileSignature, NeedsAllTwelveBytes) {
  EXPECT_EQ(file_signature_match(bytes("VRLAVLSS01"), 10), nullptr);
  EXPECT_EQ(file_signature_match(bytes("VRLAVLSS01b"), 11), nullptr);
  const FileSignature *s = file_signature_match(bytes("VRLAVLSS01b1"), 12);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->version, 1);
  const struct {
    const char *text;
    SignatureKind kind;
    int version;
    bool runtime;
  } cases[] = {
      {"VRLAVLSC01b1", SIGNATURE_SCRIPT, 1, false},
      {"VRLAVLHP01b1", SIGNATURE_HELP, 1, false},
      {"VRLAVLSS0110", SIGNATURE_WORKSHEET, 2, false},
      {"VRLARTSS0110", SIGNATURE_WORKSHEET, 2, true},
      {"VRLARTSC0110", SIGNATURE_SCRIPT, 2, true},
      {"VRLAVLSS0200", SIGNATURE_WORKSHEET, 3, false},
      {"VRLAVLSS0300", SIGNATURE_WORKSHEET, 10, false},
      {"VRLAVLHP0300", SIGNATURE_HELP, 10, false},
  };
  for (const auto &c : cases) {
    s = file_signature_match(bytes(c.text), 17);
    ASSERT_NE(s, nullptr) << c.text;
    EXPECT_EQ(s->kind, c.kind) << c.text;
    EXPECT_EQ(s->version, c.version) << c.text;
    EXPECT_EQ(s->runtime, c.runtime) << c.text;
  }
  EXPECT_EQ(file_signature_match(bytes("VRLAVLSS0400"), 12), nullptr);
}

class DetectFileTypeTest : public OpenFilesTest {
 protected:
  int detect(const std::string &path, int pass = 0, int type_code = -32768) {
    LenString buf[PSTR_MAX_LEN + 2];
    OpenRequest request{.type_code = type_code};
    return detect_file_type(to_pstr(path, buf), pass, &request);
  }
  void close_documents() {
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (documents_open() > 0) doc_free(doc_list, 1);
    current_document = nullptr;
  }
  static double number_at(int row, int column) {
    double value = -1;
    cell_number_value(current_document, SHEET_CURRENT, row, column, &value);
    return value;
  }
};

// Files without a signature go to the reader their content names: text and
// SYLK are imported; the other files here cannot be read, leaving no
// document: an Excel signature without a workbook (damaged, by its name),
// DIF and 1-2-3 heads cut short, and a zip archive read as text (not text,
// by its name).
TEST_F(DetectFileTypeTest, ContentChoosesTheImporter) {
  const struct {
    const char *name;
    std::string content;
    FileFormat format;
    int error;  // 0: read
  } cases[] = {
      {"short.txt", "VRLAVLSS01", FORMAT_TEXT, 0},
      {"lower.dif", "table\n0,1\n\"\"\n", FORMAT_DIF, ERR_FILE_MALFORMED},
      {"upper.dif", "TABLE\n0,1\n", FORMAT_DIF, ERR_FILE_MALFORMED},
      {"data.slk", "ID;PWXL;N;E\n", FORMAT_SYLK, 0},
      {"book.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(24, '\0'),
       FORMAT_EXCEL, ERR_FILE_DAMAGED},
      {"sheet.wk1", std::string("\x00\x00\x02\x00\x06\x04", 6), FORMAT_LOTUS, ERR_FILE_MALFORMED},
      {"plain.txt", "1\t2\n3\t4\n", FORMAT_TEXT, 0},
      {"empty.txt", "", FORMAT_TEXT, 0},
      {"book.ods", std::string("PK\x03\x04\x14\0\0\0\x08\0mimetype", 20), FORMAT_TEXT,
       ERR_FILE_NOT_TEXT},
  };
  for (const auto &c : cases) {
    pending_error = PendingError{};
    EXPECT_EQ(detect(write_file(c.name, c.content)), c.error == 0 ? DETECT_READ : DETECT_FAILED)
        << c.name;
    EXPECT_EQ(detected_format, c.format) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(documents_open(), 1) << c.name;
      if (c.content[0] == '1') {
        EXPECT_EQ(number_at(1, 1), 4) << c.name;
      }
      close_documents();
      continue;
    }
    EXPECT_EQ(pending_error.pending_code, c.error) << c.name;
    if (c.error != ERR_FILE_MALFORMED) {
      const std::string text(reinterpret_cast<const char *>(pending_error.text + 1),
                             pending_error.text[0]);
      EXPECT_TRUE(text.ends_with(std::string(": ") + c.name)) << text;
    }
    EXPECT_EQ(documents_open(), 0) << c.name;
    EXPECT_EQ(current_document, nullptr) << c.name;
  }
}

TEST_F(DetectFileTypeTest, NativeHeadGivesTheCharacterSetWord) {
  const std::string v3 = write_native("v3.vpd", {}, 0, 3);
  ASSERT_EQ(detect(v3), DETECT_READ) << pending_error.pending_code;
  EXPECT_EQ(detected_format, FORMAT_NATIVE);
  ASSERT_NE(current_document, nullptr);
  FILE *f = std::fopen(v3.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  uint8_t head[16] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  const int32_t word = static_cast<int32_t>(head[12] | head[13] << 8 | head[14] << 16 |
                                            static_cast<uint32_t>(head[15]) << 24);
  EXPECT_EQ(current_document->file_header_word, word);
  EXPECT_EQ(win_document(current_sheet_window), current_document);

  const std::string v2 = write_native("v2.vpd", {}, 0, 2);
  current_document->file_header_word = 77;
  ASSERT_EQ(detect(v2), DETECT_READ) << pending_error.pending_code;
  EXPECT_EQ(current_document->file_header_word, 0);
  EXPECT_EQ(documents_open(), 2);
}

TEST_F(DetectFileTypeTest, DamagedNativeFileFailsWithItsError) {
  const std::string bad = write_file("bad.vpd", std::string("VRLAVLSS0300\0\0\0\0\0XXXXXXX", 24));
  EXPECT_EQ(detect(bad), DETECT_FAILED);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_EQ(documents_open(), 0);
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_WORKSHEET), nullptr);
}

TEST_F(DetectFileTypeTest, LinkedDocumentsForValuesGetNoWindow) {
  const std::string path = write_native("values.vpd");
  ASSERT_EQ(detect(path, 2), DETECT_READ);
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_WORKSHEET), nullptr);
  ASSERT_EQ(detect(path, 1), DETECT_READ);
  EXPECT_NE(first_window_of_kind(WINDOW_KIND_WORKSHEET), nullptr);
}

TEST_F(DetectFileTypeTest, ScriptAndHelpFilesAreHandedOn) {
  const std::string script = write_file("s.vps", std::string("VRLAVLSC0300\0\0\0\0\0", 17));
  EXPECT_EQ(detect(script), DETECT_SCRIPT);
  EXPECT_EQ(detect(script, 1), DETECT_FAILED);
  EXPECT_EQ(detect(script, 0, 0), DETECT_FAILED);  // asked for as a worksheet
  EXPECT_EQ(pending_error.pending_code, ERR_OPEN_WRONG_TYPE);

  const std::string help = write_file("h.vph", std::string("VRLAVLHP0300\0\0\0\0\0", 17));
  pending_error = PendingError{};
  EXPECT_EQ(detect(help, 1), DETECT_FAILED);  // a help file as a linked document
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(detect(help), DETECT_FAILED);  // the viewer refuses a file cut after its signature
  EXPECT_EQ(pending_error.pending_code, ERR_HELP_DAMAGED);
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_WORKSHEET), nullptr);
  EXPECT_EQ(first_window_of_kind(WINDOW_KIND_HELP), nullptr);
  EXPECT_EQ(documents_open(), 0);
}

TEST_F(DetectFileTypeTest, AHelpFileOpensInAHelpWindow) {
  FileContents contents({{"first"}, {"second"}});
  const std::string path = help_test_temp_path("detect");
  HelpWriteSource source = contents.source();
  ASSERT_TRUE(help_test_write(path, &source));
  pending_error = PendingError{};
  EXPECT_EQ(detect(path), DETECT_READ);
  WindowRecord *window = first_window_of_kind(WINDOW_KIND_HELP);
  ASSERT_NE(window, nullptr) << pending_error.pending_code;
  EXPECT_EQ(help_window_of(window)->topic, 0);
  EXPECT_EQ(documents_open(), 0);
  win_remove(window);
  help_free_window(window);
  std::remove(path.c_str());
}

TEST_F(DetectFileTypeTest, ForcedTextImportGoesToTheTextImporter) {
  LenString buf[PSTR_MAX_LEN + 2];
  const std::string path = write_file("t.txt", "1,2\n");
  TextImportOptions *o = import_options_new(3);
  OpenRequest request{.import_kind = 3, .options = o};
  EXPECT_EQ(detect_file_type(to_pstr(path, buf), 0, &request), DETECT_READ);
  EXPECT_EQ(detected_format, FORMAT_TEXT);
  import_options_free(&o);
  ASSERT_EQ(documents_open(), 1);
  cell_lookup(current_document, SHEET_CURRENT, 0, 0);
  const CellImage cell = cell_lookup_state.image;
  EXPECT_EQ(from_pstr(cell_image_text(&cell)), "1,2");  // runs of blanks separate, not commas
}

// A file named .csv is read with the CSV quotes, without a question.
TEST_F(DetectFileTypeTest, ACsvFileIsReadAsCsv) {
  const std::string path = write_file("q.CSV", "\"a \"\"b\"\"\",\"1,5\",2\n");
  ASSERT_EQ(detect(path), DETECT_READ);
  cell_lookup(current_document, SHEET_CURRENT, 0, 0);
  CellImage cell = cell_lookup_state.image;
  EXPECT_EQ(from_pstr(cell_image_text(&cell)), "a \"b\"");
  cell_lookup(current_document, SHEET_CURRENT, 0, 1);
  cell = cell_lookup_state.image;
  EXPECT_EQ(from_pstr(cell_image_text(&cell)), "1,5");
  EXPECT_EQ(number_at(0, 2), 2);
}

// A .csv's formulas are entered as their lines are read: one may refer to
// a row below it and to cells that later lines fill, and one that does not
// compile leaves its error in its cell while the rest is read and
// computed. Fields that begin with "=" only after a blank stay texts.
TEST_F(DetectFileTypeTest, ACsvsFormulasReferToLaterLinesAndEachErrorStaysAtItsCell) {
  const std::string path = write_file("f.csv",
                                      "=A2*2,=B3,=1+,=C1,\"=IF(A2>3,\"\"big\"\",\"\"small\"\")\"\n"
                                      "4,=A1+A2,x,=D1+1\n"
                                      " =A1,10,\"=A1&\"\"-\"\"&C2\"\n");
  ASSERT_EQ(detect(path), DETECT_READ);
  constexpr int REFERS_TO_ERROR = 5;  // a referenced cell holds an error
  const struct {
    int row, column;
    bool formula;
    double number;     // when neither error nor text
    int error;         // or 0
    const char *text;  // or null
  } cases[] = {
      {0, 0, true, 8, 0, nullptr},            // a row below
      {0, 1, true, 10, 0, nullptr},           // a cell a later line fills
      {0, 2, false, 0, ERR_SYNTAX, nullptr},  // does not compile: its error
      {0, 3, true, 0, REFERS_TO_ERROR, nullptr},
      {0, 4, true, 0, 0, "big"},     // quoted, inner quotes doubled
      {1, 1, true, 12, 0, nullptr},  // a formula above and a number
      {1, 2, false, 0, 0, "x"},
      {1, 3, true, 0, REFERS_TO_ERROR, nullptr},
      {2, 0, false, 0, 0, " =A1"},
      {2, 2, true, 0, 0, "8-x"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
    cell_lookup(current_document, SHEET_CURRENT, c.row, c.column);
    const CellImage cell = cell_lookup_state.image;
    EXPECT_EQ(cell_is_formula(cell.state), c.formula);
    if (c.error != 0) {
      ASSERT_EQ(cell_kind(cell.state), CELL_ERROR);
      EXPECT_EQ(cell.value.error, c.error);
    } else if (c.text != nullptr) {
      EXPECT_EQ(from_pstr(cell_image_text(&cell)), c.text);
    } else {
      EXPECT_EQ(number_at(c.row, c.column), c.number);
    }
  }
}

// The interrupt key stops the read of a .csv after some of its formulas
// were entered: the open fails with its reason and leaves no document, and
// the next .csv is read and computed as ever.
TEST_F(DetectFileTypeTest, AnInterruptedCsvWithFormulasLeavesNoDocument) {
  std::string lines;
  for (int row = 1; row <= 50; row++)
    lines += std::to_string(row) + ",=A" + std::to_string(row) + "*2\n";
  const std::string path = write_file("stopped.csv", lines);
  static int polls;
  polls = 0;
  const auto saved_poll = foundation_hooks.poll_interrupt;
  foundation_hooks.poll_interrupt = [] { return ++polls == 20; };
  const int read = detect(path);
  foundation_hooks.poll_interrupt = saved_poll;
  EXPECT_EQ(read, DETECT_FAILED);
  EXPECT_EQ(pending_error.pending_code, ERR_INTERRUPTED);
  EXPECT_EQ(documents_open(), 0);
  pending_error.pending_code = 0;
  ASSERT_EQ(detect(write_file("next.csv", "3,=A1+1\n")), DETECT_READ);
  EXPECT_EQ(number_at(0, 1), 4);
}

// An opened file starts as a new document does: formulas follow their
// inputs, and with the title flags dropped its window freezes no row or
// column, so a click on A1 reaches A1.
TEST_F(DetectFileTypeTest, AnOpenedCsvRecalculatesAndFreezesNothing) {
  // As in a program whose first document this is: its sheets start from
  // the settings it was made with.
  const SheetRecord saved_template = sheet_template;
  const int saved_pending = sheet_template_pending;
  sheet_template_pending = 1;
  const int read = detect(write_file("q.csv", "1,2\n"));
  sheet_template = saved_template;
  sheet_template_pending = saved_pending;
  ASSERT_EQ(read, DETECT_READ);
  EXPECT_EQ(current_document->auto_recalc, 1);
  ASSERT_NE(current_sheet_window, nullptr);
  const ViewState &view = sheetwin_tail(current_sheet_window)->view;
  const bool rows_frozen = (view.view_flags & VIEW_NO_TITLE_ROWS) == 0 && view.title_rows[0] >= 0;
  const bool columns_frozen =
      (view.view_flags & VIEW_NO_TITLE_COLUMNS) == 0 && view.title_columns[0] >= 0;
  EXPECT_FALSE(rows_frozen);
  EXPECT_FALSE(columns_frozen);
}

// A foreign file just read holds nothing its file does not: closing it
// asks nothing.
TEST_F(DetectFileTypeTest, AForeignFileJustReadIsUnchanged) {
  for (const char *name : {"plain.csv", "sheet.slk"}) {
    SCOPED_TRACE(name);
    const std::string content =
        std::string(name) == "plain.csv" ? "1,2\n" : "ID;P\nC;Y1;X1;K5\nE\n";
    ASSERT_EQ(detect(write_file(name, content)), DETECT_READ);
    EXPECT_EQ(current_document->modified, 0);
    close_documents();
  }
}

TEST(ImportOptionsParse, ReadsKindNumbersAndList) {
  TextImportOptions *o = import_options_parse("4,2,3,a,b c");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, 4);
  EXPECT_EQ(o->first_number, 2);
  EXPECT_EQ(o->second_number, 3);
  ASSERT_EQ(o->list_count, 2);
  EXPECT_EQ(from_pstr(o->texts[1]), "b c");
  import_options_free(&o);
  EXPECT_EQ(o, nullptr);
  o = import_options_parse("5,1,1,7,-2");
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->list_count, 2);
  EXPECT_EQ(o->integers[1], -2);
  import_options_free(&o);
  EXPECT_EQ(import_options_parse("1,2"), nullptr);
  EXPECT_EQ(import_options_parse(""), nullptr);
}

// A list text holds at most 255 characters: a longer one refuses the
// answer with its error, whatever its place in the list.
TEST(ImportOptionsParse, AListTextOver255CharactersIsRefused) {
  const std::string longest(255, 'a');
  pending_error = PendingError{};
  TextImportOptions *o = import_options_parse(("4,1,0," + longest).c_str());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->texts[0][0], 255);
  import_options_free(&o);
  EXPECT_EQ(pending_error.pending_code, 0);
  for (const std::string &list : {longest + "a", "b," + std::string(300, 'c')}) {
    pending_error = PendingError{};
    EXPECT_EQ(import_options_parse(("4,1,0," + list).c_str()), nullptr);
    EXPECT_EQ(pending_error.pending_code, ERR_IMPORT_TEXT_TOO_LONG);
  }
  pending_error = PendingError{};
  // Integers and the head are numbers, whatever their length.
  o = import_options_parse(("5,1,0,7" + std::string(300, '0')).c_str());
  ASSERT_NE(o, nullptr);
  import_options_free(&o);
}

}  // namespace
