// External programs over their two pipes: loading by the marker, the
// function list, calls with numbers, texts and arrays, and programs that
// fail mid-call.
#include "extern/external_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "extern/external_call.h"
#include "extern/external_functions.h"
#include "extern/externals.h"
#include "extern/externals_list.h"
#include "extern/tests/call_values.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/stream_test_util.h"
#include "foundation/value.h"
#include "platform/children.h"

namespace {

using call_values::Fn;
using call_values::number;
using call_values::text;
using stream_test::P;
using stream_test::read_file;
using stream_test::str;
using stream_test::write_file;

// Plays the host against a real child program: load it by path, call its functions by name, then
// unload it or watch it fail. Load failures show in pending_error, while a failed call returns an
// error value. A program that breaks off or garbles an exchange leaves the list at ext_programs,
// which is why several tests end by checking that the list is empty. Signal handling must be set
// up before the first program starts.
class Programs : public stream_test::StreamEnv {
 protected:
  const std::string program = VORLA_TEST_EXTERNAL;
  uint32_t heap_mark = 0;
  void SetUp() override {
    StreamEnv::SetUp();
    // Writing to a pipe whose reader has ended raises SIGPIPE, which would kill the test process;
    // when it is ignored, the write fails and can be reported.
    signal(SIGPIPE, SIG_IGN);
    platform_child_signals_install();
    // Text made during a test may take room in the shared string heap; TearDown releases it back
    // to this mark.
    heap_mark = vm_string_heap.used;
  }
  void TearDown() override {
    shutdown_externals();
    string_heap_release(heap_mark);
    StreamEnv::TearDown();
  }
  // Arguments are cleared after the call, so temporaries can be passed directly. The result
  // belongs to the caller, who clears it when it is an array.
  ValueRecord call(const std::string &function, std::vector<ValueRecord> args,
                   const std::string &module = "test_external") {
    ValueRecord result{};
    ext_call_function(args.data(), int(args.size()), &result, P(module), Fn(function));
    for (ValueRecord &a : args) val_clear(&a);
    return result;
  }
  // A copy of the program at `name` whose marker is changed or doubled.
  std::string copy_with(const std::string &name, int markers) {
    std::string bytes = read_file(program);
    // The terminating zero byte is part of what is searched for.
    const std::string marker = std::string(EXTERNAL_MARKER) + '\0';
    const size_t at = bytes.find(marker);
    EXPECT_NE(at, std::string::npos);
    // One changed byte leaves the size alone but spoils the match; the second marker goes at the
    // end, behind the program's own bytes.
    if (markers == 0) bytes[at + 7] = 'W';
    if (markers == 2) bytes += marker;
    write_file(path(name), bytes);
    chmod(path(name).c_str(), 0755);
    return path(name);
  }
};

// The 2 x 3 array 1 2 3 / 4 5 6.
ValueRecord grid() {
  ValueRecord array{};
  const uint16_t extents[2] = {2, 3};
  EXPECT_EQ(val_make_array(&array, 2, extents), 1);
  for (uint16_t r = 0; r < 2; r++)
    for (uint16_t c = 0; c < 3; c++) {
      const uint16_t subs[2] = {r, c};
      // Values run row by row from 1: row 1, column 2 gives 1 + 3 + 2 = 6.
      const double n = 1 + 3 * r + c;
      val_array_set_number(&array, subs, &n);
    }
  return array;
}

bool is_error(const ValueRecord &v, int code) { return v.tag == VAL_ERROR && v.error == code; }

TEST_F(Programs, TheProgramCarriesOneMarker) {
  const int fd = open(program.c_str(), O_RDONLY);
  EXPECT_GE(find_marker_offset(fd, EXTERNAL_MARKER), 0);
  close(fd);
}

TEST_F(Programs, LoadsOnceAndAnnouncesItsFunctions) {
  ASSERT_EQ(load_external(P(program)), 1);
  // The program is listed under its file name without the directory, and found in any case.
  ExternalProcess *p = ext_find_program(P("TEST_EXTERNAL"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->function_count, 7);
  EXPECT_EQ(str(p->path), program);
  mkdir(path("elsewhere").c_str(), 0755);
  write_file(path("elsewhere/test_external"), read_file(program));
  chmod(path("elsewhere/test_external").c_str(), 0755);
  // This copy has another path but the same file name, so the load succeeds without starting a
  // second process.
  EXPECT_EQ(load_external(P(path("elsewhere/test_external"))), 1);
  EXPECT_EQ(ext_programs()->next, nullptr) << "started once";
  EXPECT_EQ(external_function_flags(P("test_external"), Fn("raw")), 1);
  EXPECT_EQ(external_function_flags(P("test_external"), Fn("nothing")), -1);
  EXPECT_EQ(external_function_flags(P("no_program"), Fn("add")), -1);
}

TEST_F(Programs, MarkersMissingOrRepeatedAreRefused) {
  for (int markers : {0, 2}) {
    pending_error = PendingError{};
    EXPECT_EQ(load_external(P(copy_with("copy" + std::to_string(markers), markers))), 0);
    EXPECT_EQ(pending_error.pending_code, 61) << markers;
    EXPECT_EQ(ext_programs(), nullptr);
  }
  pending_error = PendingError{};
  EXPECT_EQ(load_external(P(path("absent"))), 0);
  EXPECT_EQ(pending_error.pending_code, 0) << "the caller names what did not load";
}

TEST_F(Programs, CallsCarryNumbersTextsAndArrays) {
  ASSERT_EQ(load_external(P(program)), 1);
  ValueRecord sum = call("add", {number(2), number(3.5)});
  EXPECT_EQ(sum.tag, VAL_NUMBER);
  EXPECT_EQ(sum.number, 5.5);
  ValueRecord echoed = call("ECHO", {text("abc")});
  EXPECT_EQ(str(val_text(&echoed)), "abc");
  EXPECT_TRUE(is_error(call("add", {number(1), number(2), number(3)}), 3));
  EXPECT_TRUE(is_error(call("nothing", {}), 61));
  // Bytes left in the pipe by one of the refused calls would put this answer out of step.
  EXPECT_EQ(call("add", {number(1), number(1)}).number, 2) << "nothing was sent before";

  ValueRecord shape = call("shape", {grid()});
  // The text gives the number of dimensions, then the extents, then the elements row by row.
  EXPECT_EQ(str(val_text(&shape)), "2:2,3,1,2,3,4,5,6");
  ValueRecord back = call("echo", {grid()});
  ASSERT_EQ(back.tag, VAL_ARRAY);
  // Subscripts count from 0, so this is the last element of the 2 x 3 array.
  const uint16_t last[2] = {1, 2};
  ValueRecord element{};
  EXPECT_EQ(val_array_get(&back, last, &element), 1);
  EXPECT_EQ(element.number, 6);
  val_clear(&back);
}

TEST_F(Programs, AMalformedArrayDropsTheProgram) {
  ASSERT_EQ(load_external(P(program)), 1);
  EXPECT_TRUE(is_error(call("badarray", {}), 17));
  EXPECT_EQ(ext_programs(), nullptr);
}

TEST_F(Programs, AProgramEndingMidCallIsDroppedAndReaped) {
  ASSERT_EQ(load_external(P(program)), 1);
  // The pid is kept now because the failing call removes the record that holds it.
  const pid_t pid = ext_programs()->pid;
  EXPECT_TRUE(is_error(call("die", {}), 61));
  EXPECT_EQ(ext_programs(), nullptr);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Signal 0 sends nothing and only asks whether the pid exists. A zombie still counts as
  // existing, so the loop ends early only once the child has been reaped.
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(kill(pid, 0), 0) << "no zombie stays";
}

TEST_F(Programs, UnloadingTellsTheProgramToQuit) {
  ASSERT_EQ(load_external(P(program)), 1);
  const LenString **names = nullptr, **kinds = nullptr;
  int32_t count = 0;
  ASSERT_EQ(list_externals(&names, &kinds, &count, LIST_EXTERNAL_PROGRAMS), 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(str(names[0]), "test_external");
  // For programs the second array holds the path each was started from.
  EXPECT_EQ(str(kinds[0]), program);
  mem_free_and_null(&names);
  mem_free_and_null(&kinds);
  EXPECT_EQ(unload_external(P("test_external")), 1);
  EXPECT_EQ(unload_external(P("test_external")), 0);
}

TEST_F(Programs, AProgramThatNeverAnswersItsQuitIsDroppedAllTheSame) {
  ASSERT_EQ(load_external(P(program)), 1);
  const pid_t pid = ext_programs()->pid;
  EXPECT_EQ(call("deaf", {}).number, 0);
  // The 0 tells that the quit went unanswered, yet the program must be off the list.
  EXPECT_EQ(unload_external(P("test_external")), 0);
  EXPECT_EQ(ext_programs(), nullptr);
  // Being dropped does not prove that the process ended, so the test kills it by the saved pid.
  kill(pid, SIGKILL);
}

}  // namespace
