// The state of the page being printed, alone in its file: the header and
// footer texts read its page number without pulling in the page painter.
#include "print/page_painter.h"

PrintState print_state = {{0, -1, 0, -1}, -1, -1, PRINT_NOT_POSITIONED, 0, 0, 1, -1, -1, {}, {}};
