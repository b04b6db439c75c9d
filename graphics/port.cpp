#include "graphics/port.h"

DrawPort *current_port = nullptr;
