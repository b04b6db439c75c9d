/*
 * Checks file search, locks, safe saving, directory calls, shell commands and the browser launcher
 * against real files in a test directory. The fixture keeps one stream record and answers the lock
 * prompt from a list, so a test can play a user who retries or gives up. Lock conflicts are staged
 * with forked processes, as are cases that change process limits or might hang. A save runs from
 * stream_begin_save through stream_write to stream_end_save; until the end the new contents sit in
 * a temporary beside the document, and a failure leaves the old file in place.
 */
#include "foundation/filesys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"
#include "foundation/tests/stream_test_util.h"

using stream_test::dir_listing;
using stream_test::in_child;
using stream_test::P;
using stream_test::read_file;
using stream_test::str;
using stream_test::write_file;

namespace {

// The answers the lock prompt double gives, in turn (then cancel), and a
// hook run before each answer.
std::vector<int> prompt_answers;
// Also the index of the next answer in prompt_answers.
int prompts_shown;
std::function<void()> before_answer;
std::string last_prompt;

// Answer 1 means retry and 2 means cancel. Once the list runs out the answer is 2, so a loop that
// asks too often ends instead of hanging the test, and prompts_shown tells how often it asked.
int prompt_double(const char *text, const char *title, int buttons) {
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(title, nullptr);
  last_prompt = text;
  // Runs before the answer is given, so a test can drop the other process's lock just ahead of the
  // retry.
  if (before_answer) before_answer();
  int answer = static_cast<size_t>(prompts_shown) < prompt_answers.size()
                   ? prompt_answers[prompts_shown]
                   : 2;
  prompts_shown++;
  return answer;
}

class FileSys : public stream_test::StreamEnv {
 protected:
  StreamRecord s{};
  void SetUp() override {
    StreamEnv::SetUp();
    foundation_hooks.message_box = prompt_double;
    prompt_answers.clear();
    prompts_shown = 0;
    before_answer = nullptr;
  }
  void TearDown() override {
    // The stream goes first, while the hooks and the test environment it may use are still in
    // place.
    stream_dispose(&s);
    foundation_hooks = foundation_quiet_hooks;
    before_answer = nullptr;
    StreamEnv::TearDown();
  }
  // Reuses the one record: whatever it had open is disposed of first, so a test may open again in
  // another mode. The result is that of the open, for the caller to check.
  int open_doc(const std::string &name, int mode = STREAM_MODE_UPDATE) {
    stream_dispose(&s);
    EXPECT_EQ(stream_init(&s, P(name), 0, mode), IO_OK);
    return stream_open_file(&s, 0);
  }
  std::string found(const std::string &name, int expect) {
    return stream_test::found_file(name, expect);
  }

 private:
};

// A second process holding a whole-file lock of `type` on a path until
// released.
class LockHolder {
 public:
  // Forks a child that opens and locks the file, then waits until the child has answered y or n
  // through ready_. Without that wait the test could go on before the lock is in place.
  LockHolder(const std::string &path, short type) {
    EXPECT_EQ(pipe(ready_), 0);
    EXPECT_EQ(pipe(release_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      // fcntl wants a writable descriptor for a write lock and a readable one for a read lock.
      int fd = open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
      // Start and length stay 0, and a length of 0 means up to the end of the file, however far it
      // grows.
      struct flock l = {};
      l.l_type = type;
      l.l_whence = SEEK_SET;
      char ok = fd >= 0 && fcntl(fd, F_SETLK, &l) == 0 ? 'y' : 'n';
      (void)!write(ready_[1], &ok, 1);
      // The child holds the lock by sleeping in this read. It has its own copy of the pipe's write
      // end, so the parent must write a byte; closing the parent's end alone would not wake it.
      char c;
      (void)!read(release_[0], &c, 1);
      // _exit ends the child without running the test program's exit handlers, and the kernel
      // drops its lock.
      _exit(0);
    }
    char ok = 0;
    EXPECT_EQ(read(ready_[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
  }
  // May be called twice, as when the destructor follows a test's own call: pid_ is 0 by then.
  // waitpid returns after the child has ended, so the lock is gone when this returns.
  void release() {
    if (pid_ <= 0) return;
    char c = 'r';
    (void)!write(release_[1], &c, 1);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  ~LockHolder() {
    release();
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
  }

 private:
  int ready_[2], release_[2];
  pid_t pid_;
};

// Whether another process can lock the file exclusively right now.
bool other_process_can_lock(const std::string &path) {
  // The child reports 0 if it got the lock. F_SETLK fails at once instead of waiting, and the lock
  // goes with the child, so asking leaves nothing behind for the next caller.
  return in_child([&] {
           int fd = open(path.c_str(), O_RDWR);
           struct flock l = {};
           l.l_type = F_WRLCK;
           l.l_whence = SEEK_SET;
           return fd >= 0 && fcntl(fd, F_SETLK, &l) == 0 ? 0 : 1;
         }) == 0;
}

// --- File search

TEST_F(FileSys, FindFileOfAnAbsolutePath) {
  write_file(path("abs"), "x");
  EXPECT_EQ(found(path("abs"), 1), path("abs"));
  // A file that is not there gives 0 but still yields its full path, the place where it could be
  // created.
  EXPECT_EQ(found(path("absent"), 0), path("absent"));
  EXPECT_EQ(found("", 0), "");
}

TEST_F(FileSys, FindFileSearchesThePlacesInOrder) {
  std::string search = path("search"), product = path("product");
  mkdir(search.c_str(), 0755);
  mkdir(product.c_str(), 0755);
  mkdir((product + "/lib").c_str(), 0755);
  // The globals point into these local strings, so they are good only while this test body runs.
  startup_globals.search_dir = const_cast<char *>(search.c_str());
  startup_globals.product_dir = const_cast<char *>(product.c_str());

  // Names that exist in two places show the order: the start directory comes before home, and the
  // search directory before the product's lib.
  write_file(path("both"), "start");
  write_file(home + "/both", "home");
  write_file(home + "/home-only", "home");
  write_file(search + "/search-only", "search");
  write_file(search + "/cmds.dat", "search");
  write_file(product + "/lib/cmds.dat", "product");
  write_file(product + "/lib/plain", "product");

  EXPECT_EQ(found("both", 1), path("both"));
  EXPECT_EQ(found("home-only", 1), home + "/home-only");
  EXPECT_EQ(found("search-only", 1), search + "/search-only");
  EXPECT_EQ(found("cmds.dat", 1), search + "/cmds.dat");
  unlink((search + "/cmds.dat").c_str());
  // A well-known name is also looked for at its location under the
  // product directory; other names are not.
  EXPECT_EQ(found("cmds.dat", 1), product + "/lib/cmds.dat");
  // The file does exist under lib, yet the result is 0 with the path in the start directory.
  EXPECT_EQ(found("plain", 0), path("plain"));
  // A directory is not a file.
  mkdir(path("subdir").c_str(), 0755);
  EXPECT_EQ(found("subdir", 0), path("subdir"));
}

TEST_F(FileSys, ATooLongNameLeavesNoPathToCreate) {
  // 250 characters fit in a length-prefixed string by themselves, but not with the start directory
  // in front of them.
  std::string name(250, 'n');
  EXPECT_EQ(found(name, 0), "");
  // stream_init accepts the name; the failure comes out when the file is to be created.
  EXPECT_EQ(stream_init(&s, P(name), 0, STREAM_MODE_UPDATE), IO_OK);
  EXPECT_EQ(stream_create(&s), IO_NAME_TOO_LONG);
}

TEST_F(FileSys, SpecialFileMessage) {
  // The match is on the exact name, so capitals give -1 just like an unknown name.
  EXPECT_EQ(special_file_message(P("cmds.dat")), 4009);
  EXPECT_EQ(special_file_message(P("vlprint")), 4001);
  EXPECT_EQ(special_file_message(P("CMDS.DAT")), -1);
  EXPECT_EQ(special_file_message(P("other")), -1);
}

// --- Locks

TEST_F(FileSys, AWholeFileLockIsSeenByASecondProcess) {
  write_file(path("doc"), "x");
  ASSERT_EQ(open_doc("doc", STREAM_MODE_READ), IO_OK);
  EXPECT_TRUE(other_process_can_lock(path("doc")));
  // The result is true for failure, hence EXPECT_FALSE for a lock that was taken. The last
  // argument is 1 to lock and 0 to unlock.
  EXPECT_FALSE(stream_lock_file(&s, LOCK_SHARED, 1));
  EXPECT_FALSE(other_process_can_lock(path("doc")));
  EXPECT_FALSE(stream_lock_file(&s, LOCK_SHARED, 0));
  EXPECT_TRUE(other_process_can_lock(path("doc")));

  startup_globals.locking = 0;  // every lock operation succeeds, doing nothing
  EXPECT_FALSE(stream_lock_file(&s, LOCK_SHARED, 1));
  EXPECT_TRUE(other_process_can_lock(path("doc")));
}

TEST_F(FileSys, ARefusedLockFailsWithStatus5) {
  write_file(path("doc"), "x");
  LockHolder other(path("doc"), F_WRLCK);
  ASSERT_EQ(open_doc("doc", STREAM_MODE_READ), IO_OK);
  EXPECT_TRUE(stream_lock_file(&s, LOCK_SHARED, 1));
  EXPECT_EQ(stream_status, IO_ERROR);
  EXPECT_EQ(stream_lock_range(&s, 0, 3), IO_ERROR);
}

TEST_F(FileSys, RangeLocks) {
  write_file(path("doc"), "0123456789");
  ASSERT_EQ(open_doc("doc", STREAM_MODE_APPEND), IO_OK);
  ASSERT_EQ(stream_lock_range(&s, 0, 3), IO_OK);
  // The other process asks for the whole file, so a lock on a few bytes is enough to refuse it.
  EXPECT_FALSE(other_process_can_lock(path("doc")));
  EXPECT_EQ(stream_unlock_range(&s, 0, 3), IO_OK);
  EXPECT_TRUE(other_process_can_lock(path("doc")));
  // The second number is the end of the range and not a length: 5 to 2 runs backwards and is
  // refused.
  EXPECT_EQ(stream_lock_range(&s, 5, 2), IO_ERROR);
  LockHolder reader(path("doc"), F_RDLCK);
  // Read locks can be held side by side, so a refusal next to a reader shows that the range lock
  // is exclusive.
  EXPECT_EQ(stream_lock_range(&s, 4, 9), IO_ERROR);
}

TEST_F(FileSys, LockSharedAsksUntilTheUserGivesUp) {
  write_file(path("doc"), "x");
  LockHolder other(path("doc"), F_WRLCK);
  ASSERT_EQ(open_doc("doc", STREAM_MODE_READ), IO_OK);
  // The first try comes before any prompt, so these answers make three tries and three prompts.
  prompt_answers = {1, 1, 2};  // retry, retry, cancel
  EXPECT_EQ(stream_lock_shared(&s), IO_ERROR);
  EXPECT_EQ(prompts_shown, 3);
  EXPECT_NE(last_prompt.find(path("doc")), std::string::npos) << last_prompt;
}

TEST_F(FileSys, LockSharedSucceedsOnceTheOtherProcessLetsGo) {
  write_file(path("doc"), "abc");
  LockHolder other(path("doc"), F_WRLCK);
  ASSERT_EQ(open_doc("doc", STREAM_MODE_READ), IO_OK);
  char c;
  // Moves the position to 1, so that the 0 checked below must come from rewinding.
  stream_read(&s, &c, 1);
  prompt_answers = {1};
  before_answer = [&] { other.release(); };
  EXPECT_EQ(stream_lock_shared(&s), IO_OK);
  EXPECT_EQ(prompts_shown, 1);
  EXPECT_EQ(stream_tell(&s), 0);  // rewound
  EXPECT_EQ(stream_unlock(&s), IO_OK);
  EXPECT_TRUE(other_process_can_lock(path("doc")));
}

// --- Safe saving

class SafeSave : public FileSys {
 protected:
  // The length is given because a plain C string would end at the zero: 12 characters, the zero
  // and 11 more make 24.
  const std::string old_contents = std::string("old contents\0with a zero", 24);

  void SetUp() override {
    FileSys::SetUp();
    write_file(path("doc"), old_contents);
    // Differs from the 0644 that a new file gets under a umask of 022, so lost permissions would
    // show.
    chmod(path("doc").c_str(), 0640);
    ASSERT_EQ(open_doc("doc"), IO_OK);
  }
  // Writes `text` into the save under way.
  void write_new(const std::string &text) {
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(stream_write(&s, text.data(), static_cast<int32_t>(text.size())), IO_OK);
  }
  // The stream is open on a file holding `text`, readable from the start.
  void expect_stream_holds(const std::string &text) {
    ASSERT_TRUE(s.flags & STREAM_FLAG_OPEN);
    ASSERT_EQ(stream_seek(&s, 0), IO_OK);
    // Eight bytes more than expected are asked for, so leftovers after the text raise
    // stream_byte_count and fail the comparison.
    std::string got(text.size() + 8, '\0');
    stream_read(&s, got.data(), static_cast<int32_t>(got.size()));
    EXPECT_EQ(got.substr(0, stream_byte_count), text);
  }
};

TEST_F(SafeSave, ASuccessfulSaveReplacesTheFileAndKeepsItsPermissions) {
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("new contents");
  EXPECT_EQ(read_file(path("doc")), old_contents);  // untouched until the end
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
  EXPECT_EQ(read_file(path("doc")), "new contents");
  struct stat st;
  ASSERT_EQ(stat(path("doc").c_str(), &st), 0);
  // The mask takes in the set-user, set-group and sticky bits, so those must be clear as well.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_listing(dir), "doc home ");
  // 12 is the length of the new contents, so the stream stands at their end. This must be checked
  // before expect_stream_holds, which seeks to the start.
  EXPECT_EQ(stream_tell(&s), 12);
  expect_stream_holds("new contents");
  EXPECT_FALSE(other_process_can_lock(path("doc")));  // the shared lock again
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(SafeSave, AFailedSaveLeavesTheOldFileByteIdentical) {
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("half of the new");
  // Set by hand in place of a real failed write. Told of a failure by its second argument,
  // stream_end_save returns this status.
  stream_status = IO_TOO_LARGE;  // the writer's last failure
  EXPECT_EQ(stream_end_save(&s, 1), IO_TOO_LARGE);
  EXPECT_EQ(read_file(path("doc")), old_contents);
  EXPECT_EQ(dir_listing(dir), "doc home ");
  EXPECT_EQ(pending_error.pending_code, 4304);  // reported once
  expect_stream_holds(old_contents);
  EXPECT_FALSE(other_process_can_lock(path("doc")));
}

TEST_F(SafeSave, AWriteBeyondTheFileSizeLimitRollsBack) {
  // Runs in a child because the ignored signal and the lowered limit would otherwise stay in force
  // for the tests that follow.
  int result = in_child([&] {
    // By default SIGXFSZ kills the process; when it is ignored, the write fails with an error that
    // the stream can report.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (stream_begin_save(&s) != IO_OK) return 10;
    std::string big(10000, 'n');
    int written = stream_write(&s, big.data(), static_cast<int32_t>(big.size()));
    int ended = stream_end_save(&s, written != IO_OK);
    // The result tells the cases apart: 10 if the save did not begin, 20 plus the status for a
    // wrong ending, 0 for the expected one.
    return ended == IO_TOO_LARGE ? 0 : 20 + ended;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_file(path("doc")), old_contents);
  EXPECT_EQ(dir_listing(dir), "doc home ");
}

TEST_F(SafeSave, AnUncheckedWriteFailureStillRollsBack) {
  int result = in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (stream_begin_save(&s) != IO_OK) return 10;
    std::string big(10000, 'n');
    stream_write(&s, big.data(), static_cast<int32_t>(big.size()));
    // 10000 bytes cannot fit under the limit of 4096, yet success is claimed here, so
    // stream_end_save has to find the failure itself.
    return stream_end_save(&s, 0) != IO_OK ? 0 : 1;  // caller says all is well
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_file(path("doc")), old_contents);
  EXPECT_EQ(dir_listing(dir), "doc home ");
}

TEST_F(SafeSave, ADirectoryThatCannotTakeTheNewFileRefusesTheSave) {
  std::string locked = path("locked");
  mkdir(locked.c_str(), 0755);
  write_file(locked + "/doc", old_contents);
  // Without write permission a directory takes no new entries, while the files in it can still be
  // read.
  chmod(locked.c_str(), 0555);
  int result = in_child(
      [&] {
        StreamRecord r{};
        stream_init(&r, P(locked + "/doc"), 0, STREAM_MODE_READ);
        if (stream_open_file(&r, 0) != IO_OK) return 10;
        int begun = stream_begin_save(&r);
        char buf[8] = {};
        stream_read(&r, buf, 3);  // still open on the old file
        bool ok =
            begun == IO_PERMISSION && (r.flags & STREAM_FLAG_OPEN) && memcmp(buf, "old", 3) == 0;
        stream_dispose(&r);
        return ok ? 0 : 1;
      },
      true);
  // Write permission has to come back before anything in the directory can be removed.
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_file(locked + "/doc"), old_contents);
  EXPECT_EQ(dir_listing(locked), "doc ");
}

TEST_F(SafeSave, ADocumentHeldByAnotherProcessIsNotReplaced) {
  stream_dispose(&s);
  // A read lock does not stop others from reading the document, but it does stand in the way of
  // replacing it.
  LockHolder other(path("doc"), F_RDLCK);
  ASSERT_EQ(open_doc("doc", STREAM_MODE_READ), IO_OK);
  prompt_answers = {1, 2};  // retry once, then give up
  EXPECT_EQ(stream_begin_save(&s), IO_ERROR);
  EXPECT_EQ(prompts_shown, 2);
  EXPECT_EQ(dir_listing(dir), "doc home ");
  expect_stream_holds(old_contents);
}

TEST_F(SafeSave, TheSaveWaitsForTheUserWhileTheOtherProcessHoldsIt) {
  stream_dispose(&s);
  LockHolder other(path("doc"), F_RDLCK);
  ASSERT_EQ(open_doc("doc", STREAM_MODE_READ), IO_OK);
  prompt_answers = {1};
  before_answer = [&] { other.release(); };
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("mine now");
  EXPECT_EQ(stream_end_save(&s, 0), IO_OK);
  EXPECT_EQ(read_file(path("doc")), "mine now");
}

TEST_F(SafeSave, ASymbolicLinkStaysALink) {
  stream_dispose(&s);
  // The target is relative, so it is looked up beside the link.
  ASSERT_EQ(symlink("doc", path("link").c_str()), 0);
  ASSERT_EQ(open_doc("link"), IO_OK);
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("through the link");
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
  struct stat st;
  // lstat describes the link itself; stat would follow it to the document.
  ASSERT_EQ(lstat(path("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(path("doc")), "through the link");
}

TEST_F(SafeSave, SavingANewFile) {
  stream_dispose(&s);
  // The mode of a new file depends on the umask, so it is fixed for the test and put back
  // afterwards: 0666 without the bits of 022 is 0644.
  mode_t mask = umask(022);
  ASSERT_EQ(stream_init(&s, P(path("fresh")), 0, STREAM_MODE_UPDATE), IO_OK);
  // No open comes first: a save may begin on a record just set up for a file that does not exist
  // yet.
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("fresh");
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
  umask(mask);
  EXPECT_EQ(read_file(path("fresh")), "fresh");
  struct stat st;
  ASSERT_EQ(stat(path("fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Temporaries a killed save left beside the document go at its next save;
// one a live save holds locked, other documents' and other files stay.
TEST_F(SafeSave, TheNextSaveRemovesStaleTemporaries) {
  // Removal takes the document's own prefix, a six-character ending, a regular file and no lock.
  // Of these names just .vls.doc.Ab12cd meets all four: short has five characters, docs and other
  // are different documents, and doc.Ab12cd lacks the prefix.
  for (const char *name : {".vls.doc.Ab12cd", ".vls.doc.Locked", ".vls.doc.short",
                           ".vls.docs.Ab12cd", ".vls.other.Ab12cd", "doc.Ab12cd"})
    write_file(path(name), "a full-size copy");
  // Its ending has six characters too, so being a directory is what keeps this entry.
  ASSERT_EQ(mkdir(path(".vls.doc.Adir12").c_str(), 0755), 0);
  LockHolder live(path(".vls.doc.Locked"), F_WRLCK);
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("new contents");
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
  EXPECT_EQ(read_file(path("doc")), "new contents");
  EXPECT_EQ(dir_listing(dir),
            ".vls.doc.Adir12 .vls.doc.Locked .vls.doc.short .vls.docs.Ab12cd "
            ".vls.other.Ab12cd doc doc.Ab12cd home ");
  live.release();

  // Without locking a live save cannot be told apart: nothing goes.
  startup_globals.locking = 0;
  // The holder has let go of its lock, so with locking on this save would remove .vls.doc.Locked.
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("newer");
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
  EXPECT_NE(dir_listing(dir).find(".vls.doc.Locked"), std::string::npos);
}

// The temporary being written is locked, so that another process's save
// of the document leaves it alone.
TEST_F(SafeSave, TheTemporaryIsLockedWhileItIsWritten) {
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  std::string temp;
  // The test does not know the temporary's ending, so it looks for the prefix; rfind from position
  // 0 matches at the start of the name alone.
  for (const auto &e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind(".vls.doc.", 0) == 0) temp = e.path().string();
  ASSERT_FALSE(temp.empty());
  EXPECT_FALSE(other_process_can_lock(temp));
  write_new("new contents");
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
}

TEST_F(SafeSave, EndingASaveThatNeverBeganIsAFailure) {
  // Cleared first, so that the failure below cannot come from an older status.
  stream_status = IO_OK;
  EXPECT_EQ(stream_end_save(&s, 0), IO_ERROR);
  // A different message from the 4304 of a save that began and then failed.
  EXPECT_EQ(pending_error.pending_code, 4305);
  EXPECT_EQ(read_file(path("doc")), old_contents);
}

TEST_F(SafeSave, OneSaveAtATime) {
  ASSERT_EQ(stream_begin_save(&s), IO_OK);
  write_new("first");
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
  ASSERT_EQ(stream_begin_save(&s), IO_OK);  // the state was released
  write_new("second");
  ASSERT_EQ(stream_end_save(&s, 0), IO_OK);
  EXPECT_EQ(read_file(path("doc")), "second");
  EXPECT_EQ(dir_listing(dir), "doc home ");
}

TEST_F(SafeSave, AFileThatIsNoRegularFileIsNeverReplaced) {
  // A pipe: holding it as the old file would wait for a writer, and the
  // rename would turn it into a file. The child ends itself if it waits.
  const std::string pipe = path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const int result = in_child([&] {
    alarm(10);
    StreamRecord r{};
    stream_init(&r, P(pipe), 0, STREAM_MODE_UPDATE);
    const int begun = stream_begin_save(&r);
    // Taken at once, because stream_dispose may change errno.
    const int failure = errno;
    stream_dispose(&r);
    return begun == IO_ERROR && failure == EPERM ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  struct stat st;
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(dir_listing(dir), "doc home pipe ");
}

// --- Directories

TEST_F(FileSys, ListDirectoryOfOneFile) {
  std::string d = path("list");
  mkdir(d.c_str(), 0755);
  write_file(d + "/file.txt", "12345");
  LenString **names, **kinds;
  int32_t *sizes, count;
  ASSERT_EQ(list_directory(P(d), &names, &kinds, &sizes, &count), IO_OK);
  ASSERT_EQ(count, 3);
  // The order of directory entries is not fixed, so they are compared through a map.
  std::map<std::string, std::string> kind_of;
  for (int i = 0; i < count; i++) {
    kind_of[str(names[i])] = str(kinds[i]);
    if (str(names[i]) == "file.txt") {
      EXPECT_EQ(sizes[i], 5);
    }
    // The caller owns the results: the strings are freed one by one before the arrays that hold
    // them.
    mem_free_and_null(&names[i]);
    mem_free_and_null(&kinds[i]);
  }
  mem_free_and_null(&names);
  mem_free_and_null(&kinds);
  mem_free_and_null(&sizes);
  EXPECT_EQ(kind_of,
            (std::map<std::string, std::string>{{".", "D"}, {"..", "D"}, {"file.txt", "F"}}));
}

TEST_F(FileSys, ListDirectoryKinds) {
  std::string d = path("kinds");
  mkdir(d.c_str(), 0755);
  // The link leads nowhere and is still listed as L, so the kind is that of the link and not of
  // its target.
  symlink("nowhere", (d + "/link").c_str());
  mkfifo((d + "/fifo").c_str(), 0644);
  LenString **names, **kinds;
  int32_t *sizes, count;
  ASSERT_EQ(list_directory(P(d), &names, &kinds, &sizes, &count), IO_OK);
  std::map<std::string, std::string> kind_of;
  for (int i = 0; i < count; i++) {
    kind_of[str(names[i])] = str(kinds[i]);
    mem_free_and_null(&names[i]);
    mem_free_and_null(&kinds[i]);
  }
  mem_free_and_null(&names);
  mem_free_and_null(&kinds);
  mem_free_and_null(&sizes);
  // For a name that was not listed the map gives an empty string, which fails the comparison.
  EXPECT_EQ(kind_of["link"], "L");
  EXPECT_EQ(kind_of["fifo"], "P");
  EXPECT_EQ(list_directory(P(path("none")), &names, &kinds, &sizes, &count), IO_ERROR);
  // A failed listing sets names to null, so the caller has no array of names to free.
  EXPECT_EQ(names, nullptr);
}

TEST_F(FileSys, ChangeMakeAndRemoveDirectories) {
  EXPECT_EQ(fs_make_dir(P(path("sub"))), IO_OK);
  EXPECT_EQ(fs_make_dir(P(path("sub"))), IO_ERROR);
  EXPECT_EQ(fs_change_dir(P("sub")), IO_OK);  // relative to the start dir
  EXPECT_EQ(str(current_dir_pstr()), path("sub"));
  // fs_change_dir moves both the program's own record of the directory and the working directory
  // of the process, so both are checked.
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), path("sub"));
  EXPECT_EQ(fs_change_dir(P("")), IO_ERROR);
  EXPECT_EQ(fs_change_dir(P("missing")), IO_ERROR);
  // Moves out of sub before it is removed.
  EXPECT_EQ(fs_change_dir(P(dir)), IO_OK);
  EXPECT_EQ(fs_remove_dir(P(path("sub"))), IO_OK);
  EXPECT_EQ(fs_remove_dir(P(path("sub"))), IO_ERROR);
  // Leaves the test directory, so later tests do not start in one that may be gone.
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(FileSys, PathCanonicalize) {
  mkdir(path("a").c_str(), 0755);
  mkdir(path("a/b").c_str(), 0755);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // The path is rewritten in place and grows from 8 characters to a full path, so the buffer needs
  // room to spare.
  char buf[1024] = "a/b/../b";
  path_canonicalize(buf);
  EXPECT_EQ(std::string(buf), path("a/b"));
  char cwd[1024];
  EXPECT_EQ(std::string(getcwd(cwd, sizeof cwd)), dir);  // put back
  // A path that cannot be entered is left as it was.
  char not_dir[1024] = "no/such/dir";
  path_canonicalize(not_dir);
  EXPECT_STREQ(not_dir, "no/such/dir");
  ASSERT_EQ(chdir("/"), 0);
}

// --- Processes

TEST_F(FileSys, RunShellCommandReportsTheExitStatus) {
  EXPECT_EQ(run_shell_command(P("exit 0")), IO_OK);
  // An exit status other than 0 becomes IO_ERROR; the 3 itself is not passed on.
  EXPECT_EQ(run_shell_command(P("exit 3")), IO_ERROR);
  EXPECT_EQ(run_shell_command(P("")), IO_ERROR);
}

class Browser : public FileSys {
 protected:
  void SetUp() override {
    FileSys::SetUp();
    // The command is a global array that the tests overwrite, so all of it is saved here and put
    // back in TearDown.
    memcpy(saved_command_, browser_command, sizeof saved_command_);
    // A stand-in browser that writes each argument it gets on a line.
    script = path("browser.sh");
    // The quoted $@ keeps arguments whole, and with one line per argument a URL that was split
    // would show as several lines.
    write_file(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                           path("args") + "\n");
    chmod(script.c_str(), 0755);
  }
  void TearDown() override {
    memcpy(browser_command, saved_command_, sizeof saved_command_);
    browser_opt_raise = 1;
    browser_opt_new_window = 1;
    browser_launcher_on = 1;
    FileSys::TearDown();
  }
  // Waits for the started process first, so the script has finished writing before its file is
  // read. Call it after a launch that succeeded.
  std::string launched_args() {
    int status;
    wait(&status);
    return read_file(path("args"));
  }
  std::string script;

 private:
  char saved_command_[sizeof browser_command];
};

TEST_F(Browser, TheUrlIsOneArgumentAndNeverShellText) {
  ASSERT_EQ(browser_set_command(script.c_str()), 1);
  // The space, semicolon, ampersand and $( ) all mean something to a shell; if one ran this text,
  // the file pwned would appear.
  std::string url = "http://x/a b;touch " + path("pwned") + "&$(id)";
  ASSERT_EQ(launch_browser(P(url)), IO_OK);
  EXPECT_EQ(launched_args(), url + "\n");
  EXPECT_NE(access(path("pwned").c_str(), F_OK), 0);
}

TEST_F(Browser, RefusedUrlsAndMissingBrowsers) {
  ASSERT_EQ(browser_set_command(script.c_str()), 1);
  // With its leading dash this could be taken for an option by the browser, so it is refused, as
  // is the empty URL.
  EXPECT_EQ(launch_browser(P("-remote")), IO_ERROR);
  EXPECT_EQ(launch_browser(P("")), IO_ERROR);
  // Setting a command does not check that it exists; the failure comes at launch.
  ASSERT_EQ(browser_set_command(path("no-such-browser").c_str()), 1);
  EXPECT_EQ(launch_browser(P("http://x/")), IO_ERROR);
  EXPECT_STREQ(browser_command, path("no-such-browser").c_str());
  EXPECT_EQ(browser_set_command(""), 0);
  // An empty or overlong command is refused with 0, and the earlier one stays in place.
  EXPECT_EQ(browser_set_command(std::string(300, 'b').c_str()), 0);
  EXPECT_STREQ(browser_command, path("no-such-browser").c_str());
}

TEST_F(Browser, ASwitchedOffLauncherStartsNothing) {
  ASSERT_EQ(browser_set_command(script.c_str()), 1);
  browser_launcher_on = 0;
  // A switched-off launcher has a status of its own, apart from the IO_ERROR of a launch that
  // failed.
  EXPECT_EQ(launch_browser(P("http://x/")), IO_FETCH_UNSUPPORTED);
  EXPECT_EQ(stream_status, IO_FETCH_UNSUPPORTED);
  EXPECT_NE(access(path("args").c_str(), F_OK), 0) << "no browser started";
}

TEST_F(Browser, Options) {
  EXPECT_STREQ(browser_command, "xdg-open");
  // Small letters switch an option off and capitals switch it on; the x is passed over.
  EXPECT_EQ(browser_set_options(P("nrx")), 0);
  EXPECT_EQ(browser_opt_new_window, 0);
  EXPECT_EQ(browser_opt_raise, 0);
  browser_set_options(P("NR"));
  EXPECT_EQ(browser_opt_new_window, 1);
  EXPECT_EQ(browser_opt_raise, 1);
}

}  // namespace
