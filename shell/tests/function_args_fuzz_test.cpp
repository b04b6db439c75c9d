// Every named worksheet and script function of the opcode table called
// with hostile arguments, in a cell and in a script: zero, negative, huge,
// infinite and not-a-number values, empty and 255-character texts, errors,
// references at and beyond the sheet's edge, ranges and arrays of every
// shape, too few and too many arguments (which the compiler refuses).
// None may crash, hang or leak: the sanitizers and the leak checker judge,
// and a call that runs past its bound ends the run naming itself. The working directory is a
// scratch directory for the length of the run, so that what a function reads or lists by a relative
// name is the run's own.
//
// A short round by default: each function with each argument count once.
// VORLA_FUZZ_ROUNDS=n asks for n rounds of random argument lists, and
// VORLA_FUZZ_SECONDS=n runs rounds for n seconds (soak runs), and
// VORLA_FUZZ_SEED=n sets parallel soak runs apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "db/db_backend.h"
#include "db/tests/odbc_fixture.h"
#include "formula/bytecode.h"
#include "formula/keyword_index.h"
#include "formula/tests/recalc_fixture.h"
#include "foundation/errors.h"
#include "script/run_script.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_use.h"
#include "sheet/current_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "testsupport/fuzz_rounds.h"
#include "testsupport/x_session.h"

namespace {

// Every named function is called: none of them writes or deletes files,
// starts programs, reaches beyond this machine, prints, quits or waits for
// the user. Those that read files, directories or channels find only the
// scratch directory and no open channel; the database functions a SQLite
// file of the run's own.

// A function as the lexer knows it: its name and argument counts.
struct FunctionName {
  std::string name;
  int min_args, max_args;
};

std::vector<FunctionName> named_functions() {
  std::vector<FunctionName> out;
  for (int op = 0; op <= 1229; op++) {
    OpcodeDescriptor d{};
    if (!opcode_number_valid(op) || !opcode_descriptor(op, &d)) continue;
    const bool function =
        d.op_class == OPCLASS_FUNCTION_COUNTED ||
        (d.op_class >= OPCLASS_FUNCTION_0 && d.op_class <= OPCLASS_FUNCTION_VARIABLE);
    if (!function || d.name == nullptr || d.name[0] == '\0') continue;
    out.push_back({d.name, d.min_args, d.max_args});
  }
  return out;
}

// The counts tried: one too few, the least, the most (a long list stands
// for a variable one), one too many.
std::vector<int> counts_of(const FunctionName &f) {
  constexpr int kLongest = 9;
  std::vector<int> counts;
  if (f.min_args > 0) counts.push_back(f.min_args - 1);
  counts.push_back(f.min_args);
  const int most = f.max_args < kLongest ? f.max_args : kLongest;
  if (most > f.min_args) counts.push_back(most);
  if (f.max_args < kLongest || f.max_args == 255) counts.push_back(f.max_args + 1);
  return counts;
}

// Argument atoms both a cell and a script can write.
const char *const kNumbers[] = {
    "0", "-1", "-2737", "1", "2", "3", "7", "12", "100", "255", "256", "32767", "32768", "65535",
    "65536", "2147483647", "2147483648", "-2147483649",
    // These truncate to the least and greatest integers.
    "-2147483648.5", "2147483647.5", "-2147483648", "1e15", "1e300", "-1e300", "0.5", "-0.5",
    "1e-300", "(1e300*1e300)", "(-1e300*1e300)", "((1e300*1e300)-(1e300*1e300))"};
const char *const kTexts[] = {"\"\"",      "\"x\"", "\"%s%n%d%%\"", "\"A1:B2\"",
                              "\"../..\"", "\"/\"", "\"1e400\"",    "\"-\""};
const char *const kOtherValues[] = {"(1/0)", "na()", "err()", "dbnull()", "true", "false"};
// References and ranges: ordinary, at the sheet's last row and column,
// beyond it, on a sheet that is not there; and arrays the functions make.
const char *const kReferences[] = {"A1",
                                   "B2",
                                   "B2:D5",
                                   "A1:A3",
                                   "A1:C1",
                                   "AVLH32768",
                                   "A32760:B32768",
                                   "A1:AVLH32768",
                                   "cellref(40000, 40000)",
                                   "rangeref(-5, -5, 70000, 70000)",
                                   "indirect(\"ZZZZ99999\")",
                                   "sheetcellref(9, 1, 1)",
                                   "sheetnames()",
                                   "dbnames()",
                                   "eventnames()"};

std::vector<std::string> common_atoms() {
  std::vector<std::string> atoms{"\"" + std::string(255, 'x') + "\""};  // the longest text
  atoms.insert(atoms.end(), std::begin(kNumbers), std::end(kNumbers));
  atoms.insert(atoms.end(), std::begin(kTexts), std::end(kTexts));
  atoms.insert(atoms.end(), std::begin(kOtherValues), std::end(kOtherValues));
  atoms.insert(atoms.end(), std::begin(kReferences), std::end(kReferences));
  return atoms;
}

// A script's own atoms: arrays of every shape, declared by the prelude.
const char *const kScriptPrelude =
    "DECLARE r\rDECLARE a0[1]\rDECLARE a1[5]\rDECLARE a2[3, 2]\rDECLARE a3[2, 2, 2]\r"
    "DECLARE big[300]\ra1[1] = 1\ra1[2] = \"x\"\ra1[3] = 1/0\ra2[1, 1] = -1\r"
    "a2[3, 2] = \"y\"\ra3[2, 2, 2] = 1e300\rbig[300] = 3\r";
const char *const kScriptAtoms[] = {"a0", "a1", "a2", "a3", "big", "a1[9]", "a2[1]", "r"};

// Ends the process, naming the call, when one runs past its bound: a
// hang must fail the run rather than hold it.
class CallWatchdog {
 public:
  CallWatchdog() : thread_([this] { watch(); }) {}
  ~CallWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  CallWatchdog(const CallWatchdog &) = delete;
  CallWatchdog &operator=(const CallWatchdog &) = delete;

  void arm(const std::string &what) {
    std::lock_guard<std::mutex> lock(mutex_);
    what_ = what;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(kBoundS);
    armed_ = true;
    wake_.notify_one();
  }
  void disarm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
  }

 private:
  static constexpr int kBoundS = 30;
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (!armed_) {
        wake_.wait(lock);
      } else if (std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "call still running after %d s: %s\n", kBoundS, what_.c_str());
        std::abort();
      } else {
        wake_.wait_until(lock, deadline_);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = false, quit_ = false;
  std::string what_;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

class FunctionArgsFuzz : public RecalcTest {
 protected:
  void SetUp() override {
    // Functions that measure text or read colours meet the display the
    // program always has.
    event_display();
    screen_device_start();
    RecalcTest::SetUp();
    keyword_index_build();
    window_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    sheetwin_make_current(window_);
    saved_dir_ = std::filesystem::current_path();
    char pattern[] = "/tmp/vorla-fnfuzz-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    std::filesystem::current_path(scratch_);
    // The database functions reach their bodies through a connection to a
    // SQLite file of the run's own.
    ASSERT_TRUE(odbc_test_keep_driver());
    odbc_dir_ = odbc_test_directory();
    odbc_test_configure(odbc_dir_, {"Lite"});
    char error[256] = {};
    ASSERT_EQ(db_select_backend(DB_BACKEND_ODBC, error, sizeof error), 0) << error;
    ASSERT_EQ(db_connect("Lite", "", "", 0), 0);
    // Values for the references to read.
    ASSERT_EQ(enter("A1", "5"), 1);
    ASSERT_EQ(enter("A2", "text"), 1);
    ASSERT_EQ(enter("B3", "=1/0"), 1);
  }
  void TearDown() override {
    db_close_session();
    odbc_test_clean(odbc_dir_);
    std::filesystem::current_path(saved_dir_);
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
    if (current_sheet_window == window_) sheetwin_make_current(nullptr);
    if (window_ != nullptr) win_unregister(window_);
    RecalcTest::TearDown();
  }

  // The call in a cell, recalculated; the cell is emptied again.
  void in_cell(const std::string &call) {
    watchdog_.arm("cell =" + call);
    pending_error = PendingError{};
    if (enter("C7", "=" + call) == 1) {
      const uint64_t before = recalc_cells_evaluated;
      run_result();
      cells_run_ += recalc_cells_evaluated > before;
    }
    enter("C7", "");
    pending_error = PendingError{};
    watchdog_.disarm();
  }

  // The call in a script, its result kept in a variable.
  void in_script(const std::string &call) {
    watchdog_.arm("script r = " + call);
    pending_error = PendingError{};
    const std::string text = std::string(kScriptPrelude) + "r = " + call + "\r";
    ScriptObject *s =
        script_load(nullptr, SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE,
                    text.c_str(), nullptr, nullptr, 10, 1, nullptr);
    if (s != nullptr) {
      scripts_run_++;
      const uint32_t depth = vstack_index(vm_sp);
      script_call(s, 0, 1, 0);
      EXPECT_EQ(vstack_index(vm_sp), depth) << call;
      script_release(&s);
    }
    pending_error = PendingError{};
    watchdog_.disarm();
  }

  static std::string call_text(const std::string &name, const std::vector<std::string> &args) {
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); i++) text += (i > 0 ? ", " : "") + args[i];
    return text + ")";
  }

  WindowRecord *window_ = nullptr;
  std::filesystem::path saved_dir_, scratch_;
  std::string odbc_dir_;
  CallWatchdog watchdog_;
  int cells_run_ = 0, scripts_run_ = 0;
};

TEST_F(FunctionArgsFuzz, EveryFunctionWithHostileArguments) {
  const std::vector<FunctionName> functions = named_functions();
  // The table is loaded: hundreds of named functions.
  ASSERT_GT(functions.size(), 400u);
  const std::vector<std::string> atoms = common_atoms();
  std::vector<std::string> script_atoms = atoms;
  script_atoms.insert(script_atoms.end(), std::begin(kScriptAtoms), std::end(kScriptAtoms));

  // Each function with each count once, the atoms taken in turn so that
  // every atom reaches every argument position of some function.
  size_t next = 0;
  for (const FunctionName &f : functions) {
    for (int count : counts_of(f)) {
      std::vector<std::string> args, script_args;
      for (int i = 0; i < count; i++, next++) {
        args.push_back(atoms[next % atoms.size()]);
        script_args.push_back(script_atoms[(next * 7) % script_atoms.size()]);
      }
      in_cell(call_text(f.name, args));
      in_script(call_text(f.name, script_args));
      ASSERT_FALSE(HasFatalFailure()) << f.name;
    }
  }

  // Every function with a count it takes reached its body, in a cell and
  // in a script.
  EXPECT_GT(cells_run_, 600);
  EXPECT_GT(scripts_run_, 600);
  // Random argument lists for as long as asked.
  // VORLA_FUZZ_SEED sets parallel soak runs apart.
  const char *seed = std::getenv("VORLA_FUZZ_SEED");
  std::mt19937 rng(seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : 20261216u);
  FuzzBudget budget(0);
  for (int round = 0; budget.more(round); round++) {
    for (const FunctionName &f : functions) {
      const std::vector<int> counts = counts_of(f);
      const int count = counts[rng() % counts.size()];
      std::vector<std::string> args, script_args;
      for (int i = 0; i < count; i++) {
        args.push_back(atoms[rng() % atoms.size()]);
        script_args.push_back(script_atoms[rng() % script_atoms.size()]);
      }
      in_cell(call_text(f.name, args));
      in_script(call_text(f.name, script_args));
      ASSERT_FALSE(HasFatalFailure()) << f.name;
    }
  }
}

}  // namespace
