// Opening documents with their linked documents: the passes, the link
// modes, missing and already open files, recovery mode, refreshing, and
// the pending list; a document opened and closed many times.
#include "docfile/open_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docfile/detect_file_type.h"
#include "docfile/native_reader.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "sheet/links.h"
#include "testsupport/fuzz_rounds.h"

namespace {

struct Link {
  std::string name;
  std::string path;
};

class OpenDocumentTest : public OpenFilesTest {
 protected:
  // A native file of a document with `links` and the link mode.
  std::string native(const std::string &name, const std::vector<Link> &links, int mode = 0) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const Link &l : links) pairs.emplace_back(l.name, l.path);
    return write_native(name, pairs, mode);
  }
  Link link_to(const std::string &name) { return Link{name, dir_ + "/" + name}; }

  int open(const std::string &path, int flags = 0) {
    LenString buf[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, buf), .flags = flags};
    return open_document(&request);
  }
  static WorksheetDocument *named(const std::string &name) {
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      if (from_pstr(d->stream.base_name) == name) return d;
    }
    return nullptr;
  }
  static int windows() {
    int n = 0;
    for (WindowRecord *w = first_window_of_kind(0); w != nullptr; w = next_window_of_kind(w)) n++;
    return n;
  }
};

TEST_F(OpenDocumentTest, OpensTheMainFileWithAWindow) {
  current_sheet = -1;  // no document was current before
  ASSERT_EQ(open(native("a.vpd", {})), 1);
  ASSERT_NE(named("a.vpd"), nullptr);
  EXPECT_EQ(current_document, named("a.vpd"));
  // Statements after the open address the opened document's own sheet.
  EXPECT_EQ(current_sheet, named("a.vpd")->current_sheet);
  EXPECT_GE(current_sheet, 0);
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(pending_open.count, 0);  // the list lives for one open
}

TEST_F(OpenDocumentTest, FollowsLinksAndShowsTheLinkedDocuments) {
  native("b.vpd", {link_to("c.vpd")});
  native("c.vpd", {});
  ASSERT_EQ(open(native("a.vpd", {link_to("b.vpd")}, LINKS_FOLLOW)), 1);
  EXPECT_NE(named("b.vpd"), nullptr);
  EXPECT_NE(named("c.vpd"), nullptr);  // a link of a linked document
  EXPECT_EQ(windows(), 3);
  EXPECT_EQ(named("a.vpd")->links[0].document, named("b.vpd"));
}

TEST_F(OpenDocumentTest, IgnoringLinksOpensOnlyTheMainFile) {
  native("b.vpd", {});
  ASSERT_EQ(open(native("a.vpd", {link_to("b.vpd")}, LINKS_IGNORE)), 1);
  EXPECT_EQ(named("b.vpd"), nullptr);
  EXPECT_EQ(documents_open(), 1);
}

// The batch answer to the link question is 3: nothing more is opened
// and nothing more asked. Open flag 1 opens them all without asking.
TEST_F(OpenDocumentTest, AskingLinksInABatchRunOpensNone) {
  native("b.vpd", {});
  native("c.vpd", {});
  const std::string a = native("a.vpd", {link_to("b.vpd"), link_to("c.vpd")}, LINKS_ASK);
  ASSERT_EQ(open(a), 1);
  EXPECT_EQ(documents_open(), 1);
  doc_free(named("a.vpd"), 1);
  while (WindowRecord *w = first_window_of_kind(0)) worksheet_window_forget(w);
  ASSERT_EQ(open(a, OPEN_ALL_LINKED), 1);
  EXPECT_EQ(documents_open(), 3);
}

TEST_F(OpenDocumentTest, RecoveryModeReadsOnlyTheMainFile) {
  native("b.vpd", {});
  native_recovery_mode = 1;
  const int result = open(native("a.vpd", {link_to("b.vpd")}, LINKS_FOLLOW));
  native_recovery_mode = 0;
  EXPECT_EQ(result, 1);
  EXPECT_EQ(documents_open(), 1);
}

TEST_F(OpenDocumentTest, AMissingLinkedFileIsAskedForAndLeftOut) {
  ASSERT_EQ(open(native("a.vpd", {link_to("gone.vpd")}, LINKS_FOLLOW)), 1);
  EXPECT_EQ(documents_open(), 1);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(OpenDocumentTest, AnOpenLinkedDocumentIsBoundNotReadAgain) {
  ASSERT_EQ(open(native("b.vpd", {})), 1);
  WorksheetDocument *b = named("b.vpd");
  ASSERT_EQ(open(native("a.vpd", {link_to("b.vpd")}, LINKS_FOLLOW)), 1);
  EXPECT_EQ(documents_open(), 2);
  EXPECT_EQ(named("a.vpd")->links[0].document, b);
}

TEST_F(OpenDocumentTest, RefreshReadsLinkedFilesWithoutKeepingThem) {
  native("b.vpd", {});
  ASSERT_EQ(open(native("a.vpd", {link_to("b.vpd")}, LINKS_IGNORE)), 1);
  WorksheetDocument *a = named("a.vpd");
  OpenRequest refresh{.flags = OPEN_REFRESH_LINKS};
  ASSERT_EQ(open_document(&refresh), 1);
  EXPECT_EQ(documents_open(), 1);
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(current_document, a);
  LenString buf[PSTR_MAX_LEN + 2];
  OpenRequest from_file{.path = to_pstr(dir_ + "/b.vpd", buf), .flags = OPEN_REFRESH_FROM_FILE};
  ASSERT_EQ(open_document(&from_file), 1);
  EXPECT_EQ(documents_open(), 1);
}

TEST_F(OpenDocumentTest, AFailedOpenRestoresTheCurrentDocument) {
  ASSERT_EQ(open(native("a.vpd", {})), 1);
  WorksheetDocument *a = current_document;
  current_row = 5;
  EXPECT_EQ(open(write_file("bad.vpd", std::string("VRLAVLSS0300\0\0\0\0\0XXXXXXX", 24))), 0);
  EXPECT_EQ(current_document, a);
  EXPECT_EQ(current_row, 5);
  EXPECT_EQ(documents_open(), 1);
}

// A user's answers, by question: the link question's number, the text
// for the missing-file question; how many link questions were asked.
struct UserAnswers {
  double linked = 3;
  bool linked_as_text = false;
  std::string missing;
  int linked_asked = 0;
};
UserAnswers user;

int answer_as_user(const char *text, QuestionAnswer *answer) {
  const std::string t(text);
  if (t.find("LinkedFile") != std::string::npos) {
    user.linked_asked++;
    answer->number = user.linked;
    if (user.linked_as_text) c_to_pstr_buf("2", answer->text);
  } else if (t.find("MissingFile") != std::string::npos) {
    c_to_pstr_buf(user.missing.c_str(), answer->text);
  }
  return 1;
}

class LinkQuestionsTest : public OpenDocumentTest {
 protected:
  void SetUp() override {
    OpenDocumentTest::SetUp();
    user = UserAnswers{};
    open_question_runner = answer_as_user;
  }
  void TearDown() override {
    open_question_runner = open_question_script;
    OpenDocumentTest::TearDown();
  }
  std::string linked_pair() {
    native("b.vpd", {});
    native("c.vpd", {});
    return native("a.vpd", {link_to("b.vpd"), link_to("c.vpd")}, LINKS_ASK);
  }
};

TEST_F(LinkQuestionsTest, AnswerTwoOpensEachLinkedDocument) {
  user.linked = 2;
  ASSERT_EQ(open(linked_pair()), 1);
  EXPECT_EQ(user.linked_asked, 2);
  EXPECT_EQ(documents_open(), 3);
  EXPECT_EQ(windows(), 3);
}

TEST_F(LinkQuestionsTest, AnswerThreeSkipsAllAndAsksOnce) {
  ASSERT_EQ(open(linked_pair()), 1);
  EXPECT_EQ(user.linked_asked, 1);
  EXPECT_EQ(documents_open(), 1);
}

// Answer 1 reads the file after the shown ones, refreshes the kept copies
// and leaves neither a window nor a document for it.
TEST_F(LinkQuestionsTest, AnswerOneRefreshesWithoutKeeping) {
  user.linked = 1;
  ASSERT_EQ(open(linked_pair()), 1);
  EXPECT_EQ(user.linked_asked, 2);
  EXPECT_EQ(documents_open(), 1);
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(current_document, named("a.vpd"));
}

TEST_F(LinkQuestionsTest, AnswerZeroSkipsAndOtherAnswersFail) {
  user.linked = 0;
  ASSERT_EQ(open(linked_pair()), 1);
  EXPECT_EQ(user.linked_asked, 2);
  EXPECT_EQ(documents_open(), 1);
  for (WorksheetDocument *a = named("a.vpd"); a != nullptr; a = nullptr) doc_free(a, 1);
  while (WindowRecord *w = first_window_of_kind(0)) worksheet_window_forget(w);
  for (double bad : {4.0, -1.0}) {
    user.linked = bad;
    EXPECT_EQ(open(dir_ + "/a.vpd"), 0) << bad;
  }
  user.linked = 2;
  user.linked_as_text = true;
  EXPECT_EQ(open(dir_ + "/a.vpd"), 0);
}

TEST_F(LinkQuestionsTest, AMissingFileIsLookedForWhereTheUserSays) {
  native("found.vpd", {});
  user.missing = dir_ + "/found.vpd";
  ASSERT_EQ(open(native("a.vpd", {link_to("lost.vpd")}, LINKS_FOLLOW)), 1);
  EXPECT_NE(named("found.vpd"), nullptr);
  EXPECT_EQ(documents_open(), 2);
  // The link now names the file found.
  EXPECT_EQ(from_pstr(named("a.vpd")->links[0].path), dir_ + "/found.vpd");
}

TEST_F(OpenDocumentTest, PendingListKeepsOneEntryPerFile) {
  PendingOpenList saved = pending_open;
  pending_open = PendingOpenList{};
  ASSERT_EQ(pending_open_add(pstr_temp("B.VPD"), pstr_temp("/x/b.vpd"), nullptr, nullptr, 1), 1);
  ASSERT_EQ(pending_open_add(pstr_temp("b.vpd"), pstr_temp("/x/b.vpd"), nullptr, nullptr, 1), 1);
  EXPECT_EQ(pending_open.count, 1);  // the file name ignoring case, the path exactly
  ASSERT_EQ(pending_open_add(pstr_temp("b.vpd"), pstr_temp("/y/b.vpd"), nullptr, nullptr, 1), 1);
  ASSERT_EQ(pending_open_add(pstr_temp("c.vpd"), nullptr, nullptr, nullptr, 2), 1);
  EXPECT_EQ(pending_open.count, 3);
  EXPECT_EQ(from_pstr(pending_open.entries[2].name), "c.vpd");
  for (int i = 0; i < pending_open.count; i++) {
    PendingOpenEntry &e = pending_open.entries[i];
    for (LenString **text : {&e.path, &e.name, &e.resolved_path, &e.resolved_name})
      mem_free_and_null(text);
  }
  mem_free_and_null(&pending_open.entries);
  pending_open = saved;
}

// A small document opened and closed again and again in one process, as
// a script's loop does: every open succeeds for as long as the loop runs
// (a short loop by default; VORLA_FUZZ_ROUNDS asks for more, 40,000 for
// the long run).
class OpenManyTimes : public OpenFilesTest {
 protected:
  // Closes what the open left, as closing its window does.
  void close_all() {
    while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET))
      worksheet_window_forget(w);
    while (doc_list != nullptr) doc_free(doc_list, 1);
    current_document = nullptr;
  }
};

TEST_F(OpenManyTimes, ASmallDocumentOpensAgainAndAgain) {
  ASSERT_EQ(doc_list, nullptr);
  const std::string path = dir_ + "/small.vpd";
  std::filesystem::copy_file(VORLA_TEST_DATA_DIR "/native/small-document.vpd", path);
  LenString name[PSTR_MAX_LEN + 2];
  const int rounds = fuzz_rounds(300);
  for (int i = 0; i < rounds; i++) {
    OpenRequest request{.path = to_pstr(path, name)};
    ASSERT_EQ(open_document(&request), 1)
        << "open " << i << ": error " << pending_error.pending_code;
    ASSERT_EQ(documents_open(), 1);
    close_all();
  }
}

}  // namespace
