// The script-file statement on the scripts of a worksheet window's
// selected items: a script attached to drawing objects, controls and the
// document, and those scripts edited in editor windows (new ones made for
// empty slots, shown ones brought to the front).
#include "sheetwin/script_slots.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/draw_object.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Runs script-file statements against a worksheet window and then looks at the slots where scripts
// are kept: the drawing object's, the control's inside a host object, or the document's. Objects
// are linked straight into the first sheet, a selection picks the targets, and the statement that
// follows acts on them. Editor windows are found through the window registry, both to count them
// and to close those a test left open before the base teardown runs.
class ScriptSlotsTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_window();
  }
  void TearDown() override {
    // editors() returns a list made beforehand, so destroying windows here does not disturb a walk
    // through the registry.
    for (WindowRecord *w : editors()) scriptwin_destroy(w);
    SheetCommandTest::TearDown();
  }

  // Appends a zeroed object to the first sheet's list, so its script slot starts out null and its
  // flags clear. The name is stored with its length in front: "Logo" becomes the byte 4 and then
  // the four letters.
  DrawObject *add_object(uint16_t type, int32_t id, const char *name = "") {
    auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    object->type = type;
    object->id = id;
    object->head_bytes[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(object->head_bytes + 1, name, object->head_bytes[0]);
    // Walking the links rather than the objects lets an empty list and a filled one be handled
    // alike.
    DrawObject **tail = &doc_->sheets[0].objects;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = object;
    return object;
  }
  // A push button "OK" on the sheet, its host numbered `id`.
  DrawObject *add_button(int32_t id) {
    // The host only carries the control in its data; a script attached to the button is looked for
    // in the control.
    DrawObject *host = add_object(OBJECT_CONTROL_HOST, id);
    host->data = create_push_button(pstr_temp("OK"));
    EXPECT_NE(host->data, nullptr);
    return host;
  }
  static ControlRecord *control_of(DrawObject *host) {
    return static_cast<ControlRecord *>(host->data);
  }

  int run(const std::string &statement) {
    // Cleared first, so that an error code seen afterwards comes from this statement.
    pending_error = PendingError{};
    return run_script_text_ex(statement.c_str(), 1);
  }
  static std::vector<WindowRecord *> editors() {
    std::vector<WindowRecord *> found;
    for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w))
      if (w->kind == WINDOW_KIND_SCRIPT_EDITOR) found.push_back(w);
    return found;
  }
  // Gives "(none)" for a missing script or source, which keeps it apart from an empty source text.
  static std::string source_of(const ScriptObject *script) {
    return script != nullptr && script->source != nullptr ? script->source : "(none)";
  }
};

TEST_F(ScriptSlotsTest, AttachedScriptsGoToEachSelectedItem) {
  DrawObject *logo = add_object(OBJECT_PICTURE, 1, "Logo");
  DrawObject *button = add_button(2);
  DrawObject *line = add_object(OBJECT_LINE, 3);
  ASSERT_EQ(run("SELECT OBJECTS 1, 2"), 1);
  run("SCRIPT ATTACH \"SCRIPT TRACE 3\"");
  EXPECT_EQ(pending_error.pending_code, 0);
  struct Case {
    ScriptObject *script;
    DrawObject *owner;
  };
  // Built after the statement has run, because the entries copy the script pointers; taken earlier
  // they would all be null.
  const Case cases[] = {{logo->script, logo}, {control_of(button)->script, button}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.owner->id);
    ASSERT_NE(c.script, nullptr);
    EXPECT_EQ(source_of(c.script), "SCRIPT TRACE 3");
    EXPECT_EQ(c.script->owner_document, doc_);
    // For the button too the owner is the drawing object, although the script hangs on the
    // control.
    EXPECT_EQ(c.script->owner_object, c.owner);
    EXPECT_EQ(c.script->text_form, 0);
  }
  EXPECT_EQ(button->script, nullptr);  // a control's host keeps none of its own
  EXPECT_EQ(line->script, nullptr);    // not selected
  EXPECT_EQ(doc_->script, nullptr);

  // An empty text takes the scripts away again.
  run("SCRIPT ATTACH \"\"");
  EXPECT_EQ(logo->script, nullptr);
  EXPECT_EQ(control_of(button)->script, nullptr);
}

TEST_F(ScriptSlotsTest, ObjectsBeingBuiltAndCellsAreTreatedApart) {
  DrawObject *logo = add_object(OBJECT_PICTURE, 1, "Logo");
  ASSERT_EQ(run("SELECT OBJECTS 1"), 1);
  // Set after the selection is made, so the object is selected as usual and it is the attaching
  // that passes it over.
  logo->flags |= OBJECT_LOCKED;
  run("SCRIPT ATTACH \"SCRIPT TRACE 2\"");
  EXPECT_EQ(logo->script, nullptr);
  logo->flags &= static_cast<uint16_t>(~OBJECT_LOCKED);

  // A cell range stands for the sheet: the document's script.
  select({bounds("B2", "B2")});
  run("SCRIPT ATTACH \"SCRIPT TRACE 2\"");
  ASSERT_NE(doc_->script, nullptr);
  EXPECT_EQ(source_of(doc_->script), "SCRIPT TRACE 2");
  EXPECT_EQ(doc_->script->owner_document, doc_);
  EXPECT_EQ(doc_->script->owner_object, nullptr);
}

TEST_F(ScriptSlotsTest, EditingMakesAScriptForAnEmptySlotOnce) {
  DrawObject *logo = add_object(OBJECT_PICTURE, 7, "Logo");
  struct Case {
    const char *select;
    ScriptObject **slot;
    void *owner;
  };
  // The slots are held by address, so one entry can show the slot empty before the statement and
  // filled after it.
  const Case cases[] = {
      {"SELECT OBJECTS 7", &logo->script, logo},
      {"", &doc_->script, nullptr},  // the cells: the document's script
  };
  // Runs on through the cases: the first editor stays open, so the second case expects two
  // windows.
  size_t opened = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.select);
    if (c.select[0] != '\0') {
      ASSERT_EQ(run(c.select), 1);
    } else {
      select({bounds("A1", "A1")});
    }
    ASSERT_EQ(*c.slot, nullptr);
    EXPECT_EQ(run("SCRIPT EDIT"), 1) << pending_error.pending_code;
    ASSERT_NE(*c.slot, nullptr);
    EXPECT_EQ((*c.slot)->owner_document, doc_);
    EXPECT_EQ((*c.slot)->owner_object, c.owner);
    WindowRecord *shown = scriptwin_of_script(*c.slot);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(scriptwin_document(shown), doc_);
    EXPECT_EQ(editors().size(), ++opened);
    // Once shown, editing again brings that window up: no second one.
    EXPECT_EQ(run("SCRIPT EDIT"), 1);
    EXPECT_EQ(editors().size(), opened);
    // In the second case two editors are open, so this also tells whether the right one came up.
    EXPECT_EQ(find_window(WINDOW_KIND_SCRIPT_EDITOR), shown);
  }
  // The editor of an object's script is named after the object.
  const std::string title = from_pstr(script_name(logo->script));
  EXPECT_NE(title.find('7'), std::string::npos) << title;
}

TEST_F(ScriptSlotsTest, AnEditedScriptOutlivesItsWindow) {
  select({bounds("A1", "A1")});
  ASSERT_EQ(run("SCRIPT EDIT"), 1);
  ASSERT_NE(doc_->script, nullptr);
  for (WindowRecord *w : editors()) scriptwin_destroy(w);
  ASSERT_NE(doc_->script, nullptr);  // the slot holds a use of its own
  // The window's use ended with the window; the one left is the document's.
  EXPECT_EQ(doc_->script->use_count, 1);
}

TEST_F(ScriptSlotsTest, AScriptFileOpensInAnEditorOfItsOwn) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/vlslotsXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/open.vsc";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is opened as a script.
  std::ofstream(path, std::ios::binary) << "SCRIPT TRACE 2\r";
  EXPECT_EQ(run("SCRIPT OPEN \"" + path + "\""), 1) << pending_error.pending_code;
  const std::vector<WindowRecord *> shown = editors();
  ASSERT_EQ(shown.size(), 1u);
  const ScriptObject *script = scriptwin_script(shown[0]);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(from_pstr(script_name(script)), "open.vsc");
  EXPECT_EQ(scriptwin_document(shown[0]), nullptr);  // the file's, no document's
  // Destroyed before the folder is removed; the teardown then finds no editors left.
  for (WindowRecord *w : shown) scriptwin_destroy(w);
  std::filesystem::remove_all(pattern);
}

}  // namespace
