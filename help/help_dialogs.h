// The list dialogs of a help window's Contents, Index and Related
// buttons: built by a script of the message file, filled by the viewer,
// run by a second script that leaves the chosen item's number.
#ifndef VORLA_HELP_HELP_DIALOGS_H
#define VORLA_HELP_HELP_DIALOGS_H

#include <cstdint>

struct HelpWindow;

enum HelpListKind { HELP_LIST_CONTENTS, HELP_LIST_INDEX, HELP_LIST_RELATED };

// The 1-based number of the item chosen, 0 when none was (the dialog
// script failed, the front dialog was not a modal list dialog, or the
// user cancelled). `selected` is the item chosen first (-1 none). The
// window may be gone afterwards: the caller checks.
int32_t help_list_dialog(HelpWindow *help, HelpListKind kind, int32_t selected);

#endif
