// The service and callback vectors every add-in library receives.
#ifndef VORLA_EXTERN_ADDIN_VECTORS_H
#define VORLA_EXTERN_ADDIN_VECTORS_H

#include "extern/addin_abi.h"

const AddinServices *addin_services();
const AddinCallbacks *addin_callbacks();

// The script text that makes the universal event "vlcom<event>" run
// `text` (every double quote doubled) and posts it: a new block the caller
// frees, or null when memory runs out.
char *addin_event_script(int event, const char *text);

// Marks a text result that a library placed itself (service slot 7), so
// the caller leaves it alone; taken back (and cleared) after each call.
extern int addin_result_placed;
// Set while a function with the raw flag runs: texts pass unconverted.
extern int addin_call_raw;

#endif
