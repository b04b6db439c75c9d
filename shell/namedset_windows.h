// The windows' side of tool sets and document types: installs the hooks
// through which they read and change windows.
#ifndef VORLA_SHELL_NAMEDSET_WINDOWS_H
#define VORLA_SHELL_NAMEDSET_WINDOWS_H

#include <cstdint>

void namedset_windows_install();

struct WindowRecord;

// Gives `window` the script-defined document type `type` (0 none); its
// menu bar and tool set follow.
void win_set_doc_type(WindowRecord *window, int16_t type);

#endif
