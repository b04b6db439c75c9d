/*
 * Holds the shared link-source pointer, null until something sets it.
 */
#include "sheet/link_source.h"

WindowRecord *link_source_window = nullptr;
