// Least form until the printer set-up arrives: there are no descriptions
// to load, which is not an error.
#include "print/printer_descriptions.h"

bool printer_descriptions_load() { return true; }
