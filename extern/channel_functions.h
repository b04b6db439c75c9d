// The formula functions of channels, files, bundles and externals, which
// the shell installs in the function table at start-up.
#ifndef VORLA_EXTERN_CHANNEL_FUNCTIONS_H
#define VORLA_EXTERN_CHANNEL_FUNCTIONS_H

#include "formula/function_table.h"

extern const FunctionList channel_function_list;

#endif
