// A debugger script loaded from a file, whose procedures the core calls,
// and a fixture that loads it, compiles debuggable scripts and reads what
// the debugger script kept: for the tests of the debugger and of its
// palette windows.
#ifndef VORLA_SCRIPT_TESTS_DEBUGGER_FIXTURE_H
#define VORLA_SCRIPT_TESTS_DEBUGGER_FIXTURE_H

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "formula/vm_statements.h"
#include "foundation/script_quote.h"
#include "foundation/value.h"
#include "script/debugger.h"
#include "script/debugger_impl.h"
#include "script/run_script.h"
#include "script/script_file.h"
#include "script/tests/script_file_fixture.h"

// Loading starts the log with L; each other procedure the core calls notes
// a letter; a stop notes S, the reason, @, the line and a comma, keeps the
// frames in FRAMES, then runs ACT. PROBE 1 and 2 keep what some functions
// answer in SEEN and LATER.
inline constexpr char kDebuggerScript[] =
    "DECLARE LOG, ACT, FRAMES, PROBE, SEEN, LATER\r"
    "PROCEDURE DbgLoaded()\r  LOG = \"L\"\r  ACT = \"\"\rEND PROCEDURE\r"
    "PROCEDURE DbgArmed()\r  LOG = LOG & \"A\"\rEND PROCEDURE\r"
    "PROCEDURE DbgDisarmed()\r  LOG = LOG & \"D\"\rEND PROCEDURE\r"
    "PROCEDURE DbgClosed()\r  LOG = LOG & \"C\"\rEND PROCEDURE\r"
    "PROCEDURE DbgEnter()\rEND PROCEDURE\r"
    "PROCEDURE DbgLeave()\rEND PROCEDURE\r"
    "PROCEDURE DbgStop()\r"
    "  LOG = LOG & \"S\" & debuginfo(4) & \"@\" & debuginfo(6) & \",\"\r"
    "  FRAMES = debugframes()\r"
    "  IF PROBE = 1\r"
    "    SEEN = debugvalue(1, 99)\r"
    "    LATER = debugvars(7)\r"
    "  END IF\r"
    "  IF PROBE = 2\r"
    "    SEEN = debuginfo(1)\r"
    "  END IF\r"
    "  IF ACT <> \"\"\r"
    "    EXECUTE ACT\r"
    "  END IF\r"
    "END PROCEDURE\r";

class DebuggerTest : public ScriptFileTest {
 protected:
  void SetUp() override {
    ScriptFileTest::SetUp();
    debugger_state = 0;
    vm_check_switches = VM_CHECK_DEFAULT;
  }
  void TearDown() override {
    if (debugger_state & DEBUG_LOADED) debugger_shutdown(1);
    debugger_state = 0;
    vm_check_switches = VM_CHECK_DEFAULT;
    ScriptFileTest::TearDown();
  }

  // Runs one line of script text in the fixed separators; 1 without error.
  int run(const std::string &line) { return run_script_text_ex(line.c_str(), 1); }

  // Writes the debugger script under `name` and loads it with the
  // debugger statement.
  int load_debugger(const std::string &name) {
    std::ofstream(path(name), std::ios::binary) << kDebuggerScript;
    char literal[2 * PSTR_MAX_LEN];
    if (!script_quote_cstr(path(name).c_str(), literal, sizeof literal)) return 0;
    return run(std::string("DEBUGGER LOAD ") + literal);
  }

  // A global of the debugger script as text.
  std::string debugger_global(int index) {
    const ScriptObject *s = debugger_core().script;
    if (s == nullptr || index >= s->global_count) return "<none>";
    const LenString *t = val_text(&s->globals[index]);
    return t != nullptr ? std::string(reinterpret_cast<const char *>(t + 1), t[0]) : "";
  }
  std::string log() { return debugger_global(0); }
  // A global of the debugger script as a value (a copy of the record).
  ValueRecord debugger_value(int index) {
    const ScriptObject *s = debugger_core().script;
    return s != nullptr && index < s->global_count ? s->globals[index] : ValueRecord{};
  }
  // Column `column` (0-based) of the innermost frame's row of the frames
  // the last stop kept.
  std::string innermost_frame(int column) {
    const ScriptObject *s = debugger_core().script;
    if (s == nullptr || s->global_count < 3) return "<none>";
    const uint16_t subs[2] = {0, static_cast<uint16_t>(column)};
    ValueRecord cell{};
    if (!val_array_get(&s->globals[2], subs, &cell)) return "<out of range>";
    const LenString *t = val_text(&cell);
    return t != nullptr ? std::string(reinterpret_cast<const char *>(t + 1), t[0])
                        : std::to_string(cell.number);
  }
  void probe(int which) {
    ScriptObject *s = debugger_core().script;
    ASSERT_NE(s, nullptr);
    val_clear(&s->globals[3]);
    s->globals[3].number = which;
  }
  void act(const char *text) {
    ScriptObject *s = debugger_core().script;
    ASSERT_NE(s, nullptr);
    LenString buf[PSTR_MAX_LEN + 2];
    val_clear(&s->globals[1]);
    ASSERT_TRUE(val_set_text_copy(&s->globals[1], to_pstr(text, buf)));
  }

  // Loads the debugger, compiles `text` with debugging information as a
  // listed script `name`, sets the stop of the statement `stop` and arms
  // the debugger. The script, or null.
  ScriptObject *armed_with_stop(const char *name, const char *text, const std::string &stop) {
    if (!load_debugger("dbg.vsc")) return nullptr;
    ScriptObject *s = load_script(name, text, SCRIPT_LOAD_DEBUG);
    if (s == nullptr || !run(stop) || !run("DEBUGGER ARM")) return nullptr;
    return s;
  }

  // A listed script compiled from `text` (fixed separators) as `name`.
  ScriptObject *load_script(const char *name, const char *text, uint32_t options) {
    LenString buf[PSTR_MAX_LEN + 2];
    return script_load(to_pstr(name, buf), options | SCRIPT_LOAD_LIST | SCRIPT_LOAD_TAKE_USE, text,
                       nullptr, nullptr, SCRIPT_VERSION_CURRENT, 1, nullptr);
  }
};

#endif
