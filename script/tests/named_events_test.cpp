// Named events driven by their statement: defining, deleting, arming and
// firing them, their handlers writing into a worksheet, and the wait
// statement. The event loop and the clock are the test's own: it records
// what is registered and fires events itself.
#include "script/named_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "platform/clock.h"
#include "script/named_event_hooks.h"
#include "script/run_script.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/tests/shown_view.h"

namespace {

// What the statements asked of the event loop.
struct LoopLog {
  std::vector<int32_t> timers;  // seconds of every timeout registered
  // Descriptor and condition, as handed to watch_descriptor.
  std::vector<std::pair<int32_t, int>> descriptors;
  std::vector<int32_t> signals;
  int disarms = 0;
  std::vector<std::pair<int64_t, int>> waits;  // hundredths, from the base
  int bases = 0;
  bool refuse = false;  // registering fails
};

// Cleared in SetUp, and again inside the tests that loop over cases, so that counts belong to one
// case.
LoopLog loop;
// Only its address matters: it gives an armed event a registration that is not null.
char registration;  // what the fake loop keeps for an armed event

// Succeeds by leaving a marker in the event, or returns 0 and leaves the event untouched. The
// hooks log the request before calling this, so a refused request appears in the log too.
int fake_register(NamedEvent *event) {
  if (loop.refuse) return 0;
  event->registration = &registration;
  return 1;
}

// The lambdas capture nothing, as they must to become plain function pointers; what they learn
// goes into the global `loop`.
constexpr NamedEventHooks fake_loop = {
    .arm_timer =
        [](NamedEvent *event, int32_t seconds) {
          loop.timers.push_back(seconds);
          return fake_register(event);
        },
    .watch_descriptor =
        [](NamedEvent *event, int32_t descriptor, int condition) {
          loop.descriptors.emplace_back(descriptor, condition);
          return fake_register(event);
        },
    .watch_signal =
        [](NamedEvent *event, int32_t signal) {
          loop.signals.push_back(signal);
          return fake_register(event);
        },
    .disarm = [](NamedEvent *) { loop.disarms++; },
    .save_focus = [](NamedEventFocus *focus) { *focus = {}; },
    .focus_document = [](WorksheetDocument *) {},
    .restore_focus = [](const NamedEventFocus *) {},
    .set_wait_base = [] { loop.bases++; },
    .repaint_before_wait = [] {},
    .wait = [](int64_t hundredths,
               int from_base) { loop.waits.emplace_back(hundredths, from_base); },
};

// Statements go in through run(), and fire() plays the event loop's part when a trigger comes due.
// Results are read from pending_error, from the loop log and from cell A1, which the handlers
// write.
class NamedEventTest : public DepsTest {
 protected:
  // The base class goes first because the shown view is built on its doc_.
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    shown_view_.emplace(doc_);
    loop = LoopLog{};
    named_event_hooks = fake_loop;
    // 14 December 2026, 12:00:00.
    const PlatformTime noon = {2026, 12, 14, 12, 0, 0};
    // With the clock pinned, delays computed from AT moments are exact numbers, and what counts as
    // past does not depend on the day the test runs.
    platform_clock_pin(&noon);
  }
  // Events are cleared while the fake hooks are still installed, so any disarming stays within the
  // test. The shown view goes before the base class takes its document down.
  void TearDown() override {
    named_event_clear_all();
    for (ScriptObject *&s : scripts_) script_release(&s);
    named_event_hooks = named_event_quiet_hooks;
    platform_clock_pin(nullptr);
    shown_view_.reset();
    DepsTest::TearDown();
  }

  // Runs one line of script; the error it posted, 0 for none.
  static int run(const std::string &line) {
    // Cleared first, so that an error left by an earlier line is not taken for this one's.
    pending_error = PendingError{};
    run_script_text_ex(line.c_str(), 1);
    return pending_error.pending_code;
  }
  // Null when no such event is defined. Tests look the event up afresh instead of keeping the
  // pointer, since a statement or a handler may delete it.
  static NamedEvent *event(const char *name) {
    LenString buffer[PSTR_MAX_LEN + 2];
    return named_event_find(to_pstr(name, buffer));
  }
  // Fires the event as the event loop does when its trigger comes due.
  static void fire(const char *name) {
    pending_error = PendingError{};
    named_event_fire(event(name));
  }
  // The start value of -1 is returned if the cell yields no number; no test expects it, so it
  // cannot pass for a count.
  double a1() {
    RangeRef r = at(doc_, 0, "A1");
    double value = -1;
    cell_number_value(doc_, 0, r.first_row, r.first_column, &value);
    return value;
  }
  // Loads `text` as the listed script `name`, one use held by the test.
  ScriptObject *load(const char *name, const char *text) {
    LenString buffer[PSTR_MAX_LEN + 2];
    ScriptObject *s = script_load(to_pstr(name, buffer),
                                  SCRIPT_LOAD_LIST | SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_TAKE_USE,
                                  text, nullptr, nullptr, 0, 1, nullptr);
    // Remembered so that TearDown gives back the use that SCRIPT_LOAD_TAKE_USE took. A failed load
    // returns null and leaves nothing to release.
    if (s != nullptr) scripts_.push_back(s);
    return s;
  }

  std::optional<ShownView> shown_view_;
  std::vector<ScriptObject *> scripts_;
};

// The handler adds 1 to A1, so on a fresh sheet A1 tells how many times it has run.
constexpr const char *COUNT = "EVENT \"tick\" DEFINE \"PUT A1 + 1 INTO A1\"";
// The doubled quotes put a quoted string inside the quoted handler: PUT 1 INTO "nowhere at all".
// It compiles, so DEFINE succeeds, and it fails only when fired.
constexpr const char *FAIL = "EVENT \"tick\" DEFINE \"PUT 1 INTO \"\"nowhere at all\"\"\"";

struct StatementCase {
  std::vector<std::string> before;  // lines run first, each without error
  std::string line;
  int error;
};

TEST_F(NamedEventTest, StatementsRefuseWhatTheyCannotDo) {
  // The fake loop accepts every request here, so ERR_EVENT_NOT_REGISTERED for WITH 3 is decided
  // before the loop could refuse. AT 76370 lies 30000 days ahead, about 2,592,000,000 seconds,
  // against a limit of 2,147,483,647. AT 0 counts as a past moment, not as the coming midnight.
  const StatementCase cases[] = {
      {{COUNT}, COUNT, ERR_EVENT_DEFINED},
      {{}, "EVENT \"tick\" DELETE", ERR_EVENT_UNKNOWN},
      {{}, "EVENT \"tick\" EVERY 5", ERR_EVENT_UNKNOWN},
      {{}, "EVENT \"\" DEFINE \"PUT 1 INTO A1\"", ERR_SYNTAX},
      {{COUNT, "EVENT \"tick\" EVERY 5"}, "EVENT \"tick\" AFTER 3", ERR_EVENT_ARMED},
      {{COUNT, "EVENT \"tick\" AFTER 5"}, "EVENT \"tick\" AT 0.5", ERR_EVENT_ARMED},
      // Periods are handed on as whole seconds in 32 bits.
      {{COUNT}, "EVENT \"tick\" EVERY -5", ERR_EVENT_BAD_ARGUMENT},
      {{COUNT}, "EVENT \"tick\" AFTER 3000000000", ERR_EVENT_BAD_ARGUMENT},
      {{COUNT}, "EVENT \"tick\" AFTER 2147483647", 0},
      {{COUNT}, "EVENT \"tick\" AFTER 2147483648", ERR_EVENT_BAD_ARGUMENT},
      {{COUNT}, "EVENT \"tick\" EVERY 0", 0},
      // A script that does not compile attaches nothing.
      {{COUNT}, "EVENT \"tick\" ATTACH \"PUT = = INTO\"", ERR_EVENT_NO_SCRIPT},
      // 14 December 2026 is serial 46370: 30000 days on is past 2^31 s.
      {{COUNT}, "EVENT \"tick\" AT 76370", ERR_EVENT_BAD_ARGUMENT},
      {{COUNT}, "EVENT \"tick\" AT 46369.9", ERR_EVENT_MOMENT_PAST},
      {{COUNT}, "EVENT \"tick\" AT 0", ERR_EVENT_MOMENT_PAST},
      {{COUNT}, "EVENT \"tick\" SOURCE 5 WITH 3", ERR_EVENT_NOT_REGISTERED},
      {{COUNT}, "EVENT \"tick\" SOURCE -1", ERR_EVENT_BAD_ARGUMENT},
      {{COUNT}, "EVENT \"tick\" SOURCE \"signal\" WITH 3", ERR_EVENT_NOT_REGISTERED},
      {{COUNT}, "EVENT \"tick\" SOURCE \"process\" WITH 1", ERR_EVENT_SOURCE_UNSUPPORTED},
      {{COUNT}, "EVENT \"tick\" SOURCE \"pipe\" WITH 1", ERR_EVENT_BAD_ARGUMENT},
      {{}, "WAIT 3000000000", ERR_EVENT_BAD_ARGUMENT},
  };
  for (const StatementCase &c : cases) {
    // Every case starts without events, so "tick" exists only if the lines in `before` define it.
    named_event_clear_all();
    for (const std::string &line : c.before) ASSERT_EQ(run(line), 0) << line;
    EXPECT_EQ(run(c.line), c.error) << c.line;
  }
}

TEST_F(NamedEventTest, ARefusedRegistrationLeavesTheEventUnarmed) {
  ASSERT_EQ(run(COUNT), 0);
  // Set after the definition, so it is the arming that fails. The next SetUp clears it again with
  // the rest of the log.
  loop.refuse = true;
  EXPECT_EQ(run("EVENT \"tick\" EVERY 5"), ERR_EVENT_NOT_REGISTERED);
  EXPECT_EQ(event("tick")->armed, 0);
}

TEST_F(NamedEventTest, ARepeatingTimerFiresAndRegistersAgain) {
  ASSERT_EQ(run(COUNT), 0);
  ASSERT_EQ(run("EVENT \"tick\" EVERY 5"), 0);
  for (int i = 1; i <= 3; i++) {
    fire("tick");
    EXPECT_EQ(pending_error.pending_code, 0);
    EXPECT_EQ(a1(), i);
  }
  // One registration comes from the EVERY statement and one from each of the three firings.
  EXPECT_EQ(loop.timers, (std::vector<int32_t>{5, 5, 5, 5}));
  EXPECT_EQ(event("tick")->armed, 1);
  // STOP takes the trigger away; the event stays defined.
  ASSERT_EQ(run("EVENT \"tick\" STOP"), 0);
  // Only STOP disarms; the three firings added nothing to this count.
  EXPECT_EQ(loop.disarms, 1);
  EXPECT_EQ(event("tick")->armed, 0);
}

TEST_F(NamedEventTest, AOneShotTimerFiresOnce) {
  ASSERT_EQ(run(COUNT), 0);
  ASSERT_EQ(run("EVENT \"tick\" AFTER 5"), 0);
  fire("tick");
  EXPECT_EQ(a1(), 1);
  EXPECT_EQ(loop.timers, std::vector<int32_t>{5});
  EXPECT_EQ(event("tick")->armed, 0);
  // Armed no longer: it may be armed again.
  EXPECT_EQ(run("EVENT \"tick\" AFTER 2592000"), 0);
  EXPECT_EQ(loop.timers.back(), 2592000);  // 30 days
}

struct MomentCase {
  const char *moment;  // at 12:00 on serial 46370
  int32_t seconds;
};

TEST_F(NamedEventTest, MomentsBecomeDelaysInWholeSeconds) {
  // A moment below 1 is a time of day: 0.75 less noon's 0.5 is a quarter of a day, 21600 s, while
  // 0.25 has passed and gains a day, 0.75 of a day or 64800 s. Larger values are dates: 70000 is
  // 23630 days on, less the half day already gone, 2,041,588,800 s, which still fits in 32 bits.
  const MomentCase cases[] = {
      {"0.75", 6 * 3600},                 // 18:00 today
      {"0.25", 18 * 3600},                // 06:00 is past today: tomorrow
      {"46400", 30 * 86400 - 12 * 3600},  // a date 30 days on, at midnight
      {"46400.5", 30 * 86400},            // 30 days on, at noon
      {"70000", 23630 * 86400 - 12 * 3600},
  };
  ASSERT_EQ(run(COUNT), 0);
  for (const MomentCase &c : cases) {
    // An armed event refuses a new AT, so the trigger of the previous case is stopped first. In
    // the first round nothing is armed, and STOP still succeeds.
    ASSERT_EQ(run("EVENT \"tick\" STOP"), 0);
    ASSERT_EQ(run(std::string("EVENT \"tick\" AT ") + c.moment), 0) << c.moment;
    EXPECT_EQ(loop.timers.back(), c.seconds) << c.moment;
    EXPECT_EQ(event("tick")->repeat, 0);
  }
}

TEST_F(NamedEventTest, PostingRunsTheHandlersNowUnlessArmed) {
  ASSERT_EQ(run(COUNT), 0);
  ASSERT_EQ(run("EVENT \"tick\" POST"), 0);
  EXPECT_EQ(a1(), 1);
  EXPECT_EQ(event_post_now(event("tick")->name), 1);
  EXPECT_EQ(a1(), 2);
  ASSERT_EQ(run("EVENT \"tick\" AFTER 60"), 0);
  // Posting an armed event is no error, but it runs no handler: A1 stays at 2.
  ASSERT_EQ(run("EVENT \"tick\" POST"), 0);
  EXPECT_EQ(a1(), 2);
  // Called directly, posting an unknown name returns 0 and leaves the error pending.
  EXPECT_EQ(event_post_now(pstr_temp("nothing")), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_EVENT_UNKNOWN);
}

TEST_F(NamedEventTest, AFailingHandlerStopsItsTimer) {
  ASSERT_EQ(run(FAIL), 0);
  ASSERT_EQ(run("EVENT \"tick\" EVERY 5"), 0);
  fire("tick");
  // A failing handler reports twice: its own error is shown at once, and a second one naming the
  // event is left pending.
  EXPECT_NE(shown_, "");  // the handler's own error
  EXPECT_EQ(pending_error.pending_code, ERR_EVENT_HANDLER_FAILED);
  EXPECT_NE(
      std::string(reinterpret_cast<const char *>(pending_error.text + 1), pending_error.text[0])
          .find("tick"),
      std::string::npos);
  EXPECT_EQ(loop.timers, std::vector<int32_t>{5});  // not registered again
  EXPECT_EQ(loop.disarms, 1);
  // The failure takes away the trigger but not the definition.
  ASSERT_NE(event("tick"), nullptr);
  EXPECT_EQ(event("tick")->armed, 0);
}

TEST_F(NamedEventTest, AHandlerWithAnErrorHandlerOfItsOwnDoesNotFail) {
  // No DEFINE is needed: loading a script with an ON EVENT block is enough for EVERY to find the
  // event. The ON ERROR block takes the error, so the firing counts as a success and the timer is
  // registered a second time.
  ASSERT_NE(load("Ticker",
                 "ON EVENT tick\rPUT 1 INTO \"nowhere at all\"\rEND EVENT\r"
                 "ON ERROR\rPUT 7 INTO A1\rEND ERROR"),
            nullptr);
  ASSERT_EQ(run("EVENT \"tick\" EVERY 5"), 0);
  fire("tick");
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(a1(), 7);
  EXPECT_EQ(loop.timers.size(), 2u);
}

TEST_F(NamedEventTest, DeletingAnEventAScriptHandlesOnlyStopsItsTrigger) {
  ASSERT_NE(load("Ticker", "ON EVENT tick\rPUT A1 + 1 INTO A1\rEND EVENT"), nullptr);
  ASSERT_EQ(run("EVENT \"tick\" ATTACH \"PUT A1 + 10 INTO A1\""), 0);
  ASSERT_EQ(run("EVENT \"tick\" EVERY 5"), 0);
  ASSERT_EQ(run("EVENT \"tick\" DELETE"), 0);
  EXPECT_EQ(loop.disarms, 1);
  ASSERT_NE(event("tick"), nullptr);
  EXPECT_EQ(event("tick")->armed, 0);
  // The attached script went with the deletion; the script's own handler
  // still runs when the event is posted.
  ASSERT_EQ(run("EVENT \"tick\" POST"), 0);
  // 1 and not 11: the attached handler, which would have added 10, is gone.
  EXPECT_EQ(a1(), 1);
  int count = 0;
  const LenString **names = named_event_names(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(pstr_compare(names[0], pstr_temp("tick")), 0);
  // The caller frees the array of names, but not the names in it.
  mem_free_and_null(&names);
}

TEST_F(NamedEventTest, DeletingAnEventOfItsOwnFreesItAndItsScript) {
  ASSERT_EQ(run(COUNT), 0);
  // Shows that defining the event put a script on the list, without which the null check at the
  // end would prove nothing.
  ASSERT_NE(script_list, nullptr);
  ASSERT_EQ(run("EVENT \"tick\" DELETE"), 0);
  EXPECT_EQ(event("tick"), nullptr);
  EXPECT_EQ(script_list, nullptr);
}

TEST_F(NamedEventTest, AHandlerMayDeleteItsOwnEvent) {
  // The \r separates two lines inside the one handler: it counts, then deletes the event that is
  // being fired.
  ASSERT_EQ(run("EVENT \"tick\" DEFINE \"PUT A1 + 1 INTO A1\rEVENT \"\"tick\"\" DELETE\""), 0);
  ASSERT_EQ(run("EVENT \"tick\" ATTACH \"PUT A1 + 10 INTO A1\""), 0);
  ASSERT_EQ(run("EVENT \"tick\" EVERY 5"), 0);
  fire("tick");
  // A second handler still running would have made this 11. The firing must notice that its event
  // is gone, both before the next handler and before registering the timer again.
  EXPECT_EQ(a1(), 1);  // the second handler went with the event
  EXPECT_EQ(event("tick"), nullptr);
  EXPECT_EQ(loop.timers.size(), 1u);
}

struct SourceCase {
  const char *line;
  std::vector<std::pair<int32_t, int>> descriptors;
  std::vector<int32_t> signals;
};

TEST_F(NamedEventTest, SourcesAreWatchedUntilStopped) {
  // A missing WITH gives condition 0, a fractional descriptor is rounded (6.6 becomes 7), and the
  // source word is matched without regard to case.
  const SourceCase cases[] = {
      {"EVENT \"tick\" SOURCE 5", {{5, 0}}, {}},
      {"EVENT \"tick\" SOURCE 6.6 WITH 2", {{7, 2}}, {}},
      {"EVENT \"tick\" SOURCE \"Signal\" WITH 2", {}, {2}},
  };
  ASSERT_EQ(run(COUNT), 0);
  for (const SourceCase &c : cases) {
    loop = LoopLog{};
    ASSERT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(loop.descriptors, c.descriptors) << c.line;
    EXPECT_EQ(loop.signals, c.signals) << c.line;
    // A source fires again without being registered again.
    fire("tick");
    EXPECT_EQ(event("tick")->armed, 1);
    // Repeating the statement on an armed source succeeds, where AFTER on an armed event is
    // refused, and the next check shows that it did not register again.
    ASSERT_EQ(run(c.line), 0);
    EXPECT_EQ(loop.descriptors.size() + loop.signals.size(), 1u) << c.line;
    ASSERT_EQ(run("EVENT \"tick\" STOP"), 0);
    EXPECT_EQ(loop.disarms, 1);
  }
  // The log is cleared for each case but the sheet is not, so A1 holds one firing from each of the
  // three.
  EXPECT_EQ(a1(), 3);
}

struct WaitCase {
  const char *line;
  int64_t hundredths;
  int from_base;
};

TEST_F(NamedEventTest, WaitsHandTheirHundredthsToTheLoop) {
  // Seconds are multiplied by 100: 1.5 becomes 150. A negative wait still reaches the loop, as 0.
  // 40000000 gives 4,000,000,000, more than a signed 32-bit value holds, which is why the hook
  // takes an int64_t.
  const WaitCase cases[] = {
      {"WAIT 1.5", 150, 0},
      {"WAIT FROM RESET 2", 200, 1},
      {"WAIT -3", 0, 0},
      // Past 32 bits of hundredths: a year and more.
      {"WAIT 40000000", 4000000000, 0},
  };
  for (const WaitCase &c : cases) {
    loop = LoopLog{};
    ASSERT_EQ(run(c.line), 0) << c.line;
    ASSERT_EQ(loop.waits.size(), 1u) << c.line;
    EXPECT_EQ(loop.waits[0].first, c.hundredths) << c.line;
    EXPECT_EQ(loop.waits[0].second, c.from_base) << c.line;
  }
  ASSERT_EQ(run("WAIT RESET"), 0);
  // The log was last cleared before the final case of the table, so the one base counted comes
  // from WAIT RESET.
  EXPECT_EQ(loop.bases, 1);
}

}  // namespace
