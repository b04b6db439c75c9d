// Opening files for real: a temporary directory to write files into, the
// built commands file (the questions run as script text), and every
// document and window an open leaves behind freed when a test ends.
#ifndef VORLA_DOCFILE_TESTS_OPEN_FIXTURE_H
#define VORLA_DOCFILE_TESTS_OPEN_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "docfile/native_writer.h"
#include "docfile/open_state.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

class OpenFilesTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/vorla_open_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    saved_list_ = doc_list;
    saved_error_ = pending_error;
    pending_error = PendingError{};
    current_document = nullptr;
    sheetwin_make_current(nullptr);
  }

  void TearDown() override {
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (doc_list != nullptr && doc_list != saved_list_) doc_free(doc_list, 1);
    doc_list = saved_list_;
    current_document = nullptr;
    sheetwin_make_current(nullptr);
    pending_error = saved_error_;
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // Writes `bytes` to the file `name` in the test directory; its path.
  std::string write_file(const std::string &name, const std::string &bytes) {
    std::string path = dir_ + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  // Writes a native file `name` (version `version`) of a new document
  // that links to `links` (file name, full path; an empty path for none)
  // with link mode `mode`, through the program's own writer; its path.
  // `setup` may change the document before it is written.
  std::string write_native(const std::string &name,
                           const std::vector<std::pair<std::string, std::string>> &links = {},
                           int mode = 0, int version = 10,
                           const std::function<void(WorksheetDocument *)> &setup = nullptr) {
    const std::string path = dir_ + "/" + name;
    LenString buf[PSTR_MAX_LEN + 2];
    WorksheetDocument *d = nullptr;
    WorksheetDocument *current = current_document;
    EXPECT_EQ(doc_create_for_file(to_pstr(path, buf), 1, &d, ATTACH_CREATE_REPORT, 0, 1), 1);
    if (d == nullptr) return path;
    for (const auto &link : links) {
      EXPECT_EQ(doc_find_or_add_link(d, to_pstr(link.first, buf)), 1);
      if (!link.second.empty()) {
        EXPECT_EQ(pstr_assign(&d->links[doc_current_link].path, to_pstr(link.second, buf)), 1);
      }
    }
    d->reserved17 = static_cast<int16_t>(mode);  // the link mode
    if (setup) setup(d);
    current_document = d;
    EXPECT_EQ(write_native_document(nullptr, version), 1) << pending_error.pending_code;
    current_document = current;
    doc_free(d, 1);
    return path;
  }

  int documents_open() const {
    int n = 0;
    for (WorksheetDocument *d = doc_list; d != nullptr && d != saved_list_; d = d->next) n++;
    return n;
  }

  std::string dir_;
  CurrentCellGuard cell_;

 private:
  WorksheetDocument *saved_list_ = nullptr;
  PendingError saved_error_{};
};

#endif
