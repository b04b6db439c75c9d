// What the message box and the progress box share: when a box may show
// and how one is shown.
#ifndef VORLA_SHELL_MESSAGE_BOX_IMPL_H
#define VORLA_SHELL_MESSAGE_BOX_IMPL_H

#include "shell/cursor.h"
#include "shell/window_options.h"

// No box while a script draws into an output context, while a user
// interrupt is pending, or inside another box.
bool box_blocked();

// Shows a box with `show` (which returns its answer, 0 when no box could
// be made): the arrow cursor and the box-up bit while it is up, then the
// busy cursor asked for again, at once when it was the cursor before.
template <typename Show>
int box_show_modal(Show show) {
  const int saved_kind = current_cursor_kind;
  set_cursor_kind(CURSOR_ARROW);
  window_options |= WINDOW_OPTION_BOX_UP;
  const int answer = show();
  window_options &= static_cast<uint16_t>(~WINDOW_OPTION_BOX_UP);
  set_cursor_kind(saved_kind == CURSOR_BUSY ? CURSOR_BUSY_NOW : CURSOR_BUSY);
  return answer;
}

#endif
