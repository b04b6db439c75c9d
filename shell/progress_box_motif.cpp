// The Motif progress box: a working dialog with a bar and one button.
#include <Xm/MessageB.h>
#include <Xm/ScrollBar.h>

#include "shell/event_loop.h"
#include "shell/message_box_motif.h"
#include "shell/motif_box_impl.h"
#include "shell/motif_look.h"

namespace {

enum { PROGRESS_BUTTON_MESSAGE = 8, MIN_STEP = 5 };

// Motif's smallest slider; a bar at 0 % shows this much.
constexpr int MIN_SLIDER = 1;

// motif_box also serves other kinds of box, so the kind is checked before the bar is touched.
bool progress_box_up() {
  return motif_box.box != nullptr && motif_box.kind == MOTIF_BOX_PROGRESS &&
         motif_box.bar != nullptr;
}

// The bar is an insensitive scroll bar without arrows. Its value stays 0 and its range is 0 to
// 100, so a slider size of 45 fills the left 45 percent.
void make_bar(Widget box) {
  Arg args[MOTIF_MAX_ARGS];
  Cardinal n = 0;
  XtSetArg(args[n], XmNsensitive, False), n++;
  XtSetArg(args[n], XmNorientation, XmHORIZONTAL), n++;
  XtSetArg(args[n], XmNmaximum, 100), n++;
  XtSetArg(args[n], XmNminimum, 0), n++;
  XtSetArg(args[n], XmNprocessingDirection, XmMAX_ON_RIGHT), n++;
  XtSetArg(args[n], XmNshowArrows, False), n++;
  XtSetArg(args[n], XmNsliderSize, MIN_SLIDER), n++;
  XtSetArg(args[n], XmNvalue, 0), n++;
  motif_box.bar = XmCreateScrollBar(box, const_cast<char *>("scale"), args, n);
}

void reset_bar() {
  if (motif_box.bar == nullptr) {
    make_bar(motif_box.box);
    return;
  }
  XtVaSetValues(motif_box.bar, XmNsliderSize, MIN_SLIDER, XmNvalue, 0, nullptr);
}

}  // namespace

// Returns -1 when the bar should stay as it is. With 40 shown, 44 percent gives -1 and 45 gives
// 45; with 0 shown, any percentage passes. The product is formed in 128 bits, so large byte counts
// cannot overflow it.
int progress_next_percent(int shown, int64_t done, int64_t total) {
  if (total <= 0) return -1;
  int percent = 0;
  if (done >= total)
    percent = 100;
  else if (done > 0)
    percent = static_cast<int>(static_cast<__int128>(done) * 100 / total);
  if (shown > 0 && percent < shown + MIN_STEP) return -1;
  return percent;
}

int progress_box_show(const char *text, const char *title) {
  if (text == nullptr || menu_bar_widget == nullptr) return 0;
  XmString message = message_to_compound_string(text, menu_bar_widget);
  XmString heading = motif_box_title(title);
  Widget box = motif_box_prepare(MOTIF_BOX_PROGRESS, message, heading);
  // Both strings are freed before the box is tested, so the failure return does not leak them.
  XmStringFree(message);
  XmStringFree(heading);
  if (box == nullptr) return 0;
  reset_bar();
  // With done at 0 this only sets the remembered percentage to 0; otherwise the last box's value
  // could hold back the first steps of this one.
  progress_box_update(0, 0);
  motif_box.focus_index = 0;
  motif_box_label_button(0, PROGRESS_BUTTON_MESSAGE);
  motif_box_label_button(1, 0);
  motif_box_label_button(2, 0);
  motif_box.result = BoxResult{{1, 0, 0}, 1};
  return motif_box_run();
}

void progress_box_update(int64_t done, int64_t total) {
  if (!progress_box_up()) return;
  if (done == 0) {
    motif_box.percent = 0;
    return;
  }
  const int percent = progress_next_percent(motif_box.percent, done, total);
  if (percent < 0) return;
  XtVaSetValues(motif_box.bar, XmNsliderSize, percent > MIN_SLIDER ? percent : MIN_SLIDER, nullptr);
  // XmCreateScrollBar leaves a new bar unmanaged, so it first appears with the first accepted
  // step.
  if (!XtIsManaged(motif_box.bar)) XtManageChild(motif_box.bar);
  motif_box.percent = percent;
}

// The box is only unmanaged, not destroyed, and its bar pointer is kept.
void progress_box_hide() {
  if (!progress_box_up()) return;
  XtUnmanageChild(motif_box.box);
  motif_box.done = 1;
}
