// The script slots of the items selected in the current worksheet window,
// and of the controls of dialog windows, as the script-file statement
// reaches them (docfile/script_file_hooks.h).
#ifndef VORLA_SHEETWIN_SCRIPT_SLOTS_H
#define VORLA_SHEETWIN_SCRIPT_SLOTS_H

// Points script_file_hooks at the windows.
void script_slots_install();

#endif
