// The picture statement run as script text: registering (a name twice, a
// missing file, a path holding a double quote), unregistering twice, and
// placing and converting without what they need.
#include "sheet/picture_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/errors.h"
#include "foundation/script_quote.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/pict_record.h"
#include "script/doc_commands.h"
#include "script/run_script.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/picture_names.h"
#include "sheet/tests/picture_fixture.h"

namespace {

// Each test builds a PICTURE statement as text, runs it through the script runner and then checks
// the result, the pending error and the table of registered pictures. Names and paths pass through
// quote on their way into a statement, so a double quote inside them survives. Some tests call the
// picture functions directly, to look at an entry or to set up a state the statement refuses to
// make.
class PictureCommandTest : public PictureTest {
 protected:
  void TearDown() override {
    // Only one test makes this file; remove just returns false when it does not exist, so the
    // other tests pass through here unharmed.
    std::filesystem::remove(quoted_path_);
    PictureTest::TearDown();
  }

  // Runs the statement; its result, the error left in the slot.
  int run(const std::string &statement) {
    // Cleared before each statement, so a code of 0 afterwards means that this statement left no
    // error, whatever the one before it did.
    pending_error = PendingError{};
    return run_script_text_ex(statement.c_str(), 1);
  }
  static std::string quote(const std::string &text) {
    char literal[PSTR_MAX_LEN + 1];
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_EQ(script_quote_cstr(text.c_str(), literal, sizeof literal), 1) << text;
    return literal;
  }
  std::string register_statement(const std::string &path, const std::string &name) {
    return "PICTURE REGISTER " + quote(path) + " AS " + quote(name);
  }

  const std::string icon_ = icons_ + "plusicon.xpm";
  const std::string quoted_path_ = ::testing::TempDir() + "q\"uote.xpm";
};

TEST_F(PictureCommandTest, RegisteringANameTwiceOrAMissingFileFails) {
  struct Case {
    std::string path;
    const char *name;
    int result;
    int error;
    std::string in_text;  // part of the error's text
  };
  // The order matters: the second row fails only because the first has registered PIC, and "pic"
  // counts as the same name since case is ignored.
  const Case cases[] = {
      {icon_, "PIC", 1, 0, ""},
      {icon_, "pic", 0, 1550, "pic: the name is registered already"},
      {icons_ + "no-such-icon.xpm", "GONE", 0, 1554, "Picture: the file " + icons_},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run(register_statement(c.path, c.name)), c.result) << c.name;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.name;
    EXPECT_NE(error_text().find(c.in_text), std::string::npos) << error_text();
  }
  EXPECT_NE(picture_lookup(pstr_temp("PIC")), nullptr);
  EXPECT_EQ(picture_lookup(pstr_temp("GONE")), nullptr);
  // Registered, not loaded: the file is read on first use.
  EXPECT_EQ(picture_lookup(pstr_temp("PIC"))->picture, nullptr);
  // Comes after the null check above because picture_find loads the picture, while picture_lookup
  // leaves the entry as it is.
  EXPECT_NE(picture_find(pstr_temp("pic")), nullptr);
}

TEST_F(PictureCommandTest, UnregisteringTwiceReportsTheSecondTime) {
  ASSERT_EQ(run(register_statement(icon_, "PIC")), 1);
  EXPECT_EQ(run("PICTURE UNREGISTER \"pic\""), 1);
  EXPECT_EQ(picture_lookup(pstr_temp("PIC")), nullptr);
  // The name is already gone, so the same statement now fails, and its message gives the name as
  // typed here, not as registered.
  EXPECT_EQ(run("PICTURE UNREGISTER \"pic\""), 0);
  EXPECT_EQ(pending_error.pending_code, 1551);
  EXPECT_EQ(error_text(), "Picture pic is not registered");
}

TEST_F(PictureCommandTest, APathHoldingAQuoteIsRegisteredAsItStands) {
  // Overwriting lets the test run again over a copy left by a run that was cut short; without it
  // copy_file would throw.
  std::filesystem::copy_file(icon_, quoted_path_,
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(run(register_statement(quoted_path_, "q\"uote")), 1);
  // The entry comes back with its picture loaded, which the width check below relies on.
  const NamedPicture *entry = picture_find_entry(pstr_temp("Q\"UOTE"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(entry->path + 1), entry->path[0]),
            quoted_path_);
  EXPECT_EQ(entry->picture->width, 16);
}

TEST_F(PictureCommandTest, PlacingReadsTheFileOrCopiesTheRegisteredPicture) {
  DocumentStateGuard state;
  WorksheetDocument *document = nullptr;
  ASSERT_EQ(new_test_document("Placed", 1, &document), 1);
  // The new document is linked in at the head of the list and made current, so that PLACE has a
  // document to put the picture in.
  document->next = doc_list;
  doc_list = document;
  current_document = document;
  current_sheet = document->current_sheet;
  write_junk();
  // Called directly, registering accepts a missing file, which the statement refuses with 1554;
  // this gives the last case its entry without a file.
  ASSERT_EQ(picture_register(nullptr, pstr_temp("GONE"), pstr_temp(icons_ + "none.xpm")), 1);
  ASSERT_EQ(run(register_statement(icon_, "PIC")), 1);
  struct Case {
    std::string name;
    int error;
  };
  const Case cases[] = {
      {icon_, 0},      // not registered: the file is read
      {"pic", 0},      // registered: its picture is copied
      {junk_, 1552},   // no image
      {"GONE", 1554},  // registered, its file missing
  };
  for (const Case &c : cases) {
    // Reset for each case, so the flag shows whether this statement alone changed the document: 1
    // after a placement, 0 after an error.
    document->modified = 0;
    run("PICTURE PLACE " + quote(c.name) + " AT A1..B2");
    EXPECT_EQ(pending_error.pending_code, c.error) << c.name;
    EXPECT_EQ(document->modified, c.error == 0 ? 1 : 0) << c.name;
  }
  // Placing copies: the registered picture stays loaded and whole.
  EXPECT_EQ(picture_find(pstr_temp("PIC"))->width, 16);
  EXPECT_EQ(picture_lookup(pstr_temp(icon_)), nullptr) << "a path placed is not registered";
  // Restored before doc_free, while the document the globals were pointed at still exists.
  state.restore();
  doc_free(document, 1);
}

TEST_F(PictureCommandTest, PlacingAndConvertingNeedTheirDocumentAndSelection) {
  WorksheetDocument *saved_document = current_document;
  CurrentViewGuard saved_view;
  // With no current document PLACE fails with 13, and with no current window CONVERT fails with
  // 62. The checks are EXPECTs, so a failed one still reaches the lines that put the old state
  // back.
  current_document = nullptr;
  sheet_set_current(nullptr, nullptr);
  EXPECT_EQ(run("PICTURE PLACE " + quote(icon_) + " AT A1..B2"), 0);
  EXPECT_EQ(pending_error.pending_code, 13);
  EXPECT_EQ(run("PICTURE CONVERT"), 0);
  EXPECT_EQ(pending_error.pending_code, 62);
  current_document = saved_document;
  saved_view.restore();
  // Handed straight to the command, past the script text: action 9 is refused with error 12. The
  // slot is cleared by hand because run is not used here.
  const uint8_t unknown[] = {PICTURE_ACTION_TABLE, 9};
  pending_error = PendingError{};
  EXPECT_EQ(exec_picture_command(unknown), 0);
  EXPECT_EQ(pending_error.pending_code, 12);
}

}  // namespace
