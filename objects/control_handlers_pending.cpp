// Pending: the per-type handler tables.
#include "objects/control_handlers.h"

const ControlTypeHandlers control_type_handlers = {};
