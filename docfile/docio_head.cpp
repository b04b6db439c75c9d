// The native file's signatures and the order rule of its record types.
#include "docfile/docio.h"

const char *native_signature(int version) {
  switch (version) {
    case NATIVE_V2:
      return "VRLAVLSS0110";
    case NATIVE_V3:
      return "VRLAVLSS0200";
    case NATIVE_V10:
      return "VRLAVLSS0300";
    default:  // version 1 is only read
      return nullptr;
  }
}

// A type may not come before the previous one, except after the sheet
// table and the sheet selector (31, 33, 34), which anything may follow,
// and for the objects (14) that go on after a group end (15).
bool native_type_in_order(uint16_t previous, uint16_t type) {
  if (type >= previous) return true;
  if (previous == NREC_SHEETS_OLD || previous == NREC_SHEET_SELECT || previous == NREC_SHEETS) {
    return true;
  }
  return type == NREC_OBJECT && previous == NREC_GROUP_END;
}
