// Quitting with changes: the save question, its Cancel and Don't Save,
// saving a new document through it and the file dialog (under the
// sanitizers), and opening the saved file again with the same values;
// the question stays above its window and takes the keys.
#include <X11/keysym.h>

#include <algorithm>

#include "scenarios/scenario.h"

namespace {

class QuitScenario : public Scenario {
 protected:
  // A new document into which 5, x and 5 were typed, A1:C1 by the keys
  // alone (the new document starts at A1).
  Window start_with_a_row() {
    const Window sheet = start_new_document();
    if (sheet == None) return None;
    type("5");
    key(XK_Right);
    type("x");
    key(XK_Right);
    type("5\n");
    return sheet;
  }
  // Where `window`'s frame stands among the root's children (the higher
  // the nearer the top).
  int stacking(Window window) const {
    const Window frame = frame_of(window);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
    const int at = static_cast<int>(std::find(children, children + count, frame) - children);
    if (children != nullptr) XFree(children);
    return at;
  }
};

TEST_F(QuitScenario, CancelKeepsTheProgramAndDontSaveWritesNothing) {
  const Window sheet = start_with_a_row();
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(quit_by_menu());
  Window box = await_save_question();
  ASSERT_NE(box, None) << "no save question";
  answer(box, 2);
  EXPECT_TRUE(await([&] { return window_titled("Vorla Professional", "msg_popup") == None; }));
  EXPECT_TRUE(running());
  EXPECT_NE(window_titled("Book1"), None);
  EXPECT_TRUE(quit_discarding()) << "the changes are still there";
  expect_clean_exit();
  EXPECT_FALSE(file_exists("Book1") || file_exists("Book1.vpd"));
}

// Save in the question asks for a name in the save dialog; its proposal
// accepted, the file opens again with the same values.
TEST_F(QuitScenario, SavesThroughTheQuestionAndOpensAgain) {
  ASSERT_NE(start_with_a_row(), None) << child_.err;
  ASSERT_TRUE(quit_by_menu());
  const Window box = await_save_question();
  ASSERT_NE(box, None) << "no save question";
  answer(box, 0);
  const Window dialog = await_dialog("sb_popup");
  ASSERT_NE(dialog, None) << "no save dialog: " << child_.err;
  EXPECT_NE(title_of(dialog), "Open") << "the save dialog is titled for opening";
  key(XK_Return);
  expect_clean_exit();
  EXPECT_TRUE(file_exists("Book1.vpd")) << "saved without the native extension";
  const std::string name = file_exists("Book1.vpd") ? "Book1.vpd" : "Book1";
  const auto values = saved_values(name);
  EXPECT_EQ(field(values, 0, 0), "5");
  EXPECT_EQ(field(values, 0, 1), "x");
  EXPECT_EQ(field(values, 0, 2), "5");
  const Window again = start({name}, name);
  ASSERT_NE(again, None) << child_.err;
  EXPECT_TRUE(cells_alike(again, {0, 0}, {0, 2}));
  EXPECT_FALSE(quit_discarding()) << "the file just opened asks to save";
  expect_clean_exit();
}

// A click on the document while the question is up leaves the question
// above it, and Escape reaches the question (its Cancel).
TEST_F(QuitScenario, QuestionStaysAboveItsWindowAndTakesTheKeys) {
  const Window sheet = start_with_a_row();
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(quit_by_menu());
  const Window box = await_save_question();
  ASSERT_NE(box, None) << "no save question";
  // Clicked away from the middle, where the question is centred.
  const Box place = root_box(sheet);
  click(sheet, place.width / 4, place.height / 4);
  // The window manager raises what is clicked at once: watch for a while
  // whether the document comes over the question.
  EXPECT_FALSE(await([&] { return stacking(sheet) > stacking(box); }, 2000))
      << "the document came over its question";
  key(XK_Escape);
  EXPECT_TRUE(
      await([&] { return window_titled("Vorla Professional", "msg_popup") == None; }, kDrawMs))
      << "Escape did not reach the question";
  EXPECT_TRUE(running());
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
