// Walking objects: flags through groups, the depth of nested groups, the
// script an object runs.
#include "objects/object_tree.h"

#include <gtest/gtest.h>

#include "objects/control.h"
#include "objects/object_list.h"
#include "sheet/draw_object.h"

namespace {

// Builds small object trees on the stack and checks the walks over them. A group reaches its first
// member through data, and members chain through next, so the walk must go both along and down.
// The script lookup follows data too, but to a control record.
TEST(ObjectTree, FlagsReachEveryMember) {
  DrawObject inner_member{}, inner{}, member{}, group{};
  inner.type = OBJECT_GROUP;
  inner.data = &inner_member;
  member.next = &inner;
  group.type = OBJECT_GROUP;
  group.data = &member;
  object_set_flags(&group, OBJECT_LOCKED | OBJECT_HIDDEN, 1);
  for (const DrawObject *o : {&group, &member, &inner, &inner_member})
    EXPECT_EQ(o->flags, OBJECT_LOCKED | OBJECT_HIDDEN);
  // A last argument of 0 clears just the bits named, so OBJECT_LOCKED survives.
  object_set_flags(&group, OBJECT_HIDDEN, 0);
  for (const DrawObject *o : {&group, &member, &inner, &inner_member})
    EXPECT_EQ(o->flags, OBJECT_LOCKED);
  // The group itself counts: group and inner give 2.
  EXPECT_EQ(object_group_depth(&group), 2);
  EXPECT_EQ(object_group_depth(&member), 0);
}

TEST(ObjectTree, TheScriptOfAHostIsItsControls) {
  // Made-up addresses, which are compared but must not be dereferenced.
  auto *own = reinterpret_cast<ScriptObject *>(0x10);
  auto *controls = reinterpret_cast<ScriptObject *>(0x20);
  ControlRecord control{};
  control.script = controls;
  DrawObject oval{}, host{}, empty_host{};
  oval.type = OBJECT_KIND_7;
  oval.script = own;
  host.type = OBJECT_CONTROL_HOST;
  // The host has a script of its own too, so the case shows that the control's wins.
  host.script = own;
  host.data = &control;
  empty_host.type = OBJECT_CONTROL_HOST;
  struct Case {
    const DrawObject *object;
    ScriptObject *script;
  } const cases[] = {{&oval, own}, {&host, controls}, {&empty_host, nullptr}};
  for (const Case &c : cases) EXPECT_EQ(draw_object_script(c.object), c.script);
}

}  // namespace
