// The toolkit timeouts the program and its tests arm, followed so that a
// case can end with none left behind: a timeout that outlives its case
// fires in the next one (a step that clicks or types there, an idle tick
// that shows a box). The test programs are linked with the toolkit's
// XtAppAddTimeOut and XtRemoveTimeOut wrapped by these.
#ifndef VORLA_TESTSUPPORT_XT_TIMEOUTS_H
#define VORLA_TESTSUPPORT_XT_TIMEOUTS_H

#include <X11/Intrinsic.h>

// Removes every timeout armed on `context` that has neither fired nor
// been removed; returns how many there were.
int xt_timeouts_remove_all(XtAppContext context);

#endif
