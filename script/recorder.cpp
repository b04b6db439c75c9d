#include "script/recorder.h"

WindowRecord *recorder_target;

// Script editor windows do not exist yet, so no recording is ever started
// and nothing arrives here.
void recorder_append(const char *, int) {}
