/*
 * Runs the modal progress box through box_ops and keeps its answer in box_result. win_progress_box
 * waits for the answer; meanwhile the other two functions act only while WINDOW_OPTION_BOX_UP is
 * set.
 */
#include "shell/progress_box.h"

#include "shell/box_ops.h"
#include "shell/message_box.h"
#include "shell/message_box_impl.h"
#include "shell/user_interrupt.h"

int win_progress_box(const char *text, const char *title) {
  box_count++;
  if (box_blocked()) return box_result = BOX_ANSWER_FIRST;
  const int answer = box_show_modal(
      [&] { return box_ops.progress_box_show(text, title != nullptr ? title : title_string); });
  box_result = static_cast<int16_t>(answer);
  // progress_box_show returns 0 when it could not make a box.
  if (answer == 0 || poll_user_interrupt() != 0) box_result = BOX_ANSWER_FIRST;
  return box_result;
}

void progress_set_value(int64_t done, int64_t total) {
  if (window_options & WINDOW_OPTION_BOX_UP) box_ops.progress_box_update(done, total);
}

void progress_close() {
  if (!(window_options & WINDOW_OPTION_BOX_UP)) return;
  box_ops.progress_box_hide();
  window_options &= static_cast<uint16_t>(~WINDOW_OPTION_BOX_UP);
  box_result = BOX_ANSWER_CANCEL;
}
