// Pasting what another program (xclip) holds on the clipboard: UTF-8 text
// comes in with its accents and shows at once; an empty clipboard, a
// field cut at 255 characters and rows past the sheet's last are each
// told in a box; and a paste after another program took the clipboard
// brings that program's text, not what the program itself copied before.
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <signal.h>

#include <string>

#include "scenarios/scenario.h"

namespace {

class PasteScenario : public Scenario {
 protected:
  void TearDown() override {
    stop_xclip();
    Scenario::TearDown();
  }
  // xclip holds the clipboard with the bytes of `text` as `target` alone
  // (UTF8_STRING, as many programs offer text now). False when it did not
  // take it.
  bool offer(const std::string &text, const std::string &target = "UTF8_STRING") {
    stop_xclip();
    write_file("offered.txt", text);
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    const Window before = XGetSelectionOwner(display_, clipboard);
    xclip_ = program_start(
        {"-selection", "clipboard", "-quiet", "-t", target, "-i", path("offered.txt")},
        program_env(), dir_, "/usr/bin/xclip");
    return await([&] {
      const Window owner = XGetSelectionOwner(display_, clipboard);
      return owner != None && owner != before;
    });
  }
  void stop_xclip() {
    if (xclip_.pid <= 0) return;
    kill(xclip_.pid, SIGTERM);
    program_finish(&xclip_, kWaitMs);
    xclip_ = ProgramChild{};
  }
  // The box a paste brings, answered; false when none came.
  bool box_came(int timeout_ms = kWaitMs) {
    if (!await([&] { return window_named("msg_popup") != None; }, timeout_ms)) return false;
    key(XK_Return);
    return await([&] { return window_named("msg_popup") == None; });
  }
  void paste() { key(XK_v, ControlMask); }

  ProgramChild xclip_;
};

TEST_F(PasteScenario, Utf8TextPastesWithItsAccentsAndShowsAtOnce) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(offer("caf\xc3\xa9\t12\n7\t8\n")) << xclip_.err;
  paste();
  // Drawn without the pointer passing over the cells.
  EXPECT_TRUE(await([&] {
    return has_ink(cell_picture(sheet, {1, 1}));
  })) << "B2 is not drawn after the paste: "
      << child_.err;
  enter_column(sheet, {0, 3}, {"12", "8"});
  EXPECT_TRUE(cells_alike(sheet, {0, 1}, {0, 3})) << "B1 does not show 12";
  EXPECT_TRUE(cells_alike(sheet, {1, 1}, {1, 3})) << "B2 does not show 8";
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "a")) << "File > Save As";
  ASSERT_NE(await_dialog("sb_popup"), None) << "no save dialog: " << child_.err;
  key(XK_Return);  // the proposal, Book1.vpd
  ASSERT_TRUE(await([&] { return file_exists("Book1.vpd"); })) << child_.err;
  quit_discarding();
  expect_clean_exit();
  const auto values = saved_values("Book1.vpd");
  // The accented letter is one character, whichever encoding CSV gives it.
  const std::string cafe = field(values, 0, 0);
  EXPECT_TRUE(cafe == "caf\xc3\xa9" || cafe == "caf\xe9") << cafe;
  EXPECT_EQ(field(values, 1, 0), "7");
}

// The clipboard's owner offers nothing the program takes (a PNG), or
// empty text: the paste says it brought nothing.
TEST_F(PasteScenario, APasteThatBringsNothingSaysSo) {
  const struct {
    std::string bytes, target;
  } offers[] = {{"\x89PNG\r\n", "image/png"}, {"", "UTF8_STRING"}};
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  for (const auto &offered : offers) {
    ASSERT_TRUE(offer(offered.bytes, offered.target)) << xclip_.err;
    paste();
    EXPECT_TRUE(box_came()) << offered.target
                            << ": a paste that brought nothing said nothing: " << child_.err;
  }
  quit_discarding();
  expect_clean_exit();
}

// A field longer than a cell holds is cut, and the user hears of it.
TEST_F(PasteScenario, ATextCutAt255CharactersIsTold) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(offer(std::string(300, 'x') + "\n")) << xclip_.err;
  paste();
  EXPECT_TRUE(box_came()) << "300 characters were cut without a word: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

// 200,000 rows reach past row 32,768: the rest is left out, and a box says
// so.
TEST_F(PasteScenario, RowsPastTheSheetsEndAreTold) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  std::string rows;
  for (int i = 1; i <= 200000; i++) rows += std::to_string(i) + "\n";
  ASSERT_TRUE(offer(rows)) << xclip_.err;
  paste();
  EXPECT_TRUE(box_came(6 * kWaitMs)) << "the rows lost were not told: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

// Copied in the program, then another program takes the clipboard: the
// paste brings the new text.
TEST_F(PasteScenario, APasteBringsWhatTheNewOwnerHolds) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {0, 0}, {"111"});
  click_cell(sheet, {0, 0});
  key(XK_c, ControlMask);
  ASSERT_TRUE(offer("222\n")) << xclip_.err;
  click_cell(sheet, {0, 2});
  paste();
  enter_column(sheet, {0, 4}, {"222"});
  EXPECT_TRUE(cells_alike(sheet, {0, 2}, {0, 4})) << "C1 does not show 222: " << child_.err;
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
