// Automatic saving into backup files: the backup path, the wait for an
// operation under way, self-overwrites refused, and backups written
// through the safe save (old backup kept on failure, links replaced).
#include "sheetwin/autosave.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_writer.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/tests/stream_test_util.h"
#include "platform/clock.h"
#include "sheet/doc_attach_file.h"
#include "sheet/oprec.h"
#include "sheetwin/tests/sheet_window_fixture.h"

namespace {

using stream_test::read_file;
using stream_test::write_file;

// The clock automatic saving reads: 2026-03-02, at `minutes` past
// midnight.
void set_clock(int minutes) {
  // 606 minutes become 10:06. The date is fixed, so the total has to stay below 1440.
  const PlatformTime moment = {2026, 3, 2, minutes / 60, minutes % 60, 0};
  platform_clock_pin(&moment);
}

bool is_native_file(const std::string &path) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test; an empty or foreign file fails it.
  const char *signature = native_signature(NATIVE_V10);
  return read_file(path).rfind(signature, 0) == 0;
}

// Gives each test a pinned clock, an idle operation record and a document attached to a real file
// in its own temporary directory. Tests arm automatic saving, move the clock and call
// autosave_due_documents themselves, so nothing depends on real time passing.
class AutosaveTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    clock_minutes_ = 600;
    set_clock(clock_minutes_);
    // The operation record is global and some tests change it, so it is copied here and put back
    // in TearDown.
    saved_record_ = operation_record;
    operation_record.kind = OPREC_NONE;
    operation_record.hold = 0;
    // mkdtemp writes the generated name into this array, so it must be writable and cannot be a
    // string literal pointer.
    char pattern[] = "/tmp/vlautoXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/data");
    std::filesystem::create_directory(dir_ + "/other");
    document_path_ = dir_ + "/data/plan.ws";
    // The known content lets a test tell whether a backup ever wrote over the document's own file.
    write_file(document_path_, "ORIGINAL");
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(doc_attach_file(to_pstr(document_path_, buf), doc_, ATTACH_OPEN | ATTACH_ANY_WINDOW,
                              ATTACH_MODE_PLAIN),
              1);
  }
  void TearDown() override {
    operation_record = saved_record_;
    // Unpinning keeps the fixed time from reaching later tests.
    platform_clock_pin(nullptr);
    SheetWindowTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Turns automatic saving on into `pattern` every five minutes, armed now,
  // with unsaved changes.
  void arm(WorksheetDocument *d, const std::string &pattern) {
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(pstr_assign(&d->autosave_file, to_pstr(pattern, buf)), 1);
    // The interval is a fraction of a day: five minutes out of 1440.
    d->autosave_interval = 5.0 / (24 * 60);
    d->autosave_on = 1;
    d->modified = 1;
    // Arming comes after the file, interval and switch are set, and counts from the pinned time,
    // so the backup falls due five minutes later.
    doc_arm_autosave(d);
    ASSERT_EQ(d->autosave_armed, 1);
  }

  std::string backup_of(const std::string &pattern) {
    arm(doc_, pattern);
    LenString out[PSTR_MAX_LEN + 2];
    if (!autosave_backup_path(doc_, out)) return "(none)";
    return from_pstr(out);
  }

  // Moves the clock on.
  void advance_clock(int minutes) {
    // The offset accumulates across calls, so time only moves forward within a test, even when a
    // loop arms the document again.
    clock_minutes_ += minutes;
    set_clock(clock_minutes_);
  }

  std::string dir_;
  std::string document_path_;

 private:
  int clock_minutes_ = 0;
  OperationRecord saved_record_{};
};

TEST_F(AutosaveTest, BackupPathTakesTheDocumentsPartsWhereTheBackupNameHasNone) {
  struct Case {
    std::string pattern, backup;
  };
  // A star takes the document's own stem or extension, and a pattern without a directory takes the
  // document's directory. A plain name such as "backup" is kept as it is and gains no extension.
  const Case cases[] = {
      {"*.bak", dir_ + "/data/plan.bak"},
      {dir_ + "/other/*", dir_ + "/other/plan.ws"},
      {dir_ + "/other/save.*", dir_ + "/other/save.ws"},
      {dir_ + "/other/backup", dir_ + "/other/backup"},
      {"keep.old", dir_ + "/data/keep.old"},
  };
  for (const Case &c : cases) EXPECT_EQ(backup_of(c.pattern), c.backup) << c.pattern;
}

TEST_F(AutosaveTest, WritesTheDueBackupAndKeepsTheDocumentModified) {
  arm(doc_, "*.bak");
  const std::string backup = dir_ + "/data/plan.bak";
  // Four minutes is short of the five-minute interval; the two added below make six, which is past
  // it.
  advance_clock(4);
  autosave_due_documents(0);
  EXPECT_FALSE(std::filesystem::exists(backup)) << "not yet due";
  advance_clock(2);
  autosave_due_documents(0);
  ASSERT_TRUE(is_native_file(backup));
  struct stat st;
  ASSERT_EQ(stat(backup.c_str(), &st), 0);
  // Only the owner may read or write the backup.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A backup is not a save: the document's file, path and modified mark all stay as they were, and
  // the next backup is armed.
  EXPECT_EQ(read_file(document_path_), "ORIGINAL");
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_EQ(from_pstr(doc_->stream.full_path), document_path_);
  EXPECT_EQ(doc_->autosave_on, 1);
  EXPECT_EQ(doc_->autosave_armed, 1);
  EXPECT_GT(doc_->next_autosave, 0);
}

TEST_F(AutosaveTest, WaitsForAnOperationUnderWayThenSavesWhenItEnds) {
  arm(doc_, "*.bak");
  const std::string backup = dir_ + "/data/plan.bak";
  // A nonzero kind stands for an operation in progress, which holds the due backup back.
  operation_record.kind = 1;
  advance_clock(6);
  autosave_due_documents(0);
  EXPECT_FALSE(std::filesystem::exists(backup));
  // Ending the operation writes the overdue backup by itself; autosave_due_documents is not called
  // again.
  oprec_end(1);
  EXPECT_EQ(operation_record.hold, 1);
  EXPECT_TRUE(is_native_file(backup));
}

TEST_F(AutosaveTest, EndsAnOperationMoreThanTwoIntervalsLate) {
  arm(doc_, "*.bak");
  const std::string backup = dir_ + "/data/plan.bak";
  operation_record.kind = 1;
  // Due at 5 and checked at 14, the backup is 9 minutes late, under the 10 that make two
  // intervals. Two more minutes make it 11 late, and the operation is ended so the backup can be
  // written.
  advance_clock(5 + 9);  // late, but by less than two intervals: waits
  autosave_due_documents(0);
  EXPECT_FALSE(std::filesystem::exists(backup));
  EXPECT_EQ(operation_record.hold, 0);
  advance_clock(2);
  autosave_due_documents(0);
  EXPECT_EQ(operation_record.hold, 1);
  EXPECT_TRUE(is_native_file(backup));
}

TEST_F(AutosaveTest, DocumentNoWindowShowsIsNotWritten) {
  WorksheetDocument *hidden = nullptr;
  ASSERT_EQ(doc_create_for_file(pstr_temp("Hidden"), 1, &hidden, 0, 0, 1), 1);
  LenString buf[PSTR_MAX_LEN + 2];
  const std::string hidden_path = dir_ + "/data/hidden.ws";
  ASSERT_EQ(doc_attach_file(to_pstr(hidden_path, buf), hidden, 0, ATTACH_MODE_PLAIN), 1);
  arm(hidden, "*.bak");
  // Switching the fixture's document off leaves the hidden one as the only candidate for saving.
  doc_->autosave_on = 0;
  doc_arm_autosave(doc_);
  advance_clock(6);
  autosave_due_documents(0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/data/hidden.bak"));
  EXPECT_EQ(hidden->modified, 1);
  // The test created this document itself, so it also frees it.
  doc_free(hidden, 1);
}

TEST_F(AutosaveTest, BackupThatIsTheDocumentsOwnFileIsRefusedOnce) {
  // A hard link has a different path but is the same file, so comparing path text alone would miss
  // it. The patterns also cover wildcards that expand to the document's name and a path with a
  // dot-dot part.
  std::filesystem::create_hard_link(document_path_, dir_ + "/other/alias.ws");
  const std::string patterns[] = {"*", "*.*", document_path_, dir_ + "/data/../data/plan.ws",
                                  dir_ + "/other/alias.ws"};
  for (const std::string &pattern : patterns) {
    // Each refusal switches automatic saving off, so every pattern has to arm it again.
    arm(doc_, pattern);
    pending_error = PendingError{};
    advance_clock(6);
    autosave_due_documents(0);
    EXPECT_EQ(read_file(document_path_), "ORIGINAL") << pattern;
    EXPECT_EQ(pending_error.pending_code, ERR_BACKUP_IS_DOCUMENT) << pattern;
    EXPECT_EQ(doc_->autosave_on, 0) << pattern;
    EXPECT_EQ(doc_->autosave_armed, 0) << pattern;
    // Cleared so that the second pass shows whether the error is raised again. Saving is now off,
    // so it must stay 0.
    pending_error = PendingError{};
    advance_clock(6);
    autosave_due_documents(0);
    EXPECT_EQ(pending_error.pending_code, 0) << pattern << ": told once";
  }
}

TEST_F(AutosaveTest, FailedWriteKeepsTheOldBackup) {
  const std::string backup = dir_ + "/data/plan.bak";
  write_file(backup, "OLD BACKUP");
  arm(doc_, "*.bak");
  advance_clock(6);
  // Files may not grow past 64 bytes while the backup is written.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, which allows the old value to be
  // restored.
  small.rlim_cur = 64;
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error that the saving code can handle.
  void (*saved_signal)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  autosave_due_documents(0);
  // Restored before the checks, so that the limit covers nothing but the save.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_signal);
  EXPECT_EQ(read_file(backup), "OLD BACKUP");
  EXPECT_EQ(doc_->autosave_on, 0);
  EXPECT_NE(pending_error.pending_code, 0);
  // A failed save must also remove any temporary file it made, so only the document and the old
  // backup may remain.
  for (const auto &entry : std::filesystem::directory_iterator(dir_ + "/data")) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "plan.ws" || name == "plan.bak") << name << " left behind";
  }
}

TEST_F(AutosaveTest, LinkAtTheBackupPathIsReplacedNotFollowed) {
  const std::string victim = dir_ + "/other/victim";
  write_file(victim, "VICTIM");
  const std::string backup = dir_ + "/data/plan.bak";
  // The backup path starts as a link to another file. Writing through it would change the victim,
  // so the save has to put a new file in the link's place.
  std::filesystem::create_symlink(victim, backup);
  arm(doc_, "*.bak");
  advance_clock(6);
  autosave_due_documents(0);
  EXPECT_EQ(read_file(victim), "VICTIM");
  EXPECT_FALSE(std::filesystem::is_symlink(backup));
  EXPECT_TRUE(is_native_file(backup));
  struct stat st;
  // stat follows links, but the check above has shown that this is a regular path, so the mode
  // belongs to the backup itself.
  ASSERT_EQ(stat(backup.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
