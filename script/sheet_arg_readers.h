// The statement argument decoders (script/args.h) as the table the model's
// commands read their arguments with.
#ifndef VORLA_SCRIPT_SHEET_ARG_READERS_H
#define VORLA_SCRIPT_SHEET_ARG_READERS_H

#include "sheet/arg_readers.h"

extern const SheetArgReaders script_sheet_arg_readers;

#endif
