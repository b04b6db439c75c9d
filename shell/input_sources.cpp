#include "shell/input_sources.h"

#include "shell/event_loop.h"
#include "shell/timers.h"

namespace {

XtInputMask input_mask(int condition) {
  switch (condition) {
    case 0:
      return XtInputReadMask;
    case 1:
      return XtInputWriteMask;
    case 2:
      return XtInputExceptMask;
    default:
      return XtInputNoneMask;
  }
}

}  // namespace

int input_add(EventSource *event, int condition) {
  XtInputMask mask = input_mask(condition);
  if (app_context == nullptr || mask == XtInputNoneMask) return 0;
  event->input_id = XtAppAddInput(app_context, event->parameter, reinterpret_cast<XtPointer>(mask),
                                  input_fire, event);
  return 1;
}

// The input's own id stays in input_id and the relaying timeout goes to
// timer_id, so removal finds both; a descriptor that stays ready while
// the relay waits does not pile up timeouts.
void input_fire(XtPointer client, int *, XtInputId *) {
  auto *event = static_cast<EventSource *>(client);
  if (event_drag_tracked()) {
    event->callback(event);
    return;
  }
  timer_arm_now(event);
}

void event_remove_input(unsigned long id) {
  if (id != 0) XtRemoveInput(id);
}
