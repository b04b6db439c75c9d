// The script, settings and message functions as formulas and scripts call
// them: evaluating a text, the settings words, menu bars, arrays as texts,
// international values, message texts and words, registry entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "formula/keyword_index.h"
#include "formula/recalc.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "script/menu_bar.h"
#include "script/menu_hooks.h"
#include "script/name_registry.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "script/settings_functions.h"
#include "script/tests/eval_util.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

class SystemFunctionsTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    sheet_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    ASSERT_NE(sheet_, nullptr);
    saved_hooks_ = menu_hooks;
    menu_hooks = menu_quiet_hooks;
    menu_hooks.show_bar = [](MenuBar *) { return 1; };
  }
  void TearDown() override {
    menu_bars_free_all();
    menu_hooks = saved_hooks_;
    win_unregister(sheet_);
    DepsTest::TearDown();
  }
  // Runs a line of script; the error it posted, 0 for none.
  static int run(const std::string &line) {
    pending_error = PendingError{};
    run_script_text(line.c_str());
    const int code = pending_error.pending_code;
    pending_error = PendingError{};
    return code;
  }
  double number_at(const char *cell) {
    const RangeRef r = at(doc_, 0, cell);
    double value = -1;
    cell_number_value(doc_, 0, r.first_row, r.first_column, &value);
    return value;
  }
  // Calls page-239 function `id` on the values given (lowest first).
  static ValueRecord call(int id, const std::vector<ValueRecord> &args) {
    ValueRecord *top = vm_sp;
    const uint32_t base = vstack_index(top);
    for (const ValueRecord &a : args) {
      top = vstack_push(top);
      *top = a;
    }
    const uint8_t *cursor = nullptr;
    ValueRecord *result =
        function_table_handler(OP_PAGE239_BASE + id)(top, &cursor, OP_PAGE239_BASE + id);
    ValueRecord out = *result;
    vm_sp = vstack_at(base);
    return out;
  }
  // The texts of a one-dimensional array of the values given.
  static std::vector<std::string> array_texts(const std::vector<ValueRecord> &elements) {
    ValueRecord array{};
    const uint16_t extents[1] = {static_cast<uint16_t>(elements.size())};
    EXPECT_EQ(val_make_array(&array, 1, extents), 1);
    for (uint16_t i = 0; i < elements.size(); i++) {
      const uint16_t subs[1] = {i};
      val_array_set(&array, subs, &elements[i]);
    }
    ValueRecord texts = call(120, {array});
    std::vector<std::string> out;
    for (uint16_t i = 0; texts.tag == VAL_ARRAY && i < texts.array.extent[0]; i++) {
      const uint16_t subs[1] = {i};
      ValueRecord e{};
      val_array_get(&texts, subs, &e);
      out.push_back(val_text(&e) != nullptr ? from_pstr(val_text(&e)) : "<no text>");
    }
    val_clear(&texts);
    return out;
  }
  static ValueRecord number(double n) {
    ValueRecord v{};
    v.number = n;
    return v;
  }

  WindowRecord *sheet_ = nullptr;
  MenuHooks saved_hooks_{};
};

TEST_F(SystemFunctionsTest, ATextEvaluatesAsAFormula) {
  EXPECT_EQ(Evaluated("eval(\"1+2\")").number(), 3);
  // A text that does not compile gives the compiler's error.
  ValueRecord compiled{};
  EXPECT_EQ(compile_string("1+*", &compiled), nullptr);
  ASSERT_EQ(compiled.tag, VAL_ERROR);
  EXPECT_EQ(Evaluated("eval(\"1+*\")").error(), compiled.error);
  // The empty text compiles to no code: 0.
  EXPECT_EQ(Evaluated("eval(\"\")").number(), 0);
  // An error argument is the result; nothing is evaluated.
  EXPECT_EQ(Evaluated("eval(1/0)").error(), 9);
}

// The text of the longest argument is copied before it is compiled: the
// byte after it (the next heap text, the cell's storage) stays.
TEST_F(SystemFunctionsTest, ALongestTextEvaluatesInABufferOfItsOwn) {
  const std::string measured = "len(\"" + std::string(248, 'x') + "\")";
  ASSERT_EQ(measured.size(), static_cast<size_t>(PSTR_MAX_LEN));
  ASSERT_EQ(enter("A1", measured), 1);
  ASSERT_EQ(enter("A2", "=eval(A1)"), 1);
  EXPECT_EQ(number_at("A2"), 248);
  EXPECT_EQ(Evaluated("len(A1)").number(), PSTR_MAX_LEN);
  const std::string one = "\"1" + std::string(PSTR_MAX_LEN - 1, ' ') + "\"";
  EXPECT_EQ(Evaluated("eval(" + one + ")+eval(" + one + ")").number(), 2);
}

// An evaluated error is remembered, not the end of the script.
TEST_F(SystemFunctionsTest, AnEvaluatedErrorDoesNotEndTheScript) {
  run("PUT eval(\"1/0\") INTO A1; PUT 5 INTO A2");
  EXPECT_EQ(number_at("A2"), 5);
}

TEST_F(SystemFunctionsTest, SettingsWordsReadAsNumbers) {
  const ProductRecord saved = product_record;
  product_record.entry_options[1] = 4;
  product_record.entry_options[2] = 6;
  product_record.sheet_tab_option = 3;
  struct Case {
    const char *formula;
    double value;
  };
  const Case cases[] = {
      {"entryoption2()", 4},
      {"entryoption3()", 7},
      {"sheettaboptions()", 3},
      {"pollinterval()", static_cast<double>(recalc_state.poll_interval)},
      {"calcforeground()", static_cast<double>(recalc_state.foreground)},
      {"reserved1162()", 0},
      {"reserved1222()", 1},
      {"waitstate()", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(Evaluated(c.formula).number(), c.value) << c.formula;
  EXPECT_EQ(Evaluated("reserved1086()").error(), ERR_NO_INFORMATION);
  product_record = saved;
}

TEST_F(SystemFunctionsTest, TheColumnSeparatorIsATabUntilOneIsSet) {
  ASSERT_EQ(export_column_separator, nullptr);
  EXPECT_EQ(Evaluated("columnseparator()").text(), "\t");
}

TEST_F(SystemFunctionsTest, ArrayElementsBecomeTextsJoinedByTheListSeparator) {
  const std::string sep(1, static_cast<char>(intl.list_separator));
  EXPECT_EQ(array_texts({number(1), number(2)}), (std::vector<std::string>{"1" + sep, "2"}));
  EXPECT_EQ(array_texts({number(7)}), (std::vector<std::string>{"7"}));
  ValueRecord division{};
  val_set_error(&division, 9);
  ValueRecord unavailable{};
  val_set_error(&unavailable, -1);
  EXPECT_EQ(array_texts({division, unavailable}),
            (std::vector<std::string>{from_pstr(msg_lookup(9)) + sep,
                                      from_pstr(msg_lookup(MSG_NOT_AVAILABLE))}));
  // A text of 255 characters takes no separator.
  const std::string longest(PSTR_MAX_LEN, 'x');
  ValueRecord text{};
  ASSERT_EQ(val_set_cstring(&text, longest.c_str()), 1);
  EXPECT_EQ(array_texts({text, number(3)}), (std::vector<std::string>{longest, "3"}));
  // Anything but an array stays.
  EXPECT_EQ(Evaluated("arraytexts(4)").number(), 4);
}

TEST_F(SystemFunctionsTest, InternationalValuesAndMessages) {
  EXPECT_EQ(Evaluated("intlvalue(1)").text(), std::string(1, intl.statement_separator));
  EXPECT_EQ(Evaluated("intlvalue(17)").error(), ERR_BAD_ITEM_CODE);
  ValueRecord seven{};
  val_set_error(&seven, 7);
  const ValueRecord text = call(136, {seven});
  ASSERT_NE(val_text(&text), nullptr);
  EXPECT_EQ(from_pstr(val_text(&text)), from_pstr(msg_lookup(7)));
  EXPECT_EQ(Evaluated("messagetext(1079)").text(), from_pstr(msg_lookup(MSG_NOT_AVAILABLE)));
  EXPECT_EQ(Evaluated("messagetext(65536)").text(), "");
}

TEST_F(SystemFunctionsTest, TheWordsOfTheEventNames) {
  const std::vector<std::string> words = Evaluated("messagewords()").elements();
  ASSERT_GT(words.size(), 2u);
  EXPECT_EQ(words.front(), "PRESS");
  EXPECT_EQ(words.back(), "EVENT");
}

TEST_F(SystemFunctionsTest, MenuBarsByName) {
  EXPECT_EQ(Evaluated("activemenubar()").text(), "");
  EXPECT_EQ(run("MENU BAR NEW \"First\""), 0);
  EXPECT_EQ(run("MENU BAR NEW \"Second\""), 0);
  EXPECT_EQ(run("MENU BAR SHOW \"First\""), 0);
  ASSERT_NE(menu_active_bar, nullptr);
  EXPECT_EQ(Evaluated("activemenubar()").text(), from_pstr(menu_active_bar->name));
  std::vector<std::string> names;
  for (const MenuBar *b = menu_bar_list(); b != nullptr; b = b->next) {
    names.push_back(from_pstr(b->name));
  }
  EXPECT_EQ(Evaluated("menubarlist()").elements(), names);
  EXPECT_EQ(names.size(), 2u);
}

// A name that is not registered answers itself; selector 0 of a
// registered one its second name, others error 16.
TEST_F(SystemFunctionsTest, RegistryEntries) {
  EXPECT_EQ(Evaluated("registryentry(\"nobody\", 0)").text(), "nobody");
  ASSERT_EQ(name_registry_add(nullptr, pstr_temp("key"), pstr_temp("second")), 1);
  EXPECT_EQ(Evaluated("registryentry(\"key\", 0)").text(), "second");
  EXPECT_EQ(Evaluated("registryentry(\"key\", 1)").error(), ERR_BAD_ITEM_CODE);
  EXPECT_EQ(Evaluated("registrynames()").elements(), (std::vector<std::string>{"key"}));
  EXPECT_EQ(name_registry_remove(pstr_temp("key")), 1);
  EXPECT_EQ(Evaluated("pictureinfo(\"none\", 1)").text(), "none");
}

// The symbols of a script need one; script files, events and keys read
// the script system's lists and the current event.
TEST_F(SystemFunctionsTest, ScriptsEventsAndKeys) {
  EXPECT_EQ(Evaluated("scriptglobals()").error(), ERR_NO_SUCH_SCRIPT);
  EXPECT_EQ(Evaluated("scriptprocs(\"Nowhere\")").error(), ERR_NO_SUCH_SCRIPT);
  const Evaluated files("scriptfiles()");
  ASSERT_EQ(files.value.tag, VAL_ARRAY);
  EXPECT_EQ(files.value.array.extent[0], 0);
  EXPECT_TRUE(Evaluated("eventnames()").elements().empty());
  EXPECT_EQ(Evaluated("postevent(3)").error(), 3);
  EXPECT_EQ(Evaluated("postevent(\"nothing\")").number(), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_EVENT_UNKNOWN);
  EXPECT_EQ(Evaluated("keycode()").number(), event_key_get(1));
  EXPECT_EQ(Evaluated("keymodifiers()").number(), event_key_get(0));
}

}  // namespace
