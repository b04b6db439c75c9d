// The script texts of the tab bar: the text a double click on a tab runs
// compiles as one statement of the script language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "formula/stmt_compile.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/script_object.h"
#include "sheetwin/tests/tabs_fixture.h"

namespace {

// 1 when `text` compiles as a script, with the error slot left clear.
int compiles(const std::string &text) {
  keyword_index_build();
  auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  s->source_length = static_cast<int32_t>(text.size() + 1);
  s->source = static_cast<char *>(mem_alloc_raw(text.size() + 1));
  std::memcpy(s->source, text.c_str(), text.size() + 1);
  pending_error = PendingError{};
  const int ok = script_compile(s);
  const int error = pending_error.pending_code;
  pending_error = PendingError{};
  std::free(s->code);
  std::free(s->source);
  std::free(s);
  return ok == 1 && error == 0;
}

TEST_F(TabsTest, TheDoubleClickScriptCompiles) {
  char text[PSTR_MAX_LEN + 1];
  msg_copy_cstr(MSG_TAB_DOUBLE_CLICK_SCRIPT, text);
  ASSERT_NE(text[0], '\0');
  EXPECT_EQ(compiles(text), 1) << text;
  EXPECT_EQ(compiles("MESSAGE sheetname("), 0);
}

}  // namespace
