/*
 * Runs a question's script and turns the box result it leaves into the caller's answer; a failed
 * run leaves the answer untouched.
 */
#include "shell/lotus_prompt_box.h"

#include "formats/lotus/lotus_prompt.h"
#include "script/run_script.h"
#include "shell/message_box.h"

int lotus_prompt_script(const char *script, double *answer) {
  if (!run_script_text_ex(script, 1)) return 0;
  switch (box_last_result()) {
    case BOX_ANSWER_FIRST:
      *answer = LOTUS_ANSWER_ASK_AGAIN;
      return 1;
    case 3:  // the middle button of the box
      *answer = LOTUS_ANSWER_STOP_ASKING;
      return 1;
    // Every other box result counts as cancel.
    default:
      *answer = LOTUS_ANSWER_CANCEL;
      return 1;
  }
}
