// The common look of every widget the program creates: colormap, colours
// and shadows from the colour set-up.
#ifndef VORLA_SHELL_LOOK_ARGS_H
#define VORLA_SHELL_LOOK_ARGS_H

#include <X11/Intrinsic.h>

// Room the look arguments take in an argument array.
constexpr int LOOK_ARG_COUNT = 7;

// Appends the look arguments to `args` from index `n`; returns the new
// count.
int add_look_args(Arg *args, int n);

#endif
