// Stand-ins until the BIFF formula encoder lands (its owner deletes this file).
#include "formats/excel/biff_encode.h"

ExcelTokens excel_tokens;
ExcelExternLists excel_externs;

int excel_formula_tokens(int) { return 0; }
int excel_encode_formula() { return 0; }
int excel_collect_externs() { return 0; }
int excel_function_lookup(const char *) { return -1; }
void excel_encode_free() {}
