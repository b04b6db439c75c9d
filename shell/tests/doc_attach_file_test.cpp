// Binding documents to files: opening, creating without harming an
// existing file, the refusals 101 and 115, the binding kept aside, and
// deleting only the empty file this program made.
#include "sheet/doc_attach_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/errors.h"
#include "foundation/stream.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/tests/model_fixture.h"
#include "shell/window_registry.h"

namespace {

// Each case runs on doc_ in its own temporary directory. other_ and window_ stay null unless a
// case needs a second document or a window showing it. TearDown frees whatever doc_ still points
// at, so a case that frees the document itself must null or replace the pointer.
class DocAttachFileTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/vorla_attach_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    // pending_error is global and outlives a case, so it is cleared here for the checks on its
    // code and put back in TearDown.
    saved_error_ = pending_error;
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Book", 1, &doc_), 1);
  }
  void TearDown() override {
    // The window leaves the registry first, so that no registered window refers to a freed
    // document.
    if (window_ != nullptr) win_unregister(window_);
    if (other_ != nullptr) doc_free(other_, 1);
    if (doc_ != nullptr) doc_free(doc_, 1);
    pending_error = saved_error_;
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  void write(const std::string &name, const std::string &content) {
    FILE *f = std::fopen(path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(content.c_str(), f);
    std::fclose(f);
  }
  static bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
  }
  // A missing file gives -1, which keeps a deleted file apart from an empty one of size 0.
  static long size_of(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }
  int attach(const std::string &p, int flags, int mode = ATTACH_MODE_PLAIN) {
    return doc_attach_file(pstr_temp(p), doc_, flags, mode);
  }

  std::string dir_;
  WorksheetDocument *doc_ = nullptr;
  WorksheetDocument *other_ = nullptr;
  WindowRecord *window_ = nullptr;
  PendingError saved_error_{};
};

TEST_F(DocAttachFileTest, CreatesANewFileAndDeletesItOnlyWhileUnwritten) {
  const std::string p = path("new.vpd");
  ASSERT_EQ(attach(p, ATTACH_CREATE_REPORT), 1);
  EXPECT_TRUE(exists(p));
  // The mark that lets doc_free remove the file: it is set because the attach made the file and
  // nothing has been written since.
  EXPECT_EQ(doc_->created_unwritten, 1);
  EXPECT_EQ(from_pstr(doc_->stream.base_name), "new.vpd");
  doc_free(doc_, 1);
  // Without this TearDown would free the document a second time.
  doc_ = nullptr;
  EXPECT_FALSE(exists(p));
}

// A name that is already a file is opened as it is: never truncated, and
// never deleted at close, even when empty.
TEST_F(DocAttachFileTest, AnExistingFileIsNeverTruncatedNorDeleted) {
  const struct {
    const char *name;
    const char *content;
  } cases[] = {{"full.vpd", "user data"}, {"empty.vpd", ""}};
  for (const auto &c : cases) {
    write(c.name, c.content);
    ASSERT_EQ(attach(path(c.name), ATTACH_CREATE_REPORT), 1) << c.name;
    EXPECT_EQ(doc_->created_unwritten, 0) << c.name;
    // Closing is the moment a file could be deleted, so the document is freed before the size is
    // read. The new document gives the next round an unbound start.
    doc_free(doc_, 1);
    ASSERT_EQ(new_test_document("Book", 1, &doc_), 1);
    // Expects 9 for "user data" and 0 for the empty file; truncation would turn the 9 into 0,
    // deletion would give -1 for either.
    EXPECT_EQ(size_of(path(c.name)), static_cast<long>(std::string(c.content).size())) << c.name;
  }
}

TEST_F(DocAttachFileTest, OpensTheExistingFileOrReportsItsAbsence) {
  write("data.vpd", "x");
  ASSERT_EQ(attach(path("data.vpd"), ATTACH_OPEN_REPORT), 1);
  EXPECT_TRUE(doc_->stream.flags & STREAM_FLAG_OPEN);
  EXPECT_EQ(attach(path("missing.vpd"), ATTACH_OPEN_REPORT), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  // Cleared so that the check after the quiet attach sees that call's effect alone. Both calls
  // return 0 and differ only in whether an error is left pending.
  pending_error = PendingError{};
  EXPECT_EQ(attach(path("missing.vpd"), ATTACH_OPEN_QUIET), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_FALSE(exists(path("missing.vpd")));
}

TEST_F(DocAttachFileTest, ANameShownInAWindowIsRefused) {
  // The second document is given the bare name, without the directory, and that is enough for the
  // attach below to clash with it.
  ASSERT_EQ(new_test_document("shown.vpd", 1, &other_), 1);
  window_ = win_register(0, other_);
  write("shown.vpd", "x");
  EXPECT_EQ(attach(path("shown.vpd"), ATTACH_OPEN_REPORT), 0);
  EXPECT_EQ(pending_error.pending_code, 101);
  pending_error = PendingError{};
  // The same name passes once ATTACH_ANY_WINDOW is given, although the window is still registered.
  EXPECT_EQ(attach(path("shown.vpd"), ATTACH_ANY_WINDOW | ATTACH_OPEN), 1);
}

// Binding the document to another name gives up the present file: only a
// file made here that nothing was written to goes with it.
TEST_F(DocAttachFileTest, RebindingDeletesOnlyAnUnwrittenFileMadeHere) {
  const struct {
    const char *name;
    const char *before;  // null: no file there before
    const char *written;
    bool kept;
  } cases[] = {{"made.vpd", nullptr, "", false},
               {"written.vpd", nullptr, "saved", true},
               {"users.vpd", "", "", true},
               {"users_full.vpd", "data", "", true}};
  // The same doc_ serves all rounds, so each round's first attach also gives up the "next_" file
  // of the round before. "made.vpd" and "users.vpd" are both empty when given up, yet only the
  // first goes, because the second was there before the attach.
  for (const auto &c : cases) {
    if (c.before != nullptr) write(c.name, c.before);
    ASSERT_EQ(attach(path(c.name), ATTACH_CREATE_REPORT), 1) << c.name;
    const std::string text = c.written;
    if (!text.empty()) {
      ASSERT_EQ(stream_write(&doc_->stream, text.data(), static_cast<int32_t>(text.size())), IO_OK);
      // Pushes out whatever part of the five bytes of "saved" is still in the stdio buffer, so the
      // file has its content before the document moves on.
      ASSERT_EQ(fflush(doc_->stream.file), 0);
    }
    ASSERT_EQ(attach(path(std::string("next_") + c.name), ATTACH_CREATE_REPORT), 1) << c.name;
    EXPECT_EQ(exists(path(c.name)), c.kept) << c.name;
    EXPECT_EQ(from_pstr(doc_->stream.base_name), std::string("next_") + c.name);
  }
}

// Opening the file a window already shows brings that window forward and
// still refuses the name.
TEST_F(DocAttachFileTest, OpeningAFileShownInAWindowRefusesIt) {
  write("shown.vpd", "x");
  ASSERT_EQ(new_test_document("shown.vpd", 1, &other_), 1);
  // The document's first stream is disposed before the same structure is initialised again, now
  // with the full path of the file on disk.
  stream_dispose(&other_->stream);
  ASSERT_EQ(stream_init(&other_->stream, pstr_temp(path("shown.vpd")), 1, STREAM_MODE_READ), IO_OK);
  window_ = win_register(0, other_);
  const std::string before = from_pstr(doc_->stream.full_path);
  // The request differs from the shown file in case only and must still meet 101, so the
  // comparison with open windows ignores case.
  EXPECT_EQ(attach(path("SHOWN.vpd"), ATTACH_OPEN_REPORT), 0);
  EXPECT_EQ(pending_error.pending_code, 101);
  EXPECT_EQ(from_pstr(doc_->stream.full_path), before);  // the document keeps its binding
}

TEST_F(DocAttachFileTest, TheDocumentsOwnReadOnlyFileIsBusy) {
  write("mine.vpd", "x");
  stream_dispose(&doc_->stream);
  ASSERT_EQ(stream_init(&doc_->stream, pstr_temp(path("mine.vpd")), 1, STREAM_MODE_READ), IO_OK);
  // The stream has to be really open, in read mode, for this case. No window shows the file, so
  // the refusal is 115 and not 101.
  ASSERT_EQ(stream_open(&doc_->stream), IO_OK);
  EXPECT_EQ(attach(path("mine.vpd"), ATTACH_OPEN_REPORT), 0);
  EXPECT_EQ(pending_error.pending_code, 115);
}

TEST_F(DocAttachFileTest, ABindingKeptAsideComesBack) {
  ASSERT_EQ(attach(path("first.vpd"), 0), 1);
  EXPECT_FALSE(doc_->stream.flags & STREAM_FLAG_OPEN);
  EXPECT_FALSE(exists(path("first.vpd")));  // the name only
  // The binding to "first.vpd" is put away while the document takes the second name.
  ASSERT_EQ(attach(path("second.vpd"), 0, ATTACH_MODE_SET_ASIDE), 1);
  EXPECT_EQ(from_pstr(doc_->stream.base_name), "second.vpd");
  // Restoring takes no name, as the kept binding supplies it. It also uses that binding up, which
  // is why the second restore returns 0.
  ASSERT_EQ(doc_attach_file(nullptr, doc_, 0, ATTACH_MODE_RESTORE), 1);
  EXPECT_EQ(from_pstr(doc_->stream.base_name), "first.vpd");
  EXPECT_EQ(doc_attach_file(nullptr, doc_, 0, ATTACH_MODE_RESTORE), 0);  // nothing kept
}

}  // namespace
