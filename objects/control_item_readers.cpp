#include "objects/control_item_readers.h"

// No window holds a current control until the window layer provides one.
int control_item_read(int, int, ValueRecord *) { return 67; }
