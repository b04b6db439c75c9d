// Stand-in until the BIFF2-4 reader lands (its owner deletes this file).
#include "formats/excel/biff_import.h"

int16_t read_biff_plain(int) { return 0; }
