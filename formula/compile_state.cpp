#include "formula/compile_state.h"

const char *compile_source = "";
const char *compile_cursor = "";
int16_t compile_keep_layout = 0;
int16_t compile_operand_expected = 1;
int16_t compile_reference_mode = 0;
int16_t compile_operand_text_mode = 0;
int16_t compile_script_mode = 0;
int16_t compile_foreign_mode = 0;
int16_t compile_import_mode = 0;
uint16_t compile_formula_flags = 0;
