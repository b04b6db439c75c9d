// A worksheet window (SheetCommandTest) whose selection is saved into
// files of a fresh directory, removed afterwards with the hidden copy of
// the last save.
#ifndef VORLA_SHEETWIN_TESTS_SAVE_SELECTION_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_SAVE_SELECTION_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/errors.h"
#include "foundation/stream_text.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/save_selection.h"
#include "sheetwin/tests/sheet_command_fixture.h"

class SaveSelectionTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    set_up_ = true;
    char pattern[] = "/tmp/vlselXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    saved_line_end_ = line_end_setting;
  }
  void TearDown() override {
    if (!set_up_) return;  // skipped before it was set up
    line_end_setting = saved_line_end_;
    list_free_all(&save_selection_list);
    save_selection_list = SelectionItem{};
    doc_free(save_selection_document, 1);
    save_selection_document = nullptr;
    SheetCommandTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // Runs the statement; the error it posted, 0 for none.
  int run(const std::string &statement) {
    pending_error = PendingError{};
    run_script_text(statement.c_str());
    return pending_error.pending_code;
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  // The directory's file names, sorted, joined by "|".
  std::string listing() const {
    std::string names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_))
      names += (names.empty() ? "" : "|") + entry.path().filename().string();
    return names;
  }

  std::string dir_;

 private:
  bool set_up_ = false;
  int16_t saved_line_end_ = 0;
};

#endif
