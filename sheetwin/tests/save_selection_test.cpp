// Saving the selection of a worksheet window to a real file: values, not
// formulas, tab-separated with the stream's line end; a text longer than
// the save's buffer; a file name holding quotes saved under that name by
// the dialog's statement, which runs nothing else; the errors; and the
// wrapped-EPS text and its selection text, sized exactly whatever their
// parts. (The GIF save is among the X suites.)
#include "sheet/save_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream_text.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/tests/stream_test_util.h"
#include "script/save_selection_command.h"
#include "sheet/draw_object.h"
#include "sheet/print_hooks.h"
#include "sheet/save_selection_impl.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/save_selection_fixture.h"

namespace {

using stream_test::read_file;

TEST_F(SaveSelectionTest, TextHoldsValuesTabSeparatedWithTheStreamsLineEnd) {
  enter("A1", "4");
  enter("B1", "pear");
  enter("A2", "=A1*2");
  enter("B2", "2.5");
  enter("C3", "outside");
  recalc();
  select({bounds("A1", "B2")});
  struct Case {
    int16_t line_end;
    const char *expected;
  };
  const Case cases[] = {
      {0, "4\tpear\n8\t2.5\n"},
      {1, "4\tpear\r\n8\t2.5\r\n"},
      {3, "4\tpear\r8\t2.5\r"},
  };
  for (const Case &c : cases) {
    line_end_setting = c.line_end;
    const std::string file = path("out" + std::to_string(c.line_end) + ".txt");
    EXPECT_EQ(run("SAVE SELECTION AS TEXT \"" + file + "\""), 0);
    EXPECT_EQ(read_file(file), c.expected) << c.line_end;
    EXPECT_EQ(save_selection_result, 1);
  }
  // The source keeps its formula; the copy holds only the value.
  EXPECT_EQ(text("A2"), "#8");
  EXPECT_NE(save_selection_document, nullptr);
}

TEST_F(SaveSelectionTest, TextLongerThanTheBufferIsWrittenWhole) {
  std::string expected;
  for (int row = 1; row <= 300; row++) {
    const std::string a = "a" + std::to_string(row) + "-abcdefghij";
    const std::string b = "b" + std::to_string(row) + "-klmnopqrst";
    enter(("A" + std::to_string(row)).c_str(), a);
    enter(("B" + std::to_string(row)).c_str(), b);
    expected += a + "\t" + b + "\n";
  }
  ASSERT_GT(expected.size(), 4096u * 2);
  select({SheetBounds{0, 299, 0, 1}});
  const std::string file = path("long.txt");
  EXPECT_EQ(save_selection_to_file(pstr_temp(file), SAVE_SELECTION_TEXT), 1);
  EXPECT_EQ(read_file(file), expected);
}

TEST_F(SaveSelectionTest, DialogStatementKeepsAQuotedNameOneNameAndRunsNothingElse) {
  enter("A1", "7");
  select({bounds("A1", "A1")});
  const std::string name = "a\"b; PUT 99 INTO C3; \"x.txt";
  char statement[SAVE_SELECTION_STATEMENT_SIZE];
  constexpr int kTextRow = 2;  // the list row that saves as text
  ASSERT_EQ(save_selection_statement(kTextRow, pstr_temp(path(name)), statement, sizeof statement),
            1);
  EXPECT_EQ(run(statement), 0) << statement;
  EXPECT_EQ(listing(), name);
  EXPECT_EQ(read_file(path(name)), "7\n");
  EXPECT_EQ(text("C3"), "");
  EXPECT_EQ(save_selection_result, 1);
  // A path whose literal would pass 255 characters is refused whole.
  const std::string quotes(200, '"');
  EXPECT_EQ(save_selection_statement(kTextRow, pstr_temp(quotes), statement, sizeof statement), 0);
  EXPECT_STREQ(statement, "");
}

TEST_F(SaveSelectionTest, FormatsAndSelectionsThatCannotBeSaved) {
  enter("A1", "1");
  select({bounds("A1", "A1")});
  DrawObject object{};
  SelectionItem object_item{};
  object_item.kind = SEL_ITEM_OBJECT;
  object_item.object = &object;
  struct Case {
    int format;
    bool objects_only;
    int error;
  };
  const Case cases[] = {
      {5, false, ERR_UNKNOWN_COMMAND},
      {9, false, ERR_UNKNOWN_COMMAND},
      // Without a display there is no PostScript device to render with.
      {SAVE_SELECTION_EPS, false, ERR_SELECTION_NOT_SAVED},
      {SAVE_SELECTION_EPS_WRAPPED, false, ERR_SELECTION_NOT_SAVED},
      {SAVE_SELECTION_TEXT, true, ERR_TEXT_OF_OBJECTS},
  };
  for (const Case &c : cases) {
    if (c.objects_only) {
      sheetwin_clear_selection(window_);
      ASSERT_EQ(sel_list_add(&tail_->sel.head, &object_item), 1);
    }
    pending_error = PendingError{};
    EXPECT_EQ(save_selection_to_file(pstr_temp(path("x")), c.format), 0) << c.format;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.format;
  }
  sheetwin_clear_selection(window_);
  pending_error = PendingError{};
  EXPECT_EQ(save_selection_command(nullptr, SAVE_SELECTION_DIALOG_FORM), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SAVE_NOTHING_SELECTED);
  EXPECT_EQ(listing(), "");
}

// Without the printing (the batch tool) no picture is rendered: an image
// of the selection is not saved either.
TEST_F(SaveSelectionTest, WithoutThePrintingNoPictureIsSaved) {
  enter("A1", "1");
  select({bounds("A1", "A1")});
  const PrintHooks saved = print_hooks;
  print_hooks = print_quiet_hooks;
  pending_error = PendingError{};
  EXPECT_EQ(save_selection_to_file(pstr_temp(path("x.gif")), SAVE_SELECTION_GIF), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SELECTION_NOT_SAVED);
  print_hooks = saved;
}

TEST_F(SaveSelectionTest, WrappedEpsNamesTheObjectsThenTheRanges) {
  doc_->reference_style = REF_STYLE_A1;
  DrawObject objects[2] = {};
  objects[0].id = 3;
  objects[1].id = 5;
  SelectionItem items[4] = {};
  items[0].kind = SEL_ITEM_OBJECT;
  items[0].object = &objects[0];
  items[1] = SelectionItem{nullptr, 0, 1, 0, 1, SEL_ITEM_CELLS, nullptr, 0, 0, nullptr};
  items[2].kind = SEL_ITEM_OBJECT;
  items[2].object = &objects[1];
  items[3] = SelectionItem{nullptr, 4, 4, 2, 2, SEL_ITEM_CELLS, nullptr, 0, 0, nullptr};
  for (int i = 0; i < 3; i++) items[i].next = &items[i + 1];
  struct Case {
    const SelectionItem *list;
    const char *text;
  };
  const Case cases[] = {
      {&items[0], "3,5;A1..B2,C5"},
      {&items[2], "5;C5"},
      {&items[3], ";C5"},
  };
  for (const Case &c : cases) {
    char *text = save_selection_describe(c.list);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text);
    mem_free_and_null(&text);
  }
}

class EpsWrapTest : public BuiltCommandsTest {};

TEST_F(EpsWrapTest, LinesAroundTheEscapedBodyWhateverTheLengths) {
  const std::string head_end = "PROGRAM VorlaPro\nKIND EPS PREVIEW\n";
  struct Case {
    std::string eps;
    std::string body;  // between "BEGIN EPS\n" and "END SELECTION\n"
  };
  const Case cases[] = {
      {"%!PS\nshow\n", "&%!PS\\n\n&show\\n\nEND EPS\n"},
      {"%!PS\nlast", "&%!PS\\n\n&last\nEND EPS\n"},
      {"", "END EPS\n"},
  };
  const std::string long_path = "/" + std::string(250, 'p');
  const std::string selection = "3,5;" + std::string(300, 'r');
  for (const Case &c : cases) {
    char *text = eps_wrap_text(c.eps.data(), static_cast<int32_t>(c.eps.size()),
                               pstr_temp("/out/file.eps"), nullptr, "3,5;A1..B2");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text),
              "VORLA SELECTION 1\nBEGIN HEADER\nFILE /out/file.eps\n" + head_end +
                  "DOCUMENT \nSHEET CURRENT\nSELECTION 3,5;A1..B2\nEND HEADER\nBEGIN EPS\n" +
                  c.body + "END SELECTION\n");
    mem_free_and_null(&text);
  }
  // Paths and a selection text longer than any fixed room for the lines.
  LenString path_text[PSTR_MAX_LEN + 2];
  char *text = eps_wrap_text("x\n", 2, to_pstr(long_path, path_text), path_text, selection.c_str());
  ASSERT_NE(text, nullptr);
  const std::string whole(text);
  EXPECT_NE(whole.find("FILE " + long_path + "\n"), std::string::npos);
  EXPECT_NE(whole.find("DOCUMENT " + long_path + "\n"), std::string::npos);
  EXPECT_NE(whole.find("SELECTION " + selection + "\n"), std::string::npos);
  const std::string tail = "BEGIN EPS\n&x\\n\nEND EPS\nEND SELECTION\n";
  EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail);
  mem_free_and_null(&text);
}

}  // namespace
