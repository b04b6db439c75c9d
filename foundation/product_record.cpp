#include "foundation/product_record.h"

// The fixed list separator: flagged texts are joined as list items.
ProductRecord product_record = {PRODUCT_MODE_FULL, 0, ',', {0, 0, 0}, 0, 0};
