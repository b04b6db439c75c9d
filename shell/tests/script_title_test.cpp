// The names editor windows give scripts: after a document's object, the
// document, or a window and its control.
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/object_window_install.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/object_window_hooks.h"
#include "sheet/tests/model_fixture.h"

namespace {

// The test masks the script's flags with both bits, so a case fails if the wrong one is set as
// well as if the right one is missing; 0 expects neither.
constexpr uint32_t kNamedForObject = 0x40000, kNamedForDocument = 0x0200;

// Controls go by the names the drawing objects give them.
class ScriptEditorTitle : public BuiltCommandsTest {
 protected:
  void SetUp() override { objects_install_window_hooks(); }
  void TearDown() override { object_window_hooks = saved_; }

 private:
  // Copied while the fixture is constructed, before SetUp installs the hooks, so TearDown puts
  // back what was there earlier.
  ObjectWindowHooks saved_ = object_window_hooks;
};

TEST_F(ScriptEditorTitle, NamesFollowTheOwner) {
  enum Owner { NONE, SHAPE, CONTROL_TITLED, CONTROL_LABELLED };
  struct Case {
    bool in_document;
    Owner owner;
    const char *title;
    uint32_t flag;
  } cases[] = {
      {true, SHAPE, "Book: 7 Script", kNamedForObject},  // a drawing object's number
      {true, CONTROL_TITLED, "Book: OK Script", kNamedForObject},
      {true, CONTROL_LABELLED, "Book: Go Script", kNamedForObject},
      {true, NONE, "Book Script", kNamedForDocument},
      {false, CONTROL_TITLED, "Dialog: OK Script", kNamedForObject},
      {false, NONE, "Dialog Script", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    LenString buf[PSTR_MAX_LEN + 2];
    ScriptObject script{};
    WorksheetDocument document{};
    document.stream.base_name = pstr_dup(to_pstr("Book", buf));
    ControlRecord control{};
    // Set in every case: the titled control has both texts and must give "OK", so the title wins
    // and "Go" shows only when there is no title.
    control.label = pstr_dup(to_pstr("Go", buf));
    if (c.owner == CONTROL_TITLED) control.title = pstr_dup(to_pstr("OK", buf));
    DrawObject object{};
    object.id = 7;
    object.type = c.owner == SHAPE ? OBJECT_LINE : OBJECT_CONTROL_HOST;
    object.data = &control;
    // Passed in every case, yet names the script only when it has no owner document.
    LenString *window_name = pstr_dup(to_pstr("Dialog", buf));
    if (c.in_document) {
      script.owner_document = &document;
      if (c.owner == NONE) document.script = &script;
      if (c.owner != NONE) script.owner_object = &object;
    } else if (c.owner != NONE) {
      // Without a document the owner is the control itself, not a DrawObject whose data leads to
      // it.
      script.owner_object = &control;
    }
    scriptwin_update_title(&script, window_name);
    const LenString *name = script_name(&script);
    // Byte 0 holds the length and the text starts at byte 1: "Book: 7 Script" has 14 there.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(name) + 1, name[0]), c.title);
    EXPECT_EQ(script.flags & (kNamedForObject | kNamedForDocument), c.flag);
    // The records are locals, but their strings are heap copies made anew for each case.
    for (LenString **p : {&script.file.base_name, &document.stream.base_name, &control.label,
                          &control.title, &window_name})
      mem_free_and_null(p);
  }
}

}  // namespace
