// The script reader against random and mutated files, through the file
// and through the embedded form: every input must be loaded or refused
// without a crash, an overrun or a leak, and whatever loads must link,
// write back with its size predicted exactly and run. Random script texts
// made of the language's statements compile and run the same way.
//
// The loops are short by default; VORLA_FUZZ_ROUNDS=n runs n rounds and
// VORLA_FUZZ_SECONDS=n runs each for n seconds instead (soak runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "formula/interpreter.h"
#include "formula/tests/interrupt_standin.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/chartables.h"
#include "script/run_script.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/tests/script_file_fixture.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// Presses the interrupt key for a script that is still running a short
// time after its run began, as the user would. One thread serves every
// run of a test; a run arms it and disarms it at its end, which clears the
// flag again as the event loop would.
class InterruptTimer {
 public:
  InterruptTimer() : thread_([this] { watch(); }) {}
  ~InterruptTimer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  InterruptTimer(const InterruptTimer &) = delete;
  InterruptTimer &operator=(const InterruptTimer &) = delete;

  void arm() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
      armed_ = true;
    }
    wake_.notify_one();
  }
  void disarm() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      armed_ = false;
    }
    InterruptStandIn::flag = 0;
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (!armed_) {
        wake_.wait(lock);
      } else if (std::chrono::steady_clock::now() >= deadline_) {
        InterruptStandIn::flag.store(1);
        armed_ = false;
      } else {
        wake_.wait_until(lock, deadline_);
      }
    }
  }

  // What the window layer would poll: installed before the thread starts.
  InterruptStandIn interrupt_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = false, quit_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

// Arms the timer for the length of a scope.
class InterruptWatch {
 public:
  explicit InterruptWatch(InterruptTimer *timer) : timer_(timer) { timer_->arm(); }
  ~InterruptWatch() { timer_->disarm(); }
  InterruptWatch(const InterruptWatch &) = delete;
  InterruptWatch &operator=(const InterruptWatch &) = delete;

 private:
  InterruptTimer *timer_;
};

// Runs the main code and every handler of a linked script under the
// watch; the stack and the run depth must come back as they were.
void run_all(ScriptObject *s, InterruptTimer *timer) {
  if (!(s->flags & SCRIPT_LINKED)) return;
  const uint32_t depth = vstack_index(vm_sp);
  std::vector<int32_t> offsets{0};
  for (int32_t offset : s->handler_offsets) {
    if (offset > 0) offsets.push_back(offset);
  }
  for (int32_t offset : offsets) {
    InterruptWatch watch(timer);
    script_call(s, offset, 1, 0);
    ASSERT_EQ(vstack_index(vm_sp), depth);
    ASSERT_EQ(vm_run_depth, 0);
  }
}

using ScriptFileFuzz = ScriptFileTest;

// Sound inputs to start mutating from, and the code blocks they hold.
struct Corpus {
  std::vector<std::vector<uint8_t>> files;
  // Code blocks with the offsets of their globals' initialisation.
  std::vector<std::pair<std::vector<uint8_t>, int32_t>> code;
};

Corpus corpus() {
  Corpus seeds;
  std::vector<std::vector<uint8_t>> &all = seeds.files;
  for (bool old : {false, true}) seeds.code.emplace_back(sample_code(old).bytes, SAMPLE_INIT);
  TestFileParts current;
  current.signature = "VRLAVLSC0300";
  current.charset_word = true;
  current.header_flags = SCRIPT_HDR_SETTINGS;
  current.source = "line one\rline two";
  current.settings = {1, 2, 3};
  push_named_entry(&current.named_table, "tick", SAMPLE_ALPHA);
  current.named_count = 1;
  all.push_back(layout_script(sample_code(false), current));

  TestFileParts v3 = current;
  v3.signature = "VRLAVLSC0200";
  v3.named_count = 0;
  v3.named_table.clear();
  all.push_back(layout_script(sample_code(false), v3));

  for (const char *signature : {"VRLAVLSC0110", "VRLAVLSC01b1", "VRLARTSC0110"}) {
    TestFileParts old;
    old.signature = signature;
    old.form = HEADER_76;
    old.source = "old";
    all.push_back(layout_script(sample_code(true), old));
  }
  std::string text = "x = 1\r\ny = 2\n";
  all.emplace_back(text.begin(), text.end());

  // Files of scripts that the compiler wrote: loops, calls, handlers and
  // commands to mutate and run.
  const char *const sources[] = {
      "DECLARE x, a[3]\rWHILE x < 5\rx = x + 1\ra[1] = f(x)\rEND WHILE\rPUT x INTO A1\r"
      "PROCEDURE f(n)\rIF n > 2\rRETURN n * 2\rEND IF\rRETURN if(n, 1)\rEND PROCEDURE\r"
      "ON CLICK\rFOR x = 1 TO 3\rCALL f(x)\rEND FOR\rEND CLICK\r",
      "DECLARE s\rSWITCH s\rCASE 1\rs = \"t\" & s\rOTHERWISE\rEXECUTE \"PUT 1 INTO A2\"\r"
      "END SWITCH\rON ACTION\rRECALCULATE RANGE A1:B2\rEND ACTION\r",
  };
  for (const char *source : sources) {
    ScriptObject *s =
        script_load(nullptr, SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE,
                    source, nullptr, nullptr, 10, 1, nullptr);
    EXPECT_NE(s, nullptr) << source;
    if (s == nullptr) continue;
    memory_stream = MemoryStream{};
    EXPECT_EQ(script_write_embedded(s, memory_writer), 1);
    seeds.code.emplace_back(std::vector<uint8_t>(s->code, s->code + s->code_length),
                            s->globals_init_offset);
    script_release(&s);
    std::vector<uint8_t> file;
    push_text(&file, "VRLAVLSC0300");
    push_u32(&file, charset_id);
    file.insert(file.end(), memory_stream.bytes.begin(), memory_stream.bytes.end());
    all.push_back(file);
  }
  return seeds;
}

// Values that hostile headers like to hold.
int32_t awkward_value(std::mt19937 &rng) {
  static const int32_t values[] = {0,
                                   1,
                                   -1,
                                   2,
                                   3,
                                   7,
                                   8,
                                   11,
                                   12,
                                   23,
                                   255,
                                   256,
                                   65535,
                                   65536,
                                   INT32_MAX,
                                   INT32_MIN,
                                   INT32_MAX - 1,
                                   168,
                                   32768,
                                   -168};
  return values[rng() % (sizeof values / sizeof values[0])];
}

std::vector<uint8_t> mutate(std::vector<uint8_t> bytes, std::mt19937 &rng) {
  int changes = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < changes; i++) {
    switch (rng() % 6) {
      case 0:  // flip bits of a byte
        if (!bytes.empty()) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        break;
      case 1:  // a header-sized field anywhere in the first 200 bytes
        if (bytes.size() >= 4) {
          size_t at = rng() % std::min<size_t>(bytes.size() - 3, 200);
          le_put_u32(bytes.data() + at, static_cast<uint32_t>(awkward_value(rng)));
        }
        break;
      case 2:  // a 16-bit count
        if (bytes.size() >= 2) {
          size_t at = rng() % std::min<size_t>(bytes.size() - 1, 200);
          le_put_u16(bytes.data() + at, static_cast<uint16_t>(awkward_value(rng)));
        }
        break;
      case 3:  // cut short
        if (!bytes.empty())
          bytes.erase(bytes.begin() + static_cast<long>(rng() % bytes.size()), bytes.end());
        break;
      case 4:  // random bytes in the code
        if (bytes.size() > 200) {
          size_t at = 184 + rng() % (bytes.size() - 184);
          bytes[at] = static_cast<uint8_t>(rng());
        }
        break;
      default:  // bytes inserted
        bytes.insert(bytes.begin() + static_cast<long>(rng() % (bytes.size() + 1)),
                     static_cast<uint8_t>(rng()));
        break;
    }
  }
  return bytes;
}

std::vector<uint8_t> random_file(std::mt19937 &rng) {
  std::vector<uint8_t> bytes(rng() % 400);
  for (uint8_t &b : bytes) b = static_cast<uint8_t>(rng());
  if (rng() % 2 && bytes.size() >= 12) std::memcpy(bytes.data(), "VRLAVLSC0300", 12);
  return bytes;
}

// The embedded form of the script at the current target, or empty when
// it cannot be written.
std::vector<uint8_t> embedded_bytes(ScriptObject *s) {
  memory_stream = MemoryStream{};
  int32_t size = script_file_size(s);
  if (!script_write_embedded(s, memory_writer)) return {};
  EXPECT_EQ(static_cast<size_t>(size), memory_stream.bytes.size());
  return memory_stream.bytes;
}

// Whether the script's code and where its globals' initialisation starts
// are one of the seeds' own: its file is damaged around the code only.
bool sound_code(const ScriptObject *s, const Corpus &seeds) {
  std::pair<std::vector<uint8_t>, int32_t> code(
      std::vector<uint8_t>(s->code, s->code + s->code_length), s->globals_init_offset);
  return std::find(seeds.code.begin(), seeds.code.end(), code) != seeds.code.end();
}

// Links what loaded and runs it, damaged code included (the verifier
// refuses code that would take values it never pushed), checks that the
// writer's size is its byte count at several targets, and that the
// current form reads back and writes again byte for byte.
void exercise(ScriptObject *s, InterruptTimer *timer) {
  {
    InterruptWatch watch(timer);
    script_link(s);
    run_all(s, timer);
  }
  for (int target : {5, 2, 10}) {
    script_write_begin(target);
    embedded_bytes(s);
  }
  std::vector<uint8_t> first = embedded_bytes(s);
  memory_stream.position = 0;
  ScriptObject *back = script_load(nullptr, SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_NO_COMPILE, nullptr,
                                   memory_reader, nullptr, 10, 0, nullptr);
  if (!first.empty()) {
    ASSERT_NE(back, nullptr) << pending_error.pending_code;
    EXPECT_EQ(embedded_bytes(back), first);
  }
  script_release(&back);
  script_write_end(0);
}

TEST_F(ScriptFileFuzz, RandomAndMutatedFilesNeverCrash) {
  std::mt19937 rng(20261212);
  const Corpus seeds = corpus();
  const uint32_t options = SCRIPT_LOAD_LIST | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_NO_COMPILE;
  int loaded = 0, ran = 0;
  InterruptTimer timer;
  FuzzBudget budget(3000);
  for (int iteration = 0; budget.more(iteration); iteration++) {
    std::vector<uint8_t> bytes =
        rng() % 8 == 0 ? random_file(rng) : mutate(seeds.files[rng() % seeds.files.size()], rng);
    write_bytes(path("f.vsc"), bytes);
    clear_error();
    ScriptObject *s =
        script_load(pname("f.vsc"), options, nullptr, nullptr, nullptr, 10, 0, nullptr);
    if (s != nullptr) {
      loaded++;
      if (sound_code(s, seeds)) ran++;
      exercise(s, &timer);
      script_release(&s);
    }
    ASSERT_EQ(script_list, nullptr) << iteration;

    // The body as a document would embed it, read at some format version.
    memory_stream = MemoryStream{};
    size_t skip = bytes.size() >= 16 && bytes[8] == '0' && bytes[9] >= '2' ? 16 : 12;
    if (bytes.size() > skip)
      memory_stream.bytes.assign(bytes.begin() + static_cast<long>(skip), bytes.end());
    static const int versions[] = {10, 3, 2, 1};
    clear_error();
    s = script_load(nullptr, SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_NO_COMPILE,
                    nullptr, memory_reader, nullptr, versions[rng() % 4], 0, nullptr);
    if (s != nullptr) {
      exercise(s, &timer);
      script_release(&s);
    }
    named_event_clear_all();
  }
  // The mutations leave enough files intact for the load path to be run,
  // and enough code intact for the runs.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(ran, 40);
}

// Random script texts: statements, blocks, procedures and handlers of the
// language with random expressions, and now and then a statement out of
// place or cut.
class ScriptTextMaker {
 public:
  explicit ScriptTextMaker(std::mt19937 *rng) : rng_(*rng) {}

  std::string script() {
    text_.clear();
    if (pick(8) != 0) line("DECLARE x, y, i, a[3]");
    Place top{};
    body(top, 1 + pick(5));
    if (pick(12) != 0) {
      line("PROCEDURE f(n)");
      line("DECLARE t");
      Place inside{};
      inside.procedure = inside.parameter = true;
      body(inside, pick(3));
      line("RETURN " + expression(inside, 0));
      line("END PROCEDURE");
    }
    if (pick(12) != 0) {
      line("PROCEDURE g()");
      Place inside{};
      inside.procedure = true;
      body(inside, 1 + pick(2));
      line("END PROCEDURE");
    }
    if (pick(3) == 0) {
      line("ON CLICK");
      Place inside{};
      inside.handler = true;
      body(inside, 1 + pick(2));
      line("END CLICK");
    }
    return text_;
  }

 private:
  // The blocks a statement stands in.
  struct Place {
    int depth = 0;
    bool procedure = false, parameter = false, handler = false, in_while = false, in_for = false;
  };

  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  template <size_t N>
  const char *one_of(const char *const (&words)[N]) {
    return words[pick(static_cast<int>(N))];
  }

  std::string atom(const Place &at) {
    static const char *const atoms[] = {"0",     "1",    "-1",   "2.5",     "1e308",    "x",
                                        "y",     "i",    "a[1]", "a[x]",    "A1",       "B2:C3",
                                        "\"t\"", "\"\"", "pi()", "Other:v", "Other:g()"};
    if (at.parameter && pick(6) == 0) return "n";
    return one_of(atoms);
  }

  std::string expression(const Place &at, int depth) {
    static const char *const operators[] = {"+", "-", "*", "/", "^", "&", "=", "<", ">", "<>"};
    if (depth > 3) return atom(at);
    auto sub = [&] { return expression(at, depth + 1); };
    switch (pick(10)) {
      case 0:
        return "f(" + sub() + ")";
      case 1:
        return "g()";
      case 2:
        return "if(" + sub() + "," + sub() + ")";
      case 3:
        return "if(" + sub() + "," + sub() + "," + sub() + ")";
      case 4:
        return "len(" + sub() + ")";
      case 5:
        return "(" + sub() + ")";
      case 6:
        return sub() + one_of(operators) + sub();
      default:
        return atom(at);
    }
  }

  void line(const std::string &s) { text_ += s + "\r"; }
  void body(const Place &at, int statements) {
    for (int k = 0; k < statements; k++) statement(at);
  }

  // EXIT and CONTINUE of the blocks open here, and RETURN where allowed.
  std::string leave(const Place &at) {
    std::vector<std::string> words{"EXIT SCRIPT"};
    if (at.in_while) words.insert(words.end(), {"EXIT WHILE", "CONTINUE WHILE"});
    if (at.in_for) words.insert(words.end(), {"EXIT FOR", "CONTINUE FOR"});
    if (at.procedure) words.insert(words.end(), {"EXIT PROCEDURE", "RETURN " + expression(at, 1)});
    if (at.handler) words.insert(words.end(), {"EXIT CLICK", "RETURN 1"});
    return words[static_cast<size_t>(pick(static_cast<int>(words.size())))];
  }

  void statement(const Place &at) {
    static const char *const misplaced[] = {"END IF",    "ELSE",          "CASE 1", "END",
                                            "(",         "x = ",          "EXIT",   "ON CLICK",
                                            "PROCEDURE", "{ a comment }", "\"",     "a[1,2] = 1",
                                            "CONTINUE",  "RETURN",        "x = a",  "EXIT FOR"};
    static const char *const commands[] = {"RECALCULATE",
                                           "RECALCULATE RANGE A1:B3",
                                           "RECALCULATE MANUAL",
                                           "NAME DEFINE \"nm\" AS A1",
                                           "ARRAY DIMENSION a[4]",
                                           "ARRAY FILL a[1] WITH 1, 2",
                                           "ARRAY SORT a DESCENDING",
                                           "EXECUTE \"PUT 1 INTO A2\"",
                                           "EXECUTE \"CALL Other:g()\"",
                                           "WINDOW DEFAULT (1, 2) (30, 40)"};
    Place inner = at;
    inner.depth++;
    const std::string e = expression(at, 0);
    const int blocks = at.depth > 3 ? 0 : 4;
    switch (pick(7 + blocks)) {
      case 0:
        line("x = " + e);
        break;
      case 1:
        line("a[" + expression(at, 1) + "] = " + e);
        break;
      case 2:
        line("CALL " + e);
        break;
      case 3:
        line("PUT " + e + " INTO " + (pick(2) ? "A1" : expression(at, 1)));
        break;
      case 4:
        line(pick(3) ? one_of(commands) : leave(at));
        break;
      case 5:
        if (pick(8) == 0) {
          line(one_of(misplaced));
        } else if (pick(8) == 0) {
          // A statement cut somewhere.
          std::string s = "FOR i = " + e + " TO " + expression(at, 1);
          line(s.substr(0, static_cast<size_t>(pick(static_cast<int>(s.size())))));
        } else {
          line("y = " + e);
        }
        break;
      case 6:
        line(pick(2) ? "CALL g()" : "CALL f(" + e + ")");
        break;
      case 7:
        line("IF " + e);
        body(inner, pick(3));
        if (pick(2)) {
          line("ELSEIF " + expression(at, 0));
          body(inner, pick(3));
        }
        if (pick(2)) {
          line("ELSE");
          body(inner, pick(3));
        }
        line("END IF");
        break;
      case 8:
        inner.in_while = true;
        line("WHILE " + e);
        body(inner, pick(3));
        line("END WHILE");
        break;
      case 9:
        inner.in_for = true;
        line("FOR i = " + e + " TO " + expression(at, 1) +
             (pick(2) ? " STEP " + expression(at, 1) : ""));
        body(inner, pick(3));
        line("END FOR");
        break;
      default:
        line(pick(2) ? "SWITCH " + e : "SWITCH");
        line("CASE " + expression(at, 1));
        body(inner, pick(3));
        if (pick(2)) {
          line("OTHERWISE");
          body(inner, pick(3));
        }
        line("END SWITCH");
    }
  }

  std::mt19937 &rng_;
  std::string text_;
};

class ScriptTextFuzz : public ScriptDocumentTest {};

TEST_F(ScriptTextFuzz, RandomScriptTextsCompileAndRun) {
  std::mt19937 rng(20261213);
  ScriptTextMaker maker(&rng);
  // A second script to call into.
  LenString name[PSTR_MAX_LEN + 2];
  const char other_text[] = "DECLARE v\rv = 3\rPROCEDURE g()\rRETURN v\rEND PROCEDURE\r";
  ScriptObject *other = script_load(to_pstr("Other", name), SCRIPT_LOAD_LIST | SCRIPT_LOAD_TAKE_USE,
                                    other_text, nullptr, nullptr, 10, 1, nullptr);
  ASSERT_NE(other, nullptr);
  InterruptTimer timer;
  int compiled = 0;
  FuzzBudget budget(300);
  for (int round = 0; budget.more(round); round++) {
    const std::string text = maker.script();
    pending_error = PendingError{};
    ScriptObject *s = script_load(nullptr,
                                  SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE |
                                      (round % 2 ? uint32_t{SCRIPT_LOAD_DEBUG} : 0u),
                                  text.c_str(), nullptr, nullptr, 10, 1, nullptr);
    if (s != nullptr) {
      compiled++;
      run_all(s, &timer);
      script_release(&s);
    }
    if (round % 8 == 0) {
      // The same text as a line of commands.
      InterruptWatch watch(&timer);
      run_script_text_ex(text.c_str(), 1);
      ASSERT_EQ(vm_run_depth, 0);
    }
    ASSERT_FALSE(HasFatalFailure()) << text;
  }
  script_release(&other);
  // The texts are sound often enough for the runs to be reached.
  EXPECT_GT(compiled, 75);
}

}  // namespace
