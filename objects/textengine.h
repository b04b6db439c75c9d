// The text editing engine: what the foundation uses of it so far.
#ifndef VORLA_OBJECTS_TEXTENGINE_H
#define VORLA_OBJECTS_TEXTENGINE_H

#include <cstdint>

// The truncation mark: non-zero when a text was cut at the line limit
// (the layout sets it to the length kept, the line-end conversion of
// loaded text to the line count reached); 0 when nothing was cut.
// Whoever may cut clears it first.
extern int32_t text_truncation_mark;

#endif
