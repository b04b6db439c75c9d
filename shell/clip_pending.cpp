// Pending: offering the program's text to other programs (replaced by the
// X selections' real files).
#include "shell/clip.h"

void clip_export_text(int) {}
