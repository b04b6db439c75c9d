// The analysis operations' dialog: names each range an operation takes,
// filled from the selection, and runs the operation on the answers
// (installed as the analysis hook, script/analysis_hooks.h).
#ifndef VORLA_SHELL_ANALYSIS_DIALOG_H
#define VORLA_SHELL_ANALYSIS_DIALOG_H

void analysis_dialog_install();

#endif
