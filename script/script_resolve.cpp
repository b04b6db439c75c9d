/*
 * Turns a name used by one script into a code offset or variable index in another.
 * script_resolve_external works through two caches: the slot keeps the script, and the call site
 * keeps the offset script_find_symbol found plus the serial it was found under. A search that
 * fails leaves that serial as it was.
 */
#include "script/script_resolve.h"

#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "script/script_object.h"
#include "script/script_tables.h"

namespace {

// Compares n bytes under the upper-case table.
bool bytes_equal_nocase(const uint8_t *a, const uint8_t *b, int n) {
  for (int i = 0; i < n; i++) {
    if (UpperCaseTable[a[i]] != UpperCaseTable[b[i]]) return false;
  }
  return true;
}

}  // namespace

void script_find_symbol(const ScriptObject *script, uint8_t *reference, int32_t *out_offset) {
  *out_offset = -1;
  if (script == nullptr || script->code == nullptr) return;
  bool old = script->version < SCRIPT_VERSION_FIRST_NEW;
  int kind = reference[1];
  ScriptTableWalk walk;
  script_symbols_begin(script, &walk);
  const uint8_t *entry;
  while ((entry = script_symbols_next(&walk)) != nullptr) {
    int length = entry[0];
    if (entry[1] != kind) continue;
    bool procedure = kind != SCRIPT_SYMBOL_VARIABLE;
    // An old script's procedure entry lacks the attribute byte the
    // reference carries.
    int name_at = procedure ? (old ? 3 : 4) : 2;
    // For a procedure named Sum a new entry has length 6 (kind, count, attribute, three letters),
    // an old one 5, and the reference 6. Equal lengths here mean equal name lengths, so the
    // comparison below stays inside both names.
    if (reference[0] != length + (procedure && old ? 1 : 0)) continue;
    if (procedure && reference[2] != SCRIPT_PARAMS_UNKNOWN && reference[2] != entry[2]) continue;
    int name_length = length + 1 - name_at;
    const uint8_t *reference_name = reference + (procedure ? 4 : 2);
    if (!bytes_equal_nocase(entry + name_at, reference_name, name_length)) continue;
    const uint8_t *value = entry + 1 + length;
    if (procedure) {
      *out_offset = static_cast<int32_t>(le_get_u32(value));
      // The count is written into the reference itself, so later searches with it match only
      // procedures of that count.
      if (reference[2] == SCRIPT_PARAMS_UNKNOWN) {
        reference[2] = entry[2];
        reference[3] = old ? 0 : entry[3];
      }
    } else {
      *out_offset = old ? value[0] : le_get_u16(value);
    }
    return;
  }
}

void script_resolve_external(ExternSlot *slot, CallSiteCache *site, ScriptObject **out_script,
                             int32_t *out_offset) {
  // A script that is not found leaves the slot null, so the next call looks it up by name again.
  if (slot->script == nullptr) {
    LenString name[PSTR_MAX_LEN + 1];
    pstr_copy_n(name, slot->name, PSTR_MAX_LEN);
    script_find_linked(name, &slot->script);
  }
  ScriptObject *script = slot->script;
  if (script == nullptr) {
    site->offset = -1;
    *out_script = nullptr;
    *out_offset = -1;
    return;
  }
  if (site->serial == 0 || site->serial != script->serial) {
    script_find_symbol(script, site->reference, &site->offset);
    if (site->offset >= 0) site->serial = script->serial;
  }
  *out_script = script;
  *out_offset = site->offset;
}
