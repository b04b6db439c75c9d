// Damaged native files opened for real, plainly and in recovery mode:
// each opens to a numbered error or to a sound document. A document that
// opened recalculates, shows every cell (the text export), saves as
// native, DIF and Excel, and its native copy opens again; the sanitizers
// watch every step. The files and what each holds: tests/data/native.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "docfile/native_reader.h"
#include "docfile/open_document.h"
#include "docfile/save_document.h"
#include "docfile/tests/open_fixture.h"
#include "formula/recalc.h"

namespace {

struct DamagedFile {
  const char *name;
  bool recovery;
  const char *dif_holds;  // a value the DIF copy must hold; null: none asked
};

class NativeDamagedFiles : public OpenFilesTest, public ::testing::WithParamInterface<DamagedFile> {
 protected:
  int open(const std::string &path, bool recovery) {
    LenString buf[PSTR_MAX_LEN + 2];
    native_recovery_mode = recovery ? 1 : 0;
    pending_error = PendingError{};
    OpenRequest request{.path = to_pstr(path, buf)};
    const int result = open_document(&request);
    native_recovery_mode = 0;
    return result;
  }
  // Saves the current window's document as `type` into `name`; 1 or 0.
  int save(int type, const std::string &name) {
    LenString buf[PSTR_MAX_LEN + 2];
    const LenString *target = to_pstr(dir_ + "/" + name, buf);
    if (type == SAVE_TYPE_NATIVE) {
      return save_worksheet(current_sheet_window, 10, target, SAVE_MODE_COPY);
    }
    return export_by_type(current_sheet_window, target, type);
  }
  std::string file_text(const std::string &name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_P(NativeDamagedFiles, OpenToAnErrorOrASoundDocument) {
  const DamagedFile &file = GetParam();
  const int opened = open(std::string(VORLA_TEST_DATA_DIR) + "/native/" + file.name, file.recovery);
  if (!opened) {
    EXPECT_NE(pending_error.pending_code, 0);
    return;
  }
  ASSERT_NE(current_sheet_window, nullptr);
  EXPECT_EQ(recalc_after_import(current_document), 1);
  EXPECT_EQ(save(SAVE_TYPE_TEXT, "copy.txt"), 1);
  EXPECT_EQ(save(SAVE_TYPE_DIF, "copy.dif"), 1);
  EXPECT_EQ(save(SAVE_TYPE_EXCEL, "copy.xls"), 1);
  ASSERT_EQ(save(SAVE_TYPE_NATIVE, "copy.vpd"), 1) << pending_error.pending_code;
  if (file.dif_holds != nullptr) {
    EXPECT_NE(file_text("copy.dif").find(file.dif_holds), std::string::npos);
  }
  while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET)) worksheet_window_forget(w);
  EXPECT_EQ(open(dir_ + "/copy.vpd", false), 1) << pending_error.pending_code;
}

// Each file plainly and in recovery mode.
INSTANTIATE_TEST_SUITE_P(
    Files, NativeDamagedFiles,
    ::testing::Values(DamagedFile{"end-record-only.vpd", false, nullptr},
                      DamagedFile{"end-record-only.vpd", true, nullptr},
                      DamagedFile{"cell-free-mark-index.vpd", false, nullptr},
                      DamagedFile{"cell-free-mark-index.vpd", true, nullptr},
                      DamagedFile{"formula-uses-overflow.vpd", false, nullptr},
                      DamagedFile{"formula-uses-overflow.vpd", true, nullptr},
                      DamagedFile{"recovery-formula-blank.vpd", false, nullptr},
                      DamagedFile{"recovery-formula-blank.vpd", true, nullptr},
                      DamagedFile{"recovery-number-no-picture.vpd", false, nullptr},
                      // The number shows in the general format.
                      DamagedFile{"recovery-number-no-picture.vpd", true, "0,15\nV"},
                      DamagedFile{"recovery-text-cut.vpd", false, nullptr},
                      DamagedFile{"recovery-text-cut.vpd", true, nullptr},
                      DamagedFile{"name-above-first-row.vpd", false, nullptr},
                      DamagedFile{"name-above-first-row.vpd", true, nullptr}));

}  // namespace
