#include "shell/x_events.h"

int (*x_events_probe)() = nullptr;

int x_events_pending() { return x_events_probe ? x_events_probe() : 0; }
