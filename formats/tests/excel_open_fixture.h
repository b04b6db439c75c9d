// Opening Excel workbooks as a user opens them: the built commands and
// character-set files, every question answered with its first button (a
// batch run goes on with large files), and the documents an open leaves
// freed when a test ends.
#ifndef VORLA_FORMATS_TESTS_EXCEL_OPEN_FIXTURE_H
#define VORLA_FORMATS_TESTS_EXCEL_OPEN_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "foundation/chartables.h"
#include "shell/message_box_motif.h"

class ExcelOpenTest : public OpenFilesTest {
 protected:
  static void SetUpTestSuite() {
    OpenFilesTest::SetUpTestSuite();
    LenString path[PSTR_MAX_LEN + 2];
    ASSERT_EQ(load_charset_file(to_pstr(VORLA_BUILD_DATA_DIR "/charset.dat", path)), 1);
  }
  static void TearDownTestSuite() {
    charset_reset_builtin();
    OpenFilesTest::TearDownTestSuite();
  }
  void SetUp() override {
    OpenFilesTest::SetUp();
    box_ops = native_box_ops;
    box_ops.message_box = [](const char *, const char *, int) { return 1; };
  }
  void TearDown() override {
    box_ops = native_box_ops;
    OpenFilesTest::TearDown();
  }

  static std::string fixture(const std::string &name) {
    return std::string(VORLA_TEST_DATA_DIR) + "/excel/" + name;
  }

  // Opens `path` through the open path; the document, or null.
  static WorksheetDocument *open_workbook(const std::string &path) {
    LenString name[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, name)};
    const int opened = open_document(&request);
    EXPECT_EQ(opened, 1) << path << ": error " << pending_error.pending_code;
    return opened ? current_document : nullptr;
  }
};

#endif
