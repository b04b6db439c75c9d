// The run-time check switches as the debugger statement and its function
// write and read them: one letter per class of finding.
#include "formula/vm_statements.h"
#include "script/debugger_impl.h"

namespace {

struct TrapLetter {
  char letter;
  uint32_t bit;
};

// In the order the letters are read back.
constexpr TrapLetter kLetters[] = {
    {'A', VM_CHECK_ARGUMENTS}, {'C', VM_CHECK_DISCARDED},   {'I', VM_CHECK_CONDITIONS},
    {'M', VM_CHECK_MEMORY},    {'S', VM_CHECK_VARIABLES},   {'Z', VM_CHECK_DIVISION},
    {'O', VM_CHECK_OTHERS},    {'V', VM_CHECK_OLD_SCRIPTS},
};

}  // namespace

uint32_t error_traps_apply(uint32_t switches, const LenString *letters) {
  for (int i = letters[0]; i >= 1; i--) {
    const char c = static_cast<char>(letters[i]);
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    for (const TrapLetter &t : kLetters) {
      // V is read back but only the statement's other forms set it.
      if (t.letter != upper || upper == 'V') continue;
      switches = upper == c ? switches | t.bit : switches & ~t.bit;
    }
  }
  return switches;
}

void error_traps_letters(uint32_t switches, LenString *out) {
  out[0] = 0;
  for (const TrapLetter &t : kLetters) {
    const char c = (switches & t.bit) ? t.letter : static_cast<char>(t.letter - 'A' + 'a');
    out[++out[0]] = static_cast<LenString>(c);
  }
}
