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

struct Armed {
  XtAppContext context;
  XtIntervalId id;
  XtTimerCallbackProc proc;
  XtPointer closure;
};

std::vector<Armed> &armed() {
  static std::vector<Armed> list;
  return list;
}

// Takes the timeout off the list; false when it is not on it.
bool forget(XtIntervalId id, Armed *found) {
  auto &list = armed();
  auto it = std::find_if(list.begin(), list.end(), [id](const Armed &a) { return a.id == id; });
  if (it == list.end()) return false;
  *found = *it;
  list.erase(it);
  return true;
}

void fire(XtPointer, XtIntervalId *id) {
  Armed fired{};
  if (forget(*id, &fired)) fired.proc(fired.closure, id);
}

}  // namespace

XtIntervalId __wrap_XtAppAddTimeOut(XtAppContext context, unsigned long interval,
                                    XtTimerCallbackProc proc, XtPointer closure) {
  const XtIntervalId id = __real_XtAppAddTimeOut(context, interval, fire, nullptr);
  // The toolkit reuses only records no longer armed: an entry of the same
  // id is one whose context went away with it.
  Armed stale{};
  forget(id, &stale);
  armed().push_back({context, id, proc, closure});
  return id;
}

// An id that already fired or was removed is left alone: the toolkit may
// have handed its record to a newer timeout since.
void __wrap_XtRemoveTimeOut(XtIntervalId id) {
  Armed removed{};
  if (forget(id, &removed)) __real_XtRemoveTimeOut(id);
}

int xt_timeouts_remove_all(XtAppContext context) {
  int count = 0;
  auto &list = armed();
  for (auto it = list.begin(); it != list.end();) {
    if (it->context != context) {
      ++it;
      continue;
    }
    __real_XtRemoveTimeOut(it->id);
    it = list.erase(it);
    count++;
  }
  return count;
}
