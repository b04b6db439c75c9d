/*
 * Looks up the owning shell afresh for each box and writes it to the box's transient-for resource,
 * keeping no state of its own.
 */
#include "shell/box_owner.h"

#include <Xm/Xm.h>

#include "foundation/precondition.h"
#include "shell/window_geometry.h"
#include "shell/window_registry.h"

Widget box_owner_shell() {
  WindowRecord *window = win_first_modal();
  if (window == nullptr) window = win_first_realized();
  if (window == nullptr) return nullptr;
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  // An unrealized modal shell gives null; the front window is not tried instead.
  return shell != nullptr && XtIsRealized(shell) ? shell : nullptr;
}

void box_follow_owner(Widget box_shell) {
  PRECONDITION(box_shell != nullptr);
  XtVaSetValues(box_shell, XmNtransientFor, box_owner_shell(), nullptr);
}

void box_release_owner(Widget box_shell) {
  PRECONDITION(box_shell != nullptr);
  Widget none = nullptr;
  XtVaSetValues(box_shell, XmNtransientFor, none, nullptr);
}
