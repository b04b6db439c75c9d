// The real-time module list: the required modules loaded and checked by
// name, a module directory scanned, and names the modules know turned into
// calls of the first module that knows them, in scripts and in formulas.
// The external interfaces are stood in for by the test.
#include "formula/rt_modules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/keyword_index.h"
#include "formula/script_symbols.h"
#include "formula/stmt_compile.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/tests/core_messages_fixture.h"
#include "script/script_object.h"
#include "sheet/links.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

// What the stand-in externals were asked, and what they know.
struct Externals {
  std::vector<std::string> loads;
  std::vector<std::string> unloads;
  std::vector<std::string> asked;  // "module:function"
  // Names stub_load accepts. The whole text must match, case included, so a name that arrives with
  // a prefix must be listed with it, as "srv/rtA".
  std::vector<std::string> loadable;
  std::map<std::string, int> answers;  // "module:function" -> flags
};
// The record of the guard now in force. The stubs are plain functions without a context argument,
// so they reach it through this pointer. It is null outside a guard, and a stub called then would
// dereference null.
Externals *externals;

std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

int stub_load(const LenString *name) {
  externals->loads.push_back(text_of(name));
  for (const std::string &l : externals->loadable)
    if (text_of(name) == l) return 1;
  return 0;
}

int stub_unload(const LenString *name) {
  externals->unloads.push_back(text_of(name));
  return 1;
}

int stub_flags(const LenString *module, const LenString *function) {
  // The query: kind 1, count 255, flags 0, then the name.
  EXPECT_EQ(function[1], 1);
  EXPECT_EQ(function[2], 255);
  EXPECT_EQ(function[3], 0);
  // The length byte counts the three query bytes too: for Quote it is 8, so 8 - 3 = 5 letters are
  // read from byte 4.
  std::string key = text_of(module) + ":" +
                    std::string(reinterpret_cast<const char *>(function + 4), function[0] - 3);
  externals->asked.push_back(key);
  auto found = externals->answers.find(key);
  return found == externals->answers.end() ? -1 : found->second;
}

// Installs the stand-ins and empties the list afterwards.
class ModuleListGuard {
 public:
  ModuleListGuard() {
    externals = &state;
    saved_ = rt_modules_use_calls({stub_load, stub_unload, stub_flags});
  }
  ~ModuleListGuard() {
    // The list must be emptied while the stubs are still installed: the unload calls go to
    // stub_unload, which writes to externals. Restoring saved_ or clearing the pointer first would
    // send them to the earlier functions or to a null record.
    rt_modules_unload();
    rt_modules_use_calls(saved_);
    externals = nullptr;
  }
  Externals state;

 private:
  RtModuleCalls saved_;
};

const LenString kEmpty[1] = {0};

LenString *pstr(const std::string &s, LenString *buf) { return c_to_pstr_buf(s.c_str(), buf); }

class RequiredModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    unsetenv("VLNOPLUGFAIL");
  }
  void TearDown() override {
    unsetenv("VLNOPLUGFAIL");
    pending_error = PendingError{};
  }
  // A test that makes its own guard takes externals over, and when that guard ends the pointer is
  // null, not back at this one's state, so guard_ can no longer serve a load. Its destructor still
  // works because the inner guard has emptied the list.
  ModuleListGuard guard_;
};

TEST_F(RequiredModulesTest, TheListLoadsEachWordBeforeTheWordZero) {
  struct Case {
    const char *list;
    std::vector<std::string> loadable;
    // Runs the case with VLNOPLUGFAIL set: the load then returns 1 though rtB was refused, while
    // the check afterwards still fails and names rtB.
    bool skip_failures;
    int loaded;
    std::vector<std::string> tried;
    int checked;
    const char *missing;
  };
  // Words may be split by more than one blank, and those after the word 0 are neither tried nor
  // required: "rtA  rtB 0 rtC " tries two names only. Each word is tried with the text of message
  // 4904 in front, so rtA becomes srv/rtA.
  const Case cases[] = {
      {"rtA rtB 0", {"srv/rtA", "srv/rtB"}, false, 1, {"srv/rtA", "srv/rtB"}, 1, ""},
      {"0", {}, false, 1, {}, 1, ""},
      {"rtA rtB 0", {"srv/rtA"}, false, 0, {"srv/rtA", "srv/rtB"}, 0, "rtB"},
      {"rtA rtB 0", {"srv/rtA"}, true, 1, {"srv/rtA", "srv/rtB"}, 0, "rtB"},
      {"rtA  rtB 0 rtC ", {"srv/rtA", "srv/rtB"}, false, 1, {"srv/rtA", "srv/rtB"}, 1, ""},
      // Without the word 0 the last word is never loaded but is required.
      {"rtA rtB", {"srv/rtA", "srv/rtB"}, false, 1, {"srv/rtA"}, 0, "rtB"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.list);
    CoreMessages texts({{652, c.list}, {654, "Module %s is missing"}, {4904, "srv/"}});
    // A guard for each case, so that modules left from the last one cannot satisfy this one's
    // check.
    ModuleListGuard guard;
    guard.state.loadable = c.loadable;
    if (c.skip_failures) setenv("VLNOPLUGFAIL", "", 1);
    pending_error = PendingError{};
    EXPECT_EQ(rt_modules_load(kEmpty), c.loaded);
    EXPECT_EQ(guard.state.loads, c.tried);
    EXPECT_EQ(rt_modules_check(), c.checked);
    if (c.checked == 0) {
      EXPECT_EQ(pending_error.pending_code, 654);
      EXPECT_EQ(text_of(pending_error.text), "Module " + std::string(c.missing) + " is missing");
    } else {
      EXPECT_EQ(pending_error.pending_code, 0);
    }
    unsetenv("VLNOPLUGFAIL");
  }
}

int variant_one() { return 1; }

// A product variant loads and checks the alternative list in place of the
// usual one.
TEST_F(RequiredModulesTest, AProductVariantRequiresTheAlternativeList) {
  CoreMessages texts({{652, "rtA 0"}, {653, "rtB 0"}, {654, "%s"}, {4904, "srv/"}});
  struct Case {
    int (*variant)();
    std::vector<std::string> tried;
  } const cases[] = {{foundation_hooks.product_variant, {"srv/rtA"}}, {variant_one, {"srv/rtB"}}};
  // The hook is global, so it is put back at the end of each round; a changed hook left behind
  // would alter the list that later tests load.
  const auto saved = foundation_hooks.product_variant;
  for (const Case &c : cases) {
    ModuleListGuard guard;
    foundation_hooks.product_variant = c.variant;
    EXPECT_EQ(rt_modules_load(kEmpty), 0);
    EXPECT_EQ(guard.state.loads, c.tried);
    EXPECT_EQ(rt_modules_check(), 0);
    // substr(4) drops "srv/": the error names the module by its word in the list, rtA, not by the
    // prefixed name that was tried.
    EXPECT_EQ(text_of(pending_error.text), c.tried[0].substr(4));
    foundation_hooks.product_variant = saved;
    pending_error = PendingError{};
  }
}

TEST_F(RequiredModulesTest, MembershipGoesByBaseNameAndUnloadingEmptiesTheList) {
  CoreMessages texts({{652, "rtA Quotes 0"}, {4904, "srv/"}});
  guard_.state.loadable = {"srv/rtA", "srv/Quotes"};
  ASSERT_EQ(rt_modules_load(kEmpty), 1);
  LenString name[PSTR_MAX_LEN + 1];
  // Only the part after the last slash counts and case does not: QUOTES finds Quotes and
  // /opt/servers/rta finds rtA, while rtA/other is looked up as other and rt is no full match.
  EXPECT_EQ(rt_module_is_loaded(pstr("QUOTES", name)), 1);
  EXPECT_EQ(rt_module_is_loaded(pstr("/opt/servers/rta", name)), 1);
  EXPECT_EQ(rt_module_is_loaded(pstr("rtA/other", name)), 0);
  EXPECT_EQ(rt_module_is_loaded(pstr("rt", name)), 0);
  rt_modules_unload();
  // The last module loaded is unloaded first, under its base name without the srv/ prefix.
  EXPECT_EQ(guard_.state.unloads, (std::vector<std::string>{"Quotes", "rtA"}));
  EXPECT_EQ(rt_module_is_loaded(pstr("rtA", name)), 0);
}

// A scratch directory of module files.
class ModuleDirectory {
 public:
  ModuleDirectory() {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a literal.
    char pattern[] = "/tmp/rtmodsXXXXXX";
    path = mkdtemp(pattern);
  }
  ~ModuleDirectory() {
    for (const std::string &f : files_) unlink((path + "/" + f).c_str());
    rmdir(path.c_str());
  }
  void add(const std::string &name, const std::string &content) {
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before a scan looks at it; empty content leaves a file of zero bytes.
    std::ofstream(path + "/" + name) << content;
    files_.push_back(name);
  }
  std::string path;

 private:
  std::vector<std::string> files_;
};

TEST_F(RequiredModulesTest, ADirectoryLoadsItsNonEmptyFilesAndHidesFailures) {
  CoreMessages texts({{4904, "srv:"}});
  ModuleDirectory dir;
  dir.add("alpha", "x");
  dir.add("beta", "x");
  dir.add("empty", "");
  dir.add("broken", "x");
  // alpha is accepted only with the prefix and beta only without it, so both being loaded shows
  // that the loader tries both forms. broken is listed in neither form and is refused.
  guard_.state.loadable = {"srv:" + dir.path + "/alpha", dir.path + "/beta"};
  pending_error = PendingError{};
  // An error already pending must survive: the refusal of broken neither replaces code 77 nor
  // turns the result into 0.
  report_error_cstr("earlier", 77);
  LenString path[PSTR_MAX_LEN + 1];
  EXPECT_EQ(rt_modules_load(pstr(dir.path, path)), 1);
  EXPECT_EQ(pending_error.pending_code, 77);
  LenString name[PSTR_MAX_LEN + 1];
  EXPECT_EQ(rt_module_is_loaded(pstr("alpha", name)), 1);
  EXPECT_EQ(rt_module_is_loaded(pstr("beta", name)), 1);
  EXPECT_EQ(rt_module_is_loaded(pstr("broken", name)), 0);
  // A directory is read in no fixed order, so the names are searched instead of compared as a
  // list.
  for (const std::string &tried : guard_.state.loads)
    EXPECT_EQ(tried.find("empty"), std::string::npos) << tried;
}

TEST_F(RequiredModulesTest, ABareDirectoryNameLiesInTheProductDirectory) {
  CoreMessages texts({{4904, "srv:"}});
  ModuleDirectory product;
  const char *saved = std::getenv("VORLA3");
  // Copied because the setenv below may invalidate the string getenv returned.
  std::string kept = saved ? saved : "";
  setenv("VORLA3", product.path.c_str(), 1);
  LenString path[PSTR_MAX_LEN + 1];
  EXPECT_EQ(rt_modules_load(pstr("missing", path)), 1);  // not an error
  EXPECT_TRUE(guard_.state.loads.empty());
  if (saved)
    setenv("VORLA3", kept.c_str(), 1);
  else
    unsetenv("VORLA3");
}

// Names two modules know, compiled in a script and in a cell formula.
class ModuleFunctionTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    keyword_index_build();
    // One directory each, so that rtA is listed first.
    first_.add("rtA", "x");
    second_.add("rtB", "x");
    const std::string prefix = text_of(msg_lookup(4904));
    guard_.state.loadable = {prefix + first_.path + "/rtA", prefix + second_.path + "/rtB"};
    // rtA's Quote has the bit 0x800 for a variable count, rtB's Quote takes exactly two. A Quote
    // with three arguments therefore compiles only if rtA's answer is the one used.
    guard_.state.answers = {{"rtA:Quote", 0x801}, {"rtB:Quote", 2}, {"rtB:Spread", 2}};
    LenString path[PSTR_MAX_LEN + 1];
    ASSERT_EQ(rt_modules_load(pstr(first_.path, path)), 1);
    ASSERT_EQ(rt_modules_load(pstr(second_.path, path)), 1);
  }
  void TearDown() override {
    for (ScriptObject *s : scripts_) {
      std::free(s->code);
      std::free(s->source);
      std::free(s);
    }
    SheetCellsTest::TearDown();
  }

  // Compiles the script text; null with the error in *error.
  ScriptObject *compile(const std::string &text, int *error) {
    auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
    s->source_length = static_cast<int32_t>(text.size() + 1);
    s->source = static_cast<char *>(mem_alloc_raw(text.size() + 1));
    std::memcpy(s->source, text.c_str(), text.size() + 1);
    pending_error = PendingError{};
    int ok = script_compile(s);
    *error = pending_error.pending_code;
    pending_error = PendingError{};
    scripts_.push_back(s);
    return ok ? s : nullptr;
  }

  // The operand bytes (count, call kind, index) of the first call in the
  // code, and its opcode.
  static std::vector<int> first_call(const uint8_t *code, size_t length) {
    // Steps by whole instructions, because an operand byte can have the same value as a call
    // opcode. A decoded length of 0 ends the walk, which would otherwise stay at the same place
    // forever.
    for (size_t at = 0; at < length;) {
      BytecodeInstr in{};
      size_t n = bytecode_decode(code + at, length - at, &in);
      if (n == 0) break;
      if (in.op == OP_CALL || in.op == OP_CALL_EXTERNAL) {
        const uint8_t *q = code + at + in.opcode_bytes;
        return {in.op, q[0], q[1], q[2]};
      }
      at += n;
    }
    return {};
  }

  ModuleDirectory first_;
  ModuleDirectory second_;
  // Declared after the directories and therefore destroyed before them, so the modules are
  // unloaded while their files still exist.
  ModuleListGuard guard_;
  std::vector<ScriptObject *> scripts_;
};

TEST_F(ModuleFunctionTest, AScriptCallsTheFirstModuleThatKnowsTheName) {
  int error = 0;
  ScriptObject *s = compile("DECLARE x\rx = Quote(1, 2, 3)", &error);
  ASSERT_NE(s, nullptr) << error;
  // rtA answers first: rtB is never asked.
  EXPECT_EQ(guard_.state.asked, (std::vector<std::string>{"rtA:Quote"}));
  std::vector<int> call = first_call(s->code, static_cast<size_t>(s->extern_names_offset));
  ASSERT_EQ(call.size(), 4u);
  EXPECT_EQ(call[0], OP_CALL_EXTERNAL);  // a variable count (0x800)
  EXPECT_EQ(call[1], 3);
  EXPECT_EQ(call[2], CALL_KIND_MODULE_FUNCTION);
  // rtB's Spread takes exactly two.
  EXPECT_EQ(compile("DECLARE x\rx = Spread(1, 2, 3)", &error), nullptr);
  EXPECT_EQ(error, COMPILE_ERR_ARGUMENT_COUNT);
  EXPECT_NE(compile("DECLARE x\rx = Spread(1, 2)", &error), nullptr) << error;
}

TEST_F(ModuleFunctionTest, AFormulaRegistersTheFunctionWithItsDocument) {
  ASSERT_TRUE(formula(0, 0, 0, "Spread(1, 2)"));
  std::vector<int> call = first_call(compile_code_start, COMPILE_CODE_MAX);
  ASSERT_EQ(call.size(), 4u);
  EXPECT_EQ(call[0], OP_CALL);
  EXPECT_EQ(call[1], 2);
  EXPECT_EQ(call[2], 7);
  // The index byte of the call picks the document's entry for the function, which is laid out like
  // the query: for Spread the length byte is 9 and the six letters start at byte 4.
  const LenString *entry = doc_external_descriptor(doc_, call[3]);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(entry + 4), entry[0] - 3), "Spread");
  EXPECT_FALSE(formula(0, 0, 1, "Spread(1, 2, 3)"));
  // A name no module knows stays a procedure of no script.
  guard_.state.asked.clear();
  // The result is left unchecked; the point is that both modules are asked, in the order they were
  // loaded, before the name is given up.
  formula(0, 0, 2, "Nobody(1)");
  EXPECT_EQ(guard_.state.asked, (std::vector<std::string>{"rtA:Nobody", "rtB:Nobody"}));
}

TEST_F(ModuleFunctionTest, WorksheetFunctionsComeFirst) {
  // rtA would answer for SUM, so an empty asked list shows that the built-in name was settled
  // without a module.
  guard_.state.answers["rtA:SUM"] = 1;
  ASSERT_TRUE(formula(0, 0, 0, "SUM(1, 2)"));
  EXPECT_TRUE(guard_.state.asked.empty());
}

}  // namespace
