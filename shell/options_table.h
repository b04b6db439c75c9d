// The Xt command-line options: each turns into a resource of the
// application class that read_x_resources then reads.
#ifndef VORLA_SHELL_OPTIONS_TABLE_H
#define VORLA_SHELL_OPTIONS_TABLE_H

#include <X11/Xresource.h>

extern XrmOptionDescRec xt_option_table[];
extern const int xt_option_count;

#endif
