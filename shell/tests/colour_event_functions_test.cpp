// The colour, font-information, focused-text and event functions that
// need no display: conversions of colours, what is known of a font by its
// name, the lines of a text, and the event functions outside any event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/memory.h"
#include "graphics/output_context.h"
#include "print/font_face_name.h"
#include "script/tests/eval_util.h"
#include "sheet/format_table.h"
#include "sheet/repaint.h"
#include "shell/cursor.h"
#include "shell/focused_text.h"
#include "shell/message_box.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Cases evaluate whole formulas through Evaluated against the document of the DepsTest fixture,
// and a case that needs an event window registers one in sheet_ and makes it current.
class ColourEventFunctionsTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
  }
  void TearDown() override {
    // The global pointer is cleared before the record is unregistered, and the window goes before
    // the base fixture takes down doc_, which the window may have been registered with.
    current_window = nullptr;
    if (sheet_ != nullptr) win_unregister(sheet_);
    DepsTest::TearDown();
  }
  static double number(const std::string &formula) { return Evaluated(formula).number(); }
  static int error(const std::string &formula) { return Evaluated(formula).error(); }
  // Flattens the array made by text_lines_array into plain strings. A result that is not an array
  // gives an empty vector, which is how the null text shows itself.
  static std::vector<std::string> lines(const char *text) {
    ValueRecord v{};
    text_lines_array(text, &v);
    std::vector<std::string> out;
    for (uint16_t i = 0; v.tag == VAL_ARRAY && i < v.array.extent[0]; i++) {
      const uint16_t subs[1] = {i};
      ValueRecord e{};
      val_array_get(&v, subs, &e);
      const LenString *t = val_text(&e);
      out.push_back(t != nullptr ? from_pstr(t) : "<no text>");
    }
    // The elements have been copied into out by now, so clearing the array cannot touch the
    // strings returned.
    val_clear(&v);
    return out;
  }

  // Null in cases that need no window; TearDown unregisters whatever a case left here.
  WindowRecord *sheet_ = nullptr;
};

TEST_F(ColourEventFunctionsTest, HueSaturationAndValue) {
  // A negative hue counts backwards round the circle: -30 + 360 = 330.
  EXPECT_EQ(number("hsv(-30, 1, 1)"), number("hsv(330, 1, 1)"));
  EXPECT_EQ(number("hsv(720, 1, 1)"), 255);  // round the circle to red
  // Red sits in the low byte and green in the next, so full green is 255 * 256 = 65280.
  EXPECT_EQ(number("hsv(120, 1, 1)"), 65280);
  // Far round the circle either way: the hue is taken round at once.
  EXPECT_GE(number("hsv(-1e300, 1, 1)"), 0);
  // The whole turns drop out and leave -240, which is 120, green. The sum is about 3.6e14, small
  // enough for a double to hold the 240 exactly.
  EXPECT_EQ(number("hsv(-360 * 1e12 - 240, 1, 1)"), 65280);
  struct Bad {
    const char *formula;
    int error;
  };
  // Saturation and value must lie in 0 to 1, or the answer is error 12. An error in an argument,
  // here the division by zero, comes through as itself.
  const Bad bad[] = {{"hsv(0, 1.5, 1)", 12}, {"hsv(0, 1, -0.5)", 12}, {"hsv(1/0, 1, 1)", 9}};
  for (const Bad &b : bad) EXPECT_EQ(error(b.formula), b.error) << b.formula;
  EXPECT_EQ(number("hue(255)"), 0);
  // 8421504 is 128 in all three components, and 360 marks the missing hue, since a real hue of a
  // full turn would read as 0.
  EXPECT_EQ(number("hue(8421504)"), 360);  // a grey has no hue
  EXPECT_EQ(number("saturation(255)"), 1);
  EXPECT_EQ(number("brightness(255)"), 1);
  // 16777216 is bit 24 alone; with it masked off, 65280 is pure green at 120 degrees.
  EXPECT_NEAR(number("hue(16777216 + 65280)"), 120, 1e-9);  // only the low 24 bits
}

TEST_F(ColourEventFunctionsTest, ComplementAndDefaultColours) {
  EXPECT_EQ(number("complement(0)"), 16777215);
  EXPECT_EQ(number("complement(16777215)"), 0);
  EXPECT_EQ(error("complement(1/0)"), 9);
  // This holds only while no colour has been chosen in the process, so a case that runs the colour
  // mixer has to put its result fields back.
  EXPECT_EQ(number("chosencolor()"), -1);
  EXPECT_EQ(number("defaultcolor()"), 0);
  EXPECT_EQ(number("selcolor()"), number("defaultcolor()"));
  EXPECT_EQ(number("selcolorunset()"), 1);
}

TEST_F(ColourEventFunctionsTest, FontInformationByName) {
  // An error of 0 means the number is compared; otherwise only the error is, and the number is
  // ignored.
  struct Case {
    const char *formula;
    double number;
    int error;
  };
  // A bad item code and a name without an answer are told apart by their errors. The names are
  // given in mixed case and shortened, as a formula may hold them.
  const Case cases[] = {
      {"fontinfo(\"courier new\", 3)", 23, 0},
      {"fontinfo(\"cour\", 3)", 31, 0},
      {"fontinfo(\"Helvetica\", 3)", 31, 0},
      {"fontinfo(\"courier\", 0)", 0, ERR_BAD_ITEM_CODE},
      {"fontinfo(\"courier\", 4)", 0, ERR_BAD_ITEM_CODE},
      {"fontinfo(\"\", 3)", 0, ERR_NO_FONT_ANSWER},
  };
  for (const Case &c : cases) {
    const Evaluated e(c.formula);
    if (c.error != 0) {
      EXPECT_EQ(e.error(), c.error) << c.formula;
    } else {
      EXPECT_EQ(e.number(), c.number) << c.formula;
    }
  }
  // The printer knows no font without a printer description, else its
  // first font by name.
  const LenString *first = printer_font_name(0);
  // Which branch runs depends on the printer set up on the machine, so both outcomes are accepted,
  // each with its own checks.
  if (first == nullptr) {
    EXPECT_EQ(error("fontinfo(\"Courier\", 1)"), ERR_NO_FONT_ANSWER);
    EXPECT_TRUE(Evaluated("printerfonts()").elements().empty());
  } else {
    std::string name = from_pstr(first);
    // The stored name may end in a star that printerfonts() leaves out, so it is dropped before
    // the name is looked up and compared.
    if (!name.empty() && name.back() == '*') name.pop_back();
    EXPECT_GE(number("fontinfo(\"" + name + "\", 1)"), 2);
    EXPECT_EQ(Evaluated("printerfonts()").elements().front(), name);
  }
}

TEST_F(ColourEventFunctionsTest, TheLinesOfATextAreCutAt255) {
  const std::string plain(300, 'x');
  EXPECT_EQ(lines(plain.c_str()),
            (std::vector<std::string>{std::string(255, 'x'), std::string(45, 'x')}));
  // Cut just after the last blank outside quotes.
  const std::string words = std::string(200, 'a') + " " + std::string(100, 'b');
  // The blank is character 201, inside the limit of 255, and stays at the end of the first line.
  EXPECT_EQ(lines(words.c_str()),
            (std::vector<std::string>{std::string(200, 'a') + " ", std::string(100, 'b')}));
  const std::string quoted = "\"" + std::string(100, 'a') + " " + std::string(199, 'b');
  // The quote is never closed, so the blank at character 102 counts as quoted and the line is cut
  // at the full 255 instead.
  EXPECT_EQ(lines(quoted.c_str()).front().size(), 255u);
  EXPECT_EQ(lines("one\rtwo"), (std::vector<std::string>{"one", "two"}));
  // A return at the end closes its line without starting an empty one, while a wholly empty text
  // still gives one empty line.
  EXPECT_EQ(lines("one\r"), (std::vector<std::string>{"one"}));
  EXPECT_EQ(lines(""), (std::vector<std::string>{""}));
  EXPECT_TRUE(lines(nullptr).empty());
}

TEST_F(ColourEventFunctionsTest, EventFunctionsOutsideAnEvent) {
  EXPECT_EQ(error("windowcolor()"), ERR_NO_WINDOW);
  EXPECT_EQ(error("eventkind()"), ERR_NO_WINDOW);
  // With neither a window nor a document, this function reports the document as missing, unlike
  // its neighbours.
  EXPECT_EQ(error("eventcell()"), ERR_NO_DOCUMENT);
  EXPECT_EQ(error("focuscontrol()"), ERR_NO_WINDOW);
  sheet_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
  ASSERT_NE(sheet_, nullptr);
  // From here a window is current but no event is running: kinds and modes read as 0, while the
  // target, the cell and the controls are errors.
  current_window = sheet_;
  EXPECT_EQ(error("eventtarget()"), 127);
  EXPECT_EQ(number("eventkind()"), 0);
  EXPECT_EQ(error("eventcell()"), 127);
  EXPECT_EQ(number("eventtextmode()"), 0);
  EXPECT_EQ(error("focuscontrol()"), ERR_NO_EVENT_CONTROL);
  EXPECT_EQ(error("eventcontrol()"), ERR_NO_EVENT_CONTROL);
}

// A window not laid out yet has no resolution of its own: its pixels are
// measured at the output context's, never divided by 0.
TEST_F(ColourEventFunctionsTest, AWindowNotLaidOutIsMeasuredAtTheScreensResolution) {
  sheet_ = win_register(WINDOW_KIND_MODAL_DIALOG, nullptr);
  ASSERT_NE(sheet_, nullptr);
  current_window = sheet_;
  // The last pixel is not counted: a width of one inch of pixels plus 1 reads as 1440 twips, and
  // the height, two inches plus 1, as 2880.
  sheet_->port.width = screen_dpi_horizontal + 1;
  sheet_->port.height = 2 * screen_dpi_vertical + 1;
  sheet_->port.zoomed_resolution_x = sheet_->port.zoomed_resolution_y = 0;
  EXPECT_EQ(Evaluated("windowrect()").elements(),
            (std::vector<std::string>{"0.000000", "0.000000", "1440.000000", "2880.000000"}));
  // Only the number of elements is checked, as the pointer may be anywhere.
  EXPECT_EQ(Evaluated("mousepos()").elements().size(), 2u);
}

// The event window's colour: a worksheet's default style's text colour.
TEST_F(ColourEventFunctionsTest, TheColourOfAWorksheet) {
  sheet_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
  ASSERT_NE(sheet_, nullptr);
  current_window = sheet_;
  // The document exists but has no formats, and that is reported as a missing document too.
  EXPECT_EQ(error("windowcolor()"), ERR_NO_DOCUMENT);  // no style table
  doc_->formats = static_cast<FormatEntry *>(mem_alloc_zero(sizeof(FormatEntry)));
  ASSERT_NE(doc_->formats, nullptr);
  doc_->format_count = 1;
  // The top byte is not part of the colour and must be gone from the answer.
  doc_->formats[0].text_color = 0x01123456;
  EXPECT_EQ(number("windowcolor()"), 0x123456);
}

// The interface's settings as the shell and the worksheet windows keep
// them.
TEST_F(ColourEventFunctionsTest, InterfaceSettings) {
  struct Case {
    const char *formula;
    double value;
  };
  // The expected values are read from the live settings, so the table holds whatever they are. The
  // second redraw setting is reduced to 0 or 1; the first is passed on as it stands.
  const Case cases[] = {
      {"redrawon()", static_cast<double>(screen_updating[0])},
      {"redraw2on()", screen_updating[1] != 0 ? 1.0 : 0.0},
      {"noticeson()", static_cast<double>(notices_enabled)},
      {"alertson()", static_cast<double>(alerts_enabled)},
      {"modalstate()", 0},
      {"switchedwindow()", 0},
      {"panesetting()", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(number(c.formula), c.value) << c.formula;
  const int16_t kept = modal_run_count;
  modal_run_count = 2;
  // A running modal loop sets the top bit above the count: 0x8000 + 2. With a count of 0 the whole
  // answer is 0, as in the table.
  EXPECT_EQ(number("modalstate()"), 0x8002);
  modal_run_count = kept;
  EXPECT_EQ(Evaluated("apptitle()").text(), title_string != nullptr ? title_string : "");
}

// Special cursor kinds read as the busy cursor or none.
TEST_F(ColourEventFunctionsTest, TheCursorKind) {
  const int16_t kept = current_cursor_kind;
  // Each pair is the kind stored and the kind read back.
  const int16_t kinds[][2] = {{3, 3}, {-5, 5}, {-1, 0}};
  for (const auto &k : kinds) {
    current_cursor_kind = k[0];
    EXPECT_EQ(number("cursorkind()"), k[1]) << k[0];
  }
  current_cursor_kind = kept;
}

}  // namespace
