#include "testsupport/xt_timeouts.h"

#include <algorithm>
#include <vector>

extern "C" {
XtIntervalId __real_XtAppAddTimeOut(XtAppContext, unsigned long, XtTimerCallbackProc, XtPointer);
void __real_XtRemoveTimeOut(XtIntervalId);
XtIntervalId __wrap_XtAppAddTimeOut(XtAppContext, unsigned long, XtTimerCallbackProc, XtPointer);
void __wrap_XtRemoveTimeOut(XtIntervalId);
}

namespace {

// The program sees an id of its own for each timeout, never reused: the
// toolkit hands the record of a timeout that fired to the next one, so
// its id would name both.
struct Armed {
  XtAppContext context;
  XtIntervalId id;       // the program's
  XtIntervalId real_id;  // the toolkit's
  XtTimerCallbackProc proc;
  XtPointer closure;
};

XtIntervalId last_id;

std::vector<Armed> &armed() {
  static std::vector<Armed> list;
  return list;
}

// Takes the timeout of the program's or the toolkit's id off the list;
// false when it is not on it.
bool forget(XtIntervalId id, XtIntervalId Armed::*which, Armed *found) {
  auto &list = armed();
  auto it = std::find_if(list.begin(), list.end(), [&](const Armed &a) { return a.*which == id; });
  if (it == list.end()) return false;
  *found = *it;
  list.erase(it);
  return true;
}

void fire(XtPointer, XtIntervalId *real_id) {
  Armed fired{};
  if (forget(*real_id, &Armed::real_id, &fired)) fired.proc(fired.closure, &fired.id);
}

}  // namespace

XtIntervalId __wrap_XtAppAddTimeOut(XtAppContext context, unsigned long interval,
                                    XtTimerCallbackProc proc, XtPointer closure) {
  const XtIntervalId real_id = __real_XtAppAddTimeOut(context, interval, fire, nullptr);
  // The toolkit reuses only records no longer armed: an entry of the same
  // record is one whose context went away with it.
  Armed stale{};
  forget(real_id, &Armed::real_id, &stale);
  armed().push_back({context, ++last_id, real_id, proc, closure});
  return last_id;
}

// An id that already fired or was removed is left alone: the toolkit may
// have handed its record to a newer timeout since.
void __wrap_XtRemoveTimeOut(XtIntervalId id) {
  Armed removed{};
  if (forget(id, &Armed::id, &removed)) __real_XtRemoveTimeOut(removed.real_id);
}

int xt_timeouts_remove_all(XtAppContext context) {
  int count = 0;
  auto &list = armed();
  for (auto it = list.begin(); it != list.end();) {
    if (it->context != context) {
      ++it;
      continue;
    }
    __real_XtRemoveTimeOut(it->real_id);
    it = list.erase(it);
    count++;
  }
  return count;
}
