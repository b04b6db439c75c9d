// A small document opened and closed again and again in one process, as
// a script's loop does: every open succeeds for as long as the loop runs
// (a short loop by default; VORLA_FUZZ_ROUNDS asks for more, 40,000 for
// the long run).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "docfile/open_document.h"
#include "docfile/tests/open_fixture.h"
#include "testsupport/fuzz_rounds.h"

namespace {

class OpenManyTimes : public OpenFilesTest {
 protected:
  // Closes what the open left, as closing its window does.
  void close_all() {
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (doc_list != nullptr) doc_free(doc_list, 1);
    current_document = nullptr;
  }
};

TEST_F(OpenManyTimes, ASmallDocumentOpensAgainAndAgain) {
  ASSERT_EQ(doc_list, nullptr);
  const std::string path = dir_ + "/small.vpd";
  std::filesystem::copy_file(VORLA_TEST_DATA_DIR "/native/small-document.vpd", path);
  LenString name[PSTR_MAX_LEN + 2];
  const int rounds = fuzz_rounds(300);
  for (int i = 0; i < rounds; i++) {
    OpenRequest request{.path = to_pstr(path, name)};
    ASSERT_EQ(open_document(&request), 1)
        << "open " << i << ": error " << pending_error.pending_code;
    ASSERT_EQ(documents_open(), 1);
    close_all();
  }
}

}  // namespace
