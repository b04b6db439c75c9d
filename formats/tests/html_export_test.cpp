// The HTML export of a worksheet window into real files: the page parses
// as HTML (html5lib, tidy), every text of the document stays text, the
// whole sheet and a selection give their tables, and a failed export
// leaves no file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/foreign_writers.h"
#include "formats/tests/peer_tools.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/draw_object.h"
#include "sheet/format_table.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheetwin/tests/script_window_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

class HtmlExportTest : public ScriptWindowTest {
 protected:
  void SetUp() override {
    ScriptWindowTest::SetUp();
    // The pages are exported from a bare window record: no view of it is
    // front, so an image (which copies the front view's selection) cannot
    // be made, as without a drawing device.
    worksheet_window_forget(window_);
    window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    char pattern[] = "/tmp/vlhtmlXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // One style, as a new document has: black on white.
    ASSERT_EQ(doc_->formats, nullptr);
    doc_->formats = static_cast<FormatEntry *>(mem_alloc_zero(sizeof(FormatEntry)));
    doc_->format_count = doc_->format_room = 1;
    doc_->formats[0].pattern_color = 0x01ffffff;
    doc_->formats[0].background_color = 0x14ffffff;
    doc_->formats[0].font_size = 10;
  }
  void TearDown() override {
    place_object(nullptr);
    if (window_ != nullptr) window_->tail = nullptr;
    ScriptWindowTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  // `object` alone on the current sheet, as the document mirrors it.
  void place_object(DrawObject *object) {
    if (SheetRecord *record = sheet_record_of(doc_, doc_->current_sheet)) record->objects = object;
    doc_->objects = object;
  }
  static std::string read(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string listing() const {
    std::string names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_))
      names += (names.empty() ? "" : "|") + entry.path().filename().string();
    return names;
  }
  void text_cell(int row, int column, const std::string &text) {
    LenString buf[PSTR_MAX_LEN + 2];
    CellImage tmpl{};
    ASSERT_EQ(store_cell(doc_, 0, row, column, to_pstr(text, buf), &tmpl, STORE_TEXT, 0), 1);
  }
  // The page parses without errors in html5lib and tidy reports nothing;
  // each tool that is missing is passed over.
  static void expect_valid_html(const std::string &file) {
    // html5lib calls every doctype but its own unknown: that one is
    // passed over, any other error fails.
    const std::string parse =
        "/usr/bin/python3 -c 'import sys, html5lib; p = html5lib.HTMLParser(); "
        "p.parse(open(sys.argv[1], \"rb\")); "
        "e = [x for x in p.errors if x[1] != \"unknown-doctype\"]; e and print(e); "
        "sys.exit(1 if e else 0)' " +
        file;
    if (std::system("/usr/bin/python3 -c 'import html5lib' 2>/dev/null") == 0) {
      EXPECT_EQ(std::system(parse.c_str()), 0) << read(file);
    }
    if (program_installed("tidy")) {
      EXPECT_EQ(std::system(("tidy -q -e " + file).c_str()), 0) << read(file);
    }
  }
  std::string dir_;
};

TEST_F(HtmlExportTest, WholeSheetKeepsEveryTextText) {
  enter("A1", "pear");
  enter("B1", "12");
  text_cell(1, 0, "12");
  text_cell(1, 1, "<script>alert(\"x\") && 1</script>");
  text_cell(2, 1, "   ");
  ASSERT_EQ(pstr_assign(&window_->name, pstr_temp("a<b>&\"c\"")), 1);
  const std::string file = path("page.html");
  ASSERT_EQ(html_export(window_, 1, pstr_temp(file)), 1);
  const std::string page = read(file);
  expect_valid_html(file);
  EXPECT_NE(page.find("<title>a&lt;b&gt;&amp;&quot;c&quot;</title>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<script"), std::string::npos) << page;
  EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;) &amp;&amp; 1&lt;/script&gt;"),
            std::string::npos);
  // A text reading as a number is marked as typed text; the number is not.
  EXPECT_NE(page.find(">'12</font>"), std::string::npos) << page;
  EXPECT_NE(page.find(">12</font>"), std::string::npos);
  // Three rows of two cells; A3 empty and B3 of spaces show nothing.
  size_t rows = 0, cells = 0, empty = 0;
  for (size_t at = page.find("<tr>"); at != std::string::npos; at = page.find("<tr>", at + 1))
    rows++;
  for (size_t at = page.find("<td"); at != std::string::npos; at = page.find("<td", at + 1))
    cells++;
  for (size_t at = page.find("&nbsp;"); at != std::string::npos; at = page.find("&nbsp;", at + 1))
    empty++;
  EXPECT_EQ(rows, 3u);
  EXPECT_EQ(cells, 6u);
  EXPECT_EQ(empty, 2u);
  EXPECT_EQ(listing(), "page.html");
}

TEST_F(HtmlExportTest, SizesAlignmentColoursAndEmphasis) {
  // Cell A1 holds "t", or -5 where `text` is null; its style is changed.
  struct Case {
    int points;
    uint16_t style_bits;
    uint16_t format;
    uint32_t first_fill;  // pattern in the top byte
    uint32_t negative;    // marked set by its top byte
    const char *text;
    const char *expected;
  };
  const uint32_t kWhiteSolid = 0x01ffffff;
  const Case cases[] = {
      {10, 0, 0, kWhiteSolid, 0, "t", "align=\"left\"><font color=\"#000000\" size=\"2\">t</font>"},
      {24, 1, 0x3000, kWhiteSolid, 0, "t",
       "align=\"right\"><font color=\"#000000\" size=\"7\"><b>t</b></font>"},
      {8, 2, 0x2000, kWhiteSolid, 0, "t",
       "align=\"center\"><font color=\"#000000\" size=\"1\"><i>t</i></font>"},
      {14, 3, 0x1000, kWhiteSolid, 0, "t", "size=\"4\"><b><i>t</i></b></font>"},
      // Red in the low byte: a background of the cell's own.
      {18, 0, 0, 0x010000ff, 0, "t",
       "<td align=\"left\" bgcolor=\"#ff0000\"><font color=\"#000000\" size=\"5\">t</font>"},
      // Pattern 20 shows the second fill colour: the table's.
      {22, 0, 0, 0x140000ff, 0, "t", "<td align=\"left\"><font color=\"#000000\" size=\"6\">t"},
      // A negative number in the negative colour when it is marked set.
      {12, 0, 0, kWhiteSolid, 0x0100ff00, nullptr,
       "align=\"right\"><font color=\"#00ff00\" size=\"3\">-5</font>"},
      {12, 0, 0, kWhiteSolid, 0x0000ff00, nullptr, "<font color=\"#000000\" size=\"3\">-5</font>"},
  };
  for (const Case &c : cases) {
    FormatEntry &style = doc_->formats[0];
    const FormatEntry kept = style;
    style.font_size = static_cast<int16_t>(c.points);
    style.style_bits = c.style_bits;
    style.text_color = 0;
    style.pattern_color = c.first_fill;
    style.border_color = c.negative;
    CellImage image{};
    image.format = c.format;
    image.value.number = -5;
    ASSERT_EQ(store_cell(doc_, 0, 0, 0, pstr_temp(c.text != nullptr ? c.text : ""), &image,
                         c.text != nullptr ? STORE_TEXT : STORE_NUMBER, 0),
              1);
    const std::string file = path("f.html");
    ASSERT_EQ(html_export(window_, 1, pstr_temp(file)), 1);
    style = kept;
    EXPECT_NE(read(file).find(c.expected), std::string::npos) << c.points << read(file);
  }
}

TEST_F(HtmlExportTest, SelectionGivesOneTablePerRangeInOrder) {
  enter("A1", "1");
  enter("B2", "2");
  enter("C3", "3");
  // The export reads the selection of the document's view the window shows.
  WorksheetWindowTail tail{};
  window_->tail = &tail;
  tail.window = window_;
  sheet_view_link(&tail, doc_);
  SelectionItem second{nullptr, 2, 2, 2, 2, SEL_ITEM_CELLS, nullptr, 0, 0, nullptr};
  tail.sel.head = SelectionItem{&second, 1, 1, 0, 1, SEL_ITEM_CELLS, nullptr, 0, 0, nullptr};
  const std::string file = path("sel.html");
  ASSERT_EQ(html_export(window_, 0, pstr_temp(file)), 1);
  const std::string page = read(file);
  expect_valid_html(file);
  const size_t first = page.find("<table");
  const size_t next = page.find("<table", first + 1);
  ASSERT_NE(next, std::string::npos);
  EXPECT_EQ(page.find("<table", next + 1), std::string::npos);
  EXPECT_EQ(page.find(">1</font>"), std::string::npos);
  EXPECT_LT(page.find(">2</font>"), next);
  EXPECT_GT(page.find(">3</font>"), next);
  sheet_view_unlink(&tail);
}

TEST_F(HtmlExportTest, FailedExportLeavesNoFile) {
  enter("A1", "1");
  EXPECT_EQ(html_export(window_, 1, pstr_temp(path("missing/page.html"))), 0);
  EXPECT_EQ(listing(), "");
  // An image that cannot be made ends the export: the page already there
  // stays as it was and no image is left.
  const std::string file = path("page.html");
  std::ofstream(file) << "old";
  DrawObject object{};
  place_object(&object);
  EXPECT_EQ(html_export(window_, 1, pstr_temp(file)), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_EQ(read(file), "old");
  EXPECT_EQ(listing(), "page.html");
}

TEST_F(HtmlExportTest, ImageWithoutDrawingDeviceFailsCleanly) {
  // A real view in front lets the object be copied; with no drawing device
  // its picture cannot be drawn, so the export stops with the error.
  WindowRecord *shown = open_worksheet_window(doc_, nullptr, 0, 0);
  ASSERT_NE(shown, nullptr);
  const std::string file = path("page.html");
  std::ofstream(file) << "old";
  DrawObject object{};
  place_object(&object);
  EXPECT_EQ(html_export(window_, 1, pstr_temp(file)), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_EQ(read(file), "old");
  EXPECT_EQ(listing(), "page.html");
  place_object(nullptr);
  sheetwin_make_current(nullptr);
  worksheet_window_forget(shown);
}

}  // namespace
