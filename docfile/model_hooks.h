// The foundation's hooks (foundation/hooks.h) that the model serves
// itself: compound documents, the interpreter's string heap and text
// arguments, style letters, named sets, the running script and its error
// handler. The shell installs them with its own
// (shell/foundation_hooks.h); a program without windows installs them
// alone.
#ifndef VORLA_DOCFILE_MODEL_HOOKS_H
#define VORLA_DOCFILE_MODEL_HOOKS_H

// Points the model's entries of foundation_hooks at the model, leaving
// every other entry as it is, installs the formula layer's and the
// scripts' entries as the model's (sheet/formula_hooks.h), among them the
// script layer's command runner as the bytecode machine's statement
// runner, and installs the script layer's functions into the formula
// layer's function table.
void model_hooks_install();

#endif
