// The open script editors as the model keeps them: found by window, script
// and title until taken out, and their changed text turned into the
// modified and uncompiled marks, asked of the windows through the
// editor's table. The windows and text boxes here are stand-ins the model
// never looks into.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "foundation/tests/pstr_util.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "script/tests/script_file_fixture.h"

namespace {

// The tests hand its address to the model cast to a WindowRecord pointer. Keep it free of anything
// the model would have to read: title_is below compares the two titles, not the model.
struct FakeWindow {
  std::string title;
  std::string second_title;
};
struct FakeBox {
  bool changed;
};
// Holds the `which` of each title question in the order asked, so its length also tells how many
// windows were asked. It outlives a single test, so the ScriptEditors fixture clears it at the
// end.
std::vector<int> asked_which;

// Valid just for records that began as a FakeWindow; on a real window the cast would read foreign
// memory as strings.
FakeWindow *fake(const WindowRecord *window) {
  return reinterpret_cast<FakeWindow *>(const_cast<WindowRecord *>(window));
}

// Reading the mark also clears it, so a second question without new changes answers false. The
// tests use this the other way round: a mark that is still set proves that the model did not ask
// this box.
bool take_changed(ControlRecord *box) {
  auto *fake_box = reinterpret_cast<FakeBox *>(box);
  const bool changed = fake_box->changed;
  fake_box->changed = false;
  return changed;
}

// The second title counts just for SCRIPTWIN_EITHER_TITLE. Asked for "Budget.vps", a window opened
// as "Budget" says no for the first title and yes for either, since open() gives it "Budget.vps"
// as its second.
bool title_is(const ScriptWindow *editor, const LenString *name, int which) {
  const WindowRecord *window = editor->window;
  asked_which.push_back(which);
  const std::string wanted = from_pstr(name);
  return fake(window)->title == wanted ||
         (which == SCRIPTWIN_EITHER_TITLE && fake(window)->second_title == wanted);
}

struct Shown {
  WindowRecord *window;
  std::string title, path;
};
std::vector<Shown> shown_titles;

// Copies both strings, so a record stays good after the caller's buffers are reused.
void show_title(const ScriptWindow *editor, const LenString *title, const LenString *path) {
  shown_titles.push_back({editor->window, from_pstr(title), from_pstr(path)});
}

// The null entries would crash when called. A test that makes the model close, raise or edit an
// editor has to supply those functions first.
const ScriptEditorUi fake_ui = {.take_text_changed = take_changed,
                                .title_is = title_is,
                                .show_title = show_title,
                                .close = nullptr,
                                .bring_to_front = nullptr,
                                .line_count = nullptr,
                                .rect_twips = nullptr,
                                .text = nullptr,
                                .replace_text = nullptr,
                                .place_caret = nullptr};

class ScriptEditors : public ::testing::Test {
 protected:
  // The model's list points at editors inside this fixture, so they have to leave it before the
  // deques are destroyed; otherwise the next test would walk dead memory. Editors that a test
  // already detached are detached again without effect.
  void TearDown() override {
    for (ScriptWindow &editor : editors_) scriptwin_detach(&editor);
    asked_which.clear();
    shown_titles.clear();
  }
  // An editor of `script` and `document` whose window is titled `title`.
  WindowRecord *open(const std::string &title, ScriptObject *script = nullptr,
                     WorksheetDocument *document = nullptr) {
    // The reference stays good while later windows are added, because the container is a deque.
    FakeWindow &window = windows_.emplace_back(FakeWindow{title, title + ".vps"});
    ScriptWindow &editor = editors_.emplace_back();
    editor.script = script;
    editor.document = document;
    editor.text_box = reinterpret_cast<ControlRecord *>(&boxes_.emplace_back());
    auto *record = reinterpret_cast<WindowRecord *>(&window);
    // Attached last, when script, document and text box are filled in, so the model does not meet
    // a half-made editor.
    scriptwin_attach(&editor, record, &fake_ui);
    return record;
  }
  // Goes through the model's own lookup, so it needs an editor that is still attached and still
  // has its text box.
  FakeBox &box(WindowRecord *window) {
    return *reinterpret_cast<FakeBox *>(scriptwin_tail(window)->text_box);
  }
  // Deques rather than vectors: growing at the end does not move earlier elements, and the model
  // and the tests hold their addresses across several open() calls.
  std::deque<FakeWindow> windows_;
  std::deque<ScriptWindow> editors_;
  std::deque<FakeBox> boxes_;
  ScriptObject scripts_[3]{};
  // Stand-ins for documents, compared by address only.
  int documents_[2]{};
  WorksheetDocument *document(int i) {
    return reinterpret_cast<WorksheetDocument *>(&documents_[i]);
  }
};

TEST_F(ScriptEditors, AnEditorIsFoundByItsWindowAndScriptUntilItIsTakenOut) {
  WindowRecord *w[3];
  // Editors 0 and 2 share document 0 while editor 1 has document 1.
  for (int i = 0; i < 3; i++) w[i] = open("S" + std::to_string(i), &scripts_[i], document(i % 2));
  scriptwin_detach(&editors_[1]);
  scriptwin_detach(&editors_[1]);  // twice is harmless
  struct Case {
    int index;
    bool open;
  } cases[] = {{0, true}, {1, false}, {2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    // The detached window still exists here, so the null answer comes from the model's list and
    // not from a missing window.
    EXPECT_EQ(scriptwin_tail(w[c.index]), c.open ? &editors_[c.index] : nullptr);
    EXPECT_EQ(scriptwin_script(w[c.index]), c.open ? &scripts_[c.index] : nullptr);
    EXPECT_EQ(scriptwin_document(w[c.index]), c.open ? document(c.index % 2) : nullptr);
    EXPECT_EQ(scriptwin_of_script(&scripts_[c.index]), c.open ? w[c.index] : nullptr);
  }
  EXPECT_EQ(scriptwin_of_script(nullptr), nullptr) << "an editor without a script is not it";
  EXPECT_EQ(scriptwin_tail(nullptr), nullptr);
  // Taken out of the middle, the list still reaches the editor behind it,
  // and the editor can be entered again.
  scriptwin_attach(&editors_[1], w[1], &fake_ui);
  EXPECT_EQ(scriptwin_of_script(&scripts_[1]), w[1]);
  EXPECT_EQ(scriptwin_of_script(&scripts_[2]), w[2]);
}

TEST_F(ScriptEditors, TitlesAreAskedOfEachWindowInTheOrderTheEditorsOpened) {
  WindowRecord *first = open("Budget");
  WindowRecord *second = open("Budget.vps");
  EXPECT_EQ(scriptwin_find_by_title(pstr_temp("Budget.vps"), SCRIPTWIN_FIRST_TITLE), second);
  // Two questions show that the search asked "Budget", got no, and stopped at the second window.
  EXPECT_EQ(asked_which, (std::vector<int>{SCRIPTWIN_FIRST_TITLE, SCRIPTWIN_FIRST_TITLE}));
  EXPECT_EQ(scriptwin_find_by_title(pstr_temp("Budget.vps"), SCRIPTWIN_EITHER_TITLE), first)
      << "the first window's second title matches first";
  EXPECT_EQ(scriptwin_find_by_title(pstr_temp("Sales"), SCRIPTWIN_EITHER_TITLE), nullptr);
}

TEST_F(ScriptEditors, ChangedTextMarksTheEditorModifiedAndUncompiled) {
  struct Case {
    bool changed;
    uint16_t before;
    // With 0 the modified mark is dropped and the answer is 0, even when the text has just
    // changed, as in the second row. With 1 the mark stays and is the answer. The uncompiled mark
    // survives both.
    int keep;
    int answer;
    uint16_t after;
  } cases[] = {
      {true, 0, 1, 1, SCRIPTWIN_MODIFIED | SCRIPTWIN_UNCOMPILED},
      {true, SCRIPTWIN_MODIFIED, 0, 0, SCRIPTWIN_UNCOMPILED},
      {false, SCRIPTWIN_MODIFIED | SCRIPTWIN_UNCOMPILED, 0, 0, SCRIPTWIN_UNCOMPILED},
      {false, SCRIPTWIN_MODIFIED, 1, 1, SCRIPTWIN_MODIFIED},
      {false, 0, 1, 0, 0},
  };
  WindowRecord *window = open("Budget");
  ScriptWindow *editor = scriptwin_tail(window);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.changed << " " << c.before << " " << c.keep);
    // Both inputs are set again for each row, since the call before has taken the box's mark and
    // rewritten the editor's.
    box(window).changed = c.changed;
    editor->modified = c.before;
    EXPECT_EQ(scriptwin_modified(window, c.keep), c.answer);
    EXPECT_EQ(editor->modified, c.after);
    EXPECT_FALSE(box(window).changed) << "the text box's mark is taken";
  }
  // The modified mark is set on purpose: without a text box even a mark already stored is not
  // reported.
  editor->text_box = nullptr;
  editor->modified = SCRIPTWIN_MODIFIED;
  EXPECT_EQ(scriptwin_modified(window, 1), 0) << "no text box, nothing to tell";
  // An address that was not attached has to be recognised by comparing pointers; reading an int as
  // a window would go past its end.
  int not_an_editor = 0;
  EXPECT_EQ(scriptwin_modified(reinterpret_cast<WindowRecord *>(&not_an_editor), 1), 0);
}

TEST_F(ScriptEditors, ADocumentIsModifiedWhenAnEditorOfItsHoldsChangedText) {
  // Opened first, so it stands ahead of the editors of document 0 and the walk has to pass over
  // it.
  WindowRecord *other = open("Other", nullptr, document(1));
  WindowRecord *first = open("First", nullptr, document(0));
  WindowRecord *second = open("Second", nullptr, document(0));
  box(other).changed = true;
  EXPECT_FALSE(scriptwin_document_modified(document(0), 1)) << "another document's text";
  EXPECT_TRUE(box(other).changed) << "and its mark is left alone";
  box(first).changed = true;
  box(second).changed = true;
  EXPECT_TRUE(scriptwin_document_modified(document(0), 1));
  EXPECT_TRUE(box(second).changed) << "the walk stops at the first modified editor";
  EXPECT_EQ(scriptwin_tail(first)->modified, SCRIPTWIN_MODIFIED | SCRIPTWIN_UNCOMPILED);
  EXPECT_FALSE(scriptwin_document_modified(nullptr, 1));
}

// Binding an edited script to a file retitles its window after the file;
// a refused binding leaves the title alone.
class ScriptSaveWindow : public ScriptFileTest {
 protected:
  // The editor points at the script, so it leaves the model's list before the script is released,
  // and both go before the base fixture ends.
  void TearDown() override {
    scriptwin_detach(&editor_);
    script_release(&script_);
    shown_titles.clear();
    ScriptFileTest::TearDown();
  }
  ScriptWindow editor_{};
  ScriptObject *script_ = nullptr;
  FakeWindow window_{"Untitled", ""};
};

TEST_F(ScriptSaveWindow, TheEditorTakesTheNameOfTheFileItsScriptIsBoundTo) {
  LenString name[PSTR_MAX_LEN + 2];
  script_ = script_load(to_pstr("Untitled", name), SCRIPT_LOAD_TAKE_USE,
                        "DECLARE COUNT\rCOUNT = 5\r", nullptr, nullptr, 10, 1, nullptr);
  ASSERT_NE(script_, nullptr) << pending();
  ASSERT_EQ(script_save_window(pname("alone.vsc"), script_), 1) << pending();
  EXPECT_TRUE(shown_titles.empty()) << "no editor shows it yet";

  editor_.script = script_;
  auto *window = reinterpret_cast<WindowRecord *>(&window_);
  scriptwin_attach(&editor_, window, &fake_ui);
  // The directory "missing" was not created, so no file can be made there and the binding fails.
  EXPECT_EQ(script_save_window(to_pstr(path("missing") + "/x.vsc", name), script_), 0);
  EXPECT_TRUE(shown_titles.empty()) << "a refused binding keeps the title";
  ASSERT_EQ(script_save_window(pname("bound.vsc"), script_), 1) << pending();
  // Exactly one call: neither the binding made before the editor was attached nor the refused one
  // may add a title.
  ASSERT_EQ(shown_titles.size(), 1u);
  EXPECT_EQ(shown_titles[0].window, window);
  EXPECT_EQ(shown_titles[0].title, from_pstr(script_->file.base_name));
  // The comparison above would also hold if both names were wrong in the same way, so the new file
  // name is looked for as well.
  EXPECT_NE(shown_titles[0].title.find("bound"), std::string::npos);
  EXPECT_EQ(shown_titles[0].path, from_pstr(script_->file.full_path));
}

}  // namespace
