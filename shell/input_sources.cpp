// Until the Xt event loop exists no input source is ever added, so there is
// nothing to remove.
#include "shell/input_sources.h"

void event_remove_input(unsigned long /*id*/) {}
