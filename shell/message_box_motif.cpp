// The Motif message box: one to three buttons chosen by the box type.
#include "shell/message_box_motif.h"

#include <Xm/MessageB.h>

#include <cstdio>

#include "shell/event_loop.h"
#include "shell/motif_box_impl.h"
#include "shell/option_words.h"
#include "shell/ui_init.h"

namespace {

enum { TYPE_FIRST = -1, TYPE_LAST = 8 };

struct BoxType {
  unsigned char dialog_type;
  int16_t labels[3];  // message-file texts; 0: the button is not shown
  int16_t values[3];
  int16_t default_result;
  int16_t focus_index;
};

// Indexed by type + 1.
const BoxType kBoxTypes[] = {
    {XmDIALOG_WARNING, {1, 0, 0}, {1, 0, 0}, 1, 0},      // -1
    {XmDIALOG_INFORMATION, {1, 0, 0}, {1, 0, 0}, 1, 0},  // 0
    {XmDIALOG_ERROR, {1, 0, 0}, {1, 0, 0}, 1, 0},        // 1
    {XmDIALOG_QUESTION, {1, 2, 0}, {1, 2, 0}, 1, 0},     // 2
    {XmDIALOG_QUESTION, {5, 3, 2}, {1, 3, 2}, 1, 0},     // 3
    {XmDIALOG_QUESTION, {6, 2, 0}, {1, 2, 0}, 1, 0},     // 4
    {XmDIALOG_QUESTION, {1, 2, 0}, {1, 2, 0}, 2, 1},     // 5
    {XmDIALOG_QUESTION, {7, 3, 2}, {1, 3, 2}, 1, 0},     // 6
    {XmDIALOG_WARNING, {1, 0, 0}, {1, 0, 0}, 1, 0},      // 7
    {XmDIALOG_INFORMATION, {8, 0, 0}, {1, 0, 0}, 1, 0},  // 8
};

// Questions closed without an answer are cancelled.
bool is_question(int type) { return type >= 2 && type <= 6; }

// A type outside the table shows no button and keeps the last answers.
void apply_type(int type) {
  if (type < TYPE_FIRST || type > TYPE_LAST) {
    for (int i = 0; i < 3; i++) motif_box_label_button(i, 0);
    return;
  }
  const BoxType &t = kBoxTypes[type - TYPE_FIRST];
  XtVaSetValues(motif_box.box, XmNdialogType, t.dialog_type, nullptr);
  motif_box.focus_index = t.focus_index;
  for (int i = 0; i < 3; i++) {
    motif_box_label_button(i, t.labels[i]);
    motif_box.result.values[i] = t.values[i];
  }
  motif_box.result.result = t.default_result;
}

// Without the interface (a batch run, no display) no box can be shown: the
// message goes to standard error so that it is not lost, and the policy
// gives the caller the answer of a box that could not be shown.
int message_to_stderr(const char *text, const char *title) {
  std::fprintf(stderr, "%s%s%s\n", title ? title : "", title ? ": " : "", text);
  return 0;
}

}  // namespace

int message_box(const char *text, const char *title, int type) {
  if (text == nullptr) return 0;
  const bool batch = (ui_option_flags & OPTION_FLAG_BATCH) != 0;
  if (menu_bar_widget == nullptr || batch) return message_to_stderr(text, title);
  XmString message = message_to_compound_string(text, menu_bar_widget);
  XmString heading = motif_box_title(title);
  Widget box = motif_box_prepare(MOTIF_BOX_MESSAGE, message, heading);
  XmStringFree(message);
  XmStringFree(heading);
  if (box == nullptr) return 0;
  apply_type(type);
  int answer = motif_box_run();
  if (!motif_box.answered && is_question(type)) answer = 2;
  return answer;
}

const BoxOps native_box_ops = {
    .message_box = message_box,
    .progress_box_show = progress_box_show,
    .progress_box_update = progress_box_update,
    .progress_box_hide = progress_box_hide,
};
