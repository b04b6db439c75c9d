// A saved chain of formulas, reopened: the opened document is rebuilt
// before its first recalculation, so a change of the chain's input
// reaches every dependent.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "docfile/docio.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "docfile/native_writer.h"
#include "formula/tests/recalc_fixture.h"
#include "foundation/stream.h"

namespace {

class SavedChain : public RecalcTest {
 protected:
  void SetUp() override {
    RecalcTest::SetUp();
    char tmpl[] = "/tmp/vlchainXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    saved_io_ = rec_io;
  }
  void TearDown() override {
    rec_io = saved_io_;
    std::filesystem::remove_all(dir_);
    RecalcTest::TearDown();
  }

  static int open_path(StreamRecord *s, const std::string &file, bool create) {
    LenString name[PSTR_MAX_LEN + 2];
    if (stream_init(s, to_pstr(file, name), 0, create ? STREAM_MODE_UPDATE : STREAM_MODE_READ) !=
        IO_OK) {
      return 0;
    }
    return stream_open_path(s, create) == IO_OK;
  }

  // Writes `d` as a version-10 file: the head, then every record.
  int save(WorksheetDocument *d, const std::string &file) {
    StreamRecord s{};
    if (!open_path(&s, file, true)) return 0;
    docsave_begin(&s);
    const char *signature = native_signature(NATIVE_V10);
    uint8_t head[17] = {};
    for (int i = 0; i < 12; i++) head[i] = static_cast<uint8_t>(signature[i]);
    int ok = docsave_write_bytes(head, sizeof head);
    docio_set_protection(0);
    WorksheetDocument *current = current_document;
    current_document = d;
    ok = ok && write_native_records(nullptr, NATIVE_V10);
    current_document = current;
    ok = docsave_end(!ok) && ok;
    stream_close(&s);
    stream_dispose(&s);
    return ok;
  }

  // Reads `file` into `d` as the opener does.
  static int open_into(WorksheetDocument *d, const std::string &file) {
    stream_dispose(&d->stream);
    if (!open_path(&d->stream, file, false)) return 0;
    DocReadState saved;
    uint8_t fallback[DOCREAD_FALLBACK_SIZE];
    docio_read_begin(&d->stream, &saved, fallback);
    uint8_t head[17];
    int ok = docio_read_bytes(head, sizeof head);
    if (ok) {
      docio_set_protection(head[16]);
      WorksheetDocument *current = current_document;
      current_document = d;
      ok = read_native_document(NATIVE_V10, nullptr);
      current_document = current;
    }
    docio_read_end(&saved);
    return ok;
  }

  // Saves the test's document as `name` and opens the file into other_,
  // which joins the document list.
  void reopen(const std::string &name) {
    doc_->sheet_index[0].untouched = 0;
    const std::string file = dir_ + "/" + name + ".vws";
    ASSERT_EQ(save(doc_, file), 1) << pending_error.pending_code;
    ASSERT_EQ(new_test_document(name.c_str(), 1, &other_), 1);
    ASSERT_EQ(open_into(other_, file), 1) << pending_error.pending_code;
    other_->next = doc_list;
    doc_list = other_;
  }

  std::string dir_;
  RecIoState saved_io_{};
};

TEST_F(SavedChain, ReopenedItRecalculatesItsDependents) {
  ASSERT_EQ(install_test_formats(doc_, 1), 1);  // the default style every cell names
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("A2", "=A1+1"), 1);
  ASSERT_EQ(enter("A3", "=A2+1"), 1);
  run();
  ASSERT_EQ(number("A3"), 3);
  doc_->sheet_index[0].untouched = 0;
  const std::string file = dir_ + "/chain.vws";
  ASSERT_EQ(save(doc_, file), 1) << pending_error.pending_code;

  ASSERT_EQ(new_test_document("Chain", 1, &other_), 1);
  ASSERT_EQ(open_into(other_, file), 1) << pending_error.pending_code;
  EXPECT_EQ(doc_deps_state(other_), DEPS_REBUILD);
  other_->next = doc_list;
  doc_list = other_;
  EXPECT_EQ(number("A3", 0, other_), 3);
  ASSERT_EQ(enter_in(other_, 0, "A1", "5"), 1);
  run();
  EXPECT_EQ(number("A2", 0, other_), 6);
  EXPECT_EQ(number("A3", 0, other_), 7);
}

// Formulas sharing a range of more than 1000 cells share its entry of the
// range list; the file stores it once per use, as a list of an entry per
// use was stored. The reopened document holds those entries, each of one
// use, until its rebuild makes the list anew, and recalculates through it
// as formulas go.
TEST_F(SavedChain, ASharedRangeIsStoredOncePerUse) {
  ASSERT_EQ(install_test_formats(doc_, 1), 1);
  constexpr int kUsers = 5;
  for (int row = 1; row <= kUsers; row++) {
    ASSERT_EQ(enter(("M" + std::to_string(row)).c_str(), "=sum(A1..A1001)+" + std::to_string(row)),
              1);
  }
  ASSERT_EQ(enter("N1", "=sum(A1..A1001)+sum(B1..B1001)"), 1);
  run();
  int used = 0;
  for (int i = 0; i < doc_->range_list_count; i++) used += doc_->range_list_keys[i] >= 0;
  EXPECT_EQ(used, 2);
  EXPECT_EQ(nrec_range_list_saved(doc_), kUsers + 2);
  ASSERT_NO_FATAL_FAILURE(reopen("Shared"));
  ASSERT_EQ(other_->range_list_count, kUsers + 2);
  int of_a = 0;
  for (int i = 0; i < other_->range_list_count; i++) {
    EXPECT_EQ(other_->range_list_keys[i], 0);
    of_a += other_->range_list[i].first_column == 0;
  }
  EXPECT_EQ(of_a, kUsers + 1);
  EXPECT_EQ(doc_range_list_contains(other_, 0, 1000, 1), 1);

  ASSERT_EQ(enter_in(other_, 0, "A700", "10"), 1);
  ASSERT_EQ(enter_in(other_, 0, "B700", "1"), 1);
  run();
  EXPECT_EQ(number("M1", 0, other_), 11);
  EXPECT_EQ(number("N1", 0, other_), 11);
  for (int row = 1; row <= kUsers; row++) {
    ASSERT_EQ(enter_in(other_, 0, ("M" + std::to_string(row)).c_str(), "0"), 1);
  }
  ASSERT_EQ(enter_in(other_, 0, "A700", "20"), 1);
  run();
  EXPECT_EQ(number("N1", 0, other_), 21);
  ASSERT_EQ(enter_in(other_, 0, "N1", "0"), 1);
  EXPECT_EQ(doc_range_list_contains(other_, 0, 699, 0), 0);
  EXPECT_EQ(nrec_range_list_saved(other_), 0);
}

// Uses of ranges of more than 1000 cells past what the file's count word
// holds: the file leaves the range list out, and the reopened document,
// rebuilt, makes it anew and recalculates through it.
TEST_F(SavedChain, ALongRangeListIsLeftOutAndMadeAnew) {
  ASSERT_EQ(install_test_formats(doc_, 1), 1);
  std::string uses = "=rows(A1..B501)";  // 1002 cells
  for (int i = 1; i < 16; i++) uses += "+rows(A1..B501)";
  const int rows = (SHEET_INDEX_MAX + 1) / 16 + 1;
  for (int row = 1; row <= rows; row++) {
    ASSERT_EQ(enter(("M" + std::to_string(row)).c_str(), uses), 1);
  }
  ASSERT_EQ(enter("N1", "=sum(A1..A1001)"), 1);
  run();
  ASSERT_EQ(doc_->range_list_count, 2);
  ASSERT_EQ(nrec_range_list_saved(doc_), 0);
  ASSERT_NO_FATAL_FAILURE(reopen("Ranges"));
  EXPECT_EQ(number("M1", 0, other_), 16 * 501);
  ASSERT_EQ(enter_in(other_, 0, "A700", "5"), 1);
  run();
  EXPECT_EQ(number("N1", 0, other_), 5);
  EXPECT_EQ(number(("M" + std::to_string(rows)).c_str(), 0, other_), 16 * 501);
}

}  // namespace
