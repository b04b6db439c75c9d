// The 1-2-3 and SYLK conversion questions asked in a box
// (formats/lotus/lotus_prompt.h).
#ifndef VORLA_SHELL_LOTUS_PROMPT_BOX_H
#define VORLA_SHELL_LOTUS_PROMPT_BOX_H

// Runs the dialog script: the box's first button asks again, its middle
// one stops asking, cancel cancels. 0 when the script failed.
int lotus_prompt_script(const char *script, double *answer);

#endif
