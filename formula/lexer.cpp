#include "formula/lexer.h"

// Until the commands file supplies the lexer's table, the separator byte
// lives here.
unsigned char &lexer_list_separator() {
  static unsigned char separator = ',';
  return separator;
}
