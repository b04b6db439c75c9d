// Names from files and dialogs go into the open path's script texts only
// as quoted literals: one table of hostile names through every place a
// path or name is put into script text. Each question still gives its
// batch answer, or fails cleanly when a name cannot be quoted; no name
// ever runs a statement of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/detect_file_type.h"
#include "docfile/open_command.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "foundation/memory.h"
#include "foundation/script_quote.h"
#include "script/args.h"
#include "script/dispatch_impl.h"
#include "script/run_script.h"
#include "shell/app_words.h"

namespace {

const std::vector<std::string> &hostile_names() {
  static const std::vector<std::string> names = {
      "plain.vpd",
      "a\"b.vpd",
      "x\"; QUIT; \"",
      "x\" & \"y",
      "\"\"\"",
      "line\rQUIT\r",
      "semi;colon;QUIT",
      "{brace} 'single' }",
      std::string(250, 'a'),
      std::string(255, 'b'),
      std::string(200, '"'),
  };
  return names;
}

// Asks question `message` about the two names with the real runner: the
// answer, or ran false when the question could not be asked.
struct Answer {
  bool ran;
  double number;
  std::string text;
};
Answer ask(int message, const std::string &first, const std::string &second, double batch,
           const char *batch_text) {
  QuestionAnswer answer{};
  answer.number = batch;
  c_to_pstr_buf(batch_text, answer.text);
  LenString a[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2];
  Answer out{false, -1, ""};
  out.ran = open_question_ask(message, to_pstr(first, a), to_pstr(second, b), &answer) != 0;
  out.number = answer.number;
  out.text = from_pstr(answer.text);
  return out;
}

class HostileNamesTest : public OpenFilesTest {
 protected:
  void SetUp() override {
    OpenFilesTest::SetUp();
    saved_quit_ = quit_requested;
    saved_executors_ = pending_executors;
  }
  void TearDown() override {
    EXPECT_EQ(quit_requested, saved_quit_);  // no name ran a statement
    quit_requested = saved_quit_;
    pending_executors = saved_executors_;
    OpenFilesTest::TearDown();
  }
  int16_t saved_quit_ = 0;
  PendingExecutors saved_executors_{};
};

// Each name quotes cleanly unless it cannot: then the question is not
// asked at all.
bool quotable(const std::string &name) {
  LenString in[PSTR_MAX_LEN + 2], out[PSTR_MAX_LEN + 2];
  return script_quote_pstr(to_pstr(name, in), out) != 0;
}

TEST_F(HostileNamesTest, QuestionsGiveTheirBatchAnswers) {
  const struct {
    int message;
    bool number;
    double answer;
    const char *text;
  } sites[] = {
      {MSG_ASK_LINKED, true, 3, ""},             // a linked document
      {MSG_ASK_MISSING, false, 0, ""},           // a missing file
      {MSG_ASK_NAME_CLASH, true, 0, ""},         // a name clash
      {MSG_ASK_TEXT_IMPORT, false, 0, "1,1,0"},  // a text import
  };
  for (const auto &site : sites) {
    for (const std::string &name : hostile_names()) {
      pending_error = PendingError{};
      const Answer a = ask(site.message, name, "Book \"2\";", site.answer, site.text);
      if (!quotable(name)) {
        EXPECT_FALSE(a.ran) << site.message << " " << name.size();
        continue;
      }
      ASSERT_TRUE(a.ran) << site.message << " " << name;
      EXPECT_EQ(a.text, site.text) << site.message << " " << name;
      if (site.number) {
        EXPECT_EQ(a.number, site.answer) << site.message << " " << name;
      }
    }
  }
}

// The dialog's command text hands the open statement the path exactly,
// or is refused when too long.
TEST_F(HostileNamesTest, DialogCommandTextCarriesThePathWhole) {
  static std::string seen;
  pending_executors.open_command = [](const uint8_t *block, const uint8_t **) {
    const uint8_t *cursor = block + 1;
    LenString name[PSTR_MAX_LEN + 2];
    if (block[0] != 3 || !arg_as_string(&cursor, name)) return 0;
    seen = from_pstr(name);
    return 1;
  };
  for (const std::string &name : hostile_names()) {
    char text[PSTR_MAX_LEN + 4];
    LenString path[PSTR_MAX_LEN + 2];
    seen.clear();
    pending_error = PendingError{};
    if (!open_dialog_command_text(0, 0, to_pstr(name, path), text, sizeof text)) {
      EXPECT_EQ(pending_error.pending_code, ERR_FILE_NAME_TOO_LONG) << name.size();
      continue;
    }
    if (run_script_text(text)) {
      EXPECT_EQ(seen, name);
    } else {
      EXPECT_NE(name.find('\r'), std::string::npos) << name;
    }
  }
}

// The recorded statement of a text import replays the path and the
// list's texts exactly.
TEST_F(HostileNamesTest, RecordedImportCarriesPathAndListWhole) {
  static std::string seen_path;
  static std::vector<std::string> seen_list;
  pending_executors.open_command = [](const uint8_t *block, const uint8_t **) {
    const uint8_t *cursor = block + 1;
    LenString name[PSTR_MAX_LEN + 2];
    if (block[0] != 16 || !arg_as_string(&cursor, name) || arg_raw_byte(&cursor) != 3) return 0;
    LenString **texts = nullptr;
    int count = 0;
    if (!arg_collect_strings(&cursor, &texts, &count)) return 0;
    seen_path = from_pstr(name);
    for (int i = 0; i < count; i++) seen_list.push_back(from_pstr(texts[i]));
    free_pointer_array(reinterpret_cast<void ***>(&texts), count);
    return 1;
  };
  for (const std::string &name : hostile_names()) {
    if (name.size() > 120) continue;  // the list must fit beside it
    TextImportOptions *o = import_options_new(IMPORT_KIND_LIST_TEXTS);
    ASSERT_NE(o, nullptr);
    o->texts = static_cast<LenString **>(mem_alloc_zero(2 * sizeof(LenString *)));
    o->texts[0] = pstr_dup(pstr_temp(name));
    o->texts[1] = pstr_dup(pstr_temp("x"));
    o->list_count = 2;
    char text[PSTR_MAX_LEN * 4];
    LenString path[PSTR_MAX_LEN + 2];
    ASSERT_EQ(import_command_text(to_pstr(name, path), o, text, sizeof text), 1) << name;
    import_options_free(&o);
    seen_path.clear();
    seen_list.clear();
    if (!run_script_text(text)) {
      EXPECT_NE(name.find('\r'), std::string::npos) << name;
      continue;
    }
    EXPECT_EQ(seen_path, name);
    ASSERT_EQ(seen_list.size(), 2u) << name;
    EXPECT_EQ(seen_list[0], name);
  }
}

// Real files: a main document whose links name hostile files that are
// missing opens alone; the questions about them change nothing.
TEST_F(HostileNamesTest, MissingHostileLinksLeaveTheMainDocumentAlone) {
  std::vector<std::pair<std::string, std::string>> links;
  for (const std::string &name : hostile_names()) {
    const std::string path = dir_ + "/" + name;
    if (path.size() <= 255) links.emplace_back(name, path);
  }
  const std::string main = write_native("main.vpd", links);
  LenString buf[PSTR_MAX_LEN + 2];
  OpenRequest request{.path = to_pstr(main, buf)};
  ASSERT_EQ(open_document(&request), 1);
  EXPECT_EQ(documents_open(), 1);
}

}  // namespace
