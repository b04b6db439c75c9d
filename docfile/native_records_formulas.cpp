// Defined names (record 7) and formula records (record 8): compiled code
// from a file, which runs only after the verifier has accepted it. Outside
// recovery mode code it refuses fails the read; in recovery mode it is
// replaced by the empty formula and the user is told.
#include <cstdint>
#include <cstring>

#include "data/messages.h"
#include "docfile/formula_upgrade.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "formula/bytecode.h"
#include "formula/formula_refs.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/names.h"

namespace {

// What replaces damaged code: an empty value and the end, with the flags
// the table compaction gives its replacements.
constexpr uint8_t replacement_code[] = {0x90, 0xff};
constexpr uint8_t REPLACEMENT_FLAGS = 1;
// Bytes of a formula record's body before its code: use count and flags.
constexpr uint32_t FORMULA_HEAD_BYTES = 5;

// Damaged code fails the read, or in recovery mode is replaced when the
// user goes on.
int damaged_code(int index) {
  if (!native_recovery_mode) return 0;
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(MSG_FORMULA_DAMAGED), index);
  return confirm_recovery_notice(text) ? 2 : 0;
}

// Whether the code read for entry `index` may be kept. 1: keep it; 2:
// recovery replaces it (the user chose to go on); 0: fail the read.
int check_code(const uint8_t *code, size_t length, int index) {
  const int fault = bytecode_verify(code, length, BYTECODE_FORMULA, nullptr, nullptr);
  if (fault == BYTECODE_OK) return 1;
  if (fault == BYTECODE_NO_MEMORY) return 0;
  return damaged_code(index);
}

// Old code converted in place of the block read (as check_code answers);
// code that does not convert is damaged as code the verifier refuses.
int upgrade_code(NativeReadState *state, uint8_t **code, uint32_t *length, uint8_t *flags,
                 int index) {
  UpgradedFormula upgraded{};
  const FormulaUpgradeResult result =
      formula_code_upgrade(*code, *length, *flags, state->target, &upgraded);
  if (result == UPGRADE_NO_MEMORY) return 0;
  if (result == UPGRADE_DAMAGED) return damaged_code(index);
  mem_free_and_null(code);
  *code = upgraded.code;
  *length = upgraded.length;
  *flags = upgraded.flags;
  if (upgraded.rt_link_needed) state->rt_link_needed = true;
  return check_code(*code, *length, index);
}

FormulaRecord *formula_record_new(const uint8_t *code, uint32_t length, int32_t uses,
                                  uint8_t flags) {
  auto *record = static_cast<FormulaRecord *>(mem_alloc_raw(sizeof(FormulaRecord) + length));
  if (record == nullptr) return nullptr;
  record->use_count = uses;
  record->translation = -1;
  record->length = static_cast<uint16_t>(length);
  record->flags = flags;
  record->hash = 0;  // the table's lookup computes it again
  std::memcpy(record + 1, code, length);
  return record;
}

}  // namespace

// Names

int read_name_entry(WorksheetDocument *d, int index, BodyIn *in, int version) {
  if (index >= d->name_count || d->names[index] != nullptr) return 0;
  int16_t usage = 0;
  uint8_t flags = 0;
  uint8_t definition = 0;
  uint8_t code[256];
  LenString name[PSTR_MAX_LEN + 2];
  // Versions 1 and 2 hold the use count where later versions hold the
  // setting word; both are made again after loading.
  if (!body_get_i16(in, &usage) || (version >= NATIVE_V3 && !body_get_u8(in, &flags)) ||
      !body_get_u8(in, &definition) || definition < 2 || !body_get(in, code, definition - 1u) ||
      !body_get_pstr(in, name)) {
    return 0;
  }
  if (version <= NATIVE_V2) old_text_convert(name, XLAT_KIND_FROM_OLD);
  const uint8_t *kept = code;
  size_t length = definition - 1u;
  switch (check_code(code, length, index)) {
    case 0:
      return 0;
    case 2:
      kept = replacement_code;
      length = sizeof replacement_code;
      break;
    default:
      break;
  }
  NameRecord *record = name_record_new(name, kept, static_cast<int>(length));
  if (record == nullptr) return 0;
  if (version >= NATIVE_V10) {
    record->usage = static_cast<uint16_t>(usage);
    record->usage_flags = flags;
  }
  d->names[index] = record;
  return 1;
}

int write_name_entry(BodyOut *out, WorksheetDocument *d, int index, int version) {
  const NameRecord *record = d->names[index];
  if (record == nullptr) return 1;
  const uint8_t definition = record->name_offset;
  LenString name[PSTR_MAX_LEN + 2];
  const LenString *text = name_record_text(record);
  std::memcpy(name, text, static_cast<size_t>(text[0]) + 1);
  const bool old = version <= NATIVE_V2;
  if (old) old_text_convert(name, XLAT_KIND_TO_OLD);
  const uint32_t length = definition + name[0] + (old ? 3u : 4u);
  if (!body_out_check(out)) return 0;
  put_record_header(out, NREC_NAME, length, index);
  body_put_i16(out, static_cast<int16_t>(old ? record->translation : record->usage));
  if (!old) body_put_u8(out, record->usage_flags);
  body_put_u8(out, definition);
  return body_put_bytes(out, record->code, definition - 1u) && body_put_pstr(out, name);
}

// Formula records

int read_formula_entry(NativeReadState *state, int index, BodyIn *in) {
  WorksheetDocument *d = state->target;
  if (index >= d->formula_slot_count || d->formulas[index] != nullptr) return 0;
  int32_t uses = 0;
  uint8_t flags = 0;
  if (in->left <= FORMULA_HEAD_BYTES || in->left - FORMULA_HEAD_BYTES > 0xffff ||
      !body_get_i32(in, &uses) || !body_get_u8(in, &flags) || uses < 0 ||
      d->formula_cell_count + int64_t{uses} > INT32_MAX) {
    return 0;
  }
  uint32_t length = in->left;
  FormulaRecord *record = nullptr;
  uint8_t *code = nullptr;
  if (!body_get_block(in, length, &code)) return 0;
  int kept = state->version <= NATIVE_V2 ? upgrade_code(state, &code, &length, &flags, index)
                                         : check_code(code, length, index);
  if (kept == 1) {
    record = formula_record_new(code, length, uses, flags);
  } else if (kept == 2) {
    record = formula_record_new(replacement_code, sizeof replacement_code, 0, REPLACEMENT_FLAGS);
  }
  mem_free_and_null(&code);
  if (record == nullptr) return 0;
  d->formulas[index] = record;
  d->formula_cell_count += record->use_count;
  return formula_collect_refs(d, static_cast<unsigned>(index));
}

int write_formula_entry(BodyOut *out, WorksheetDocument *d, int index) {
  const FormulaRecord *record = d->formulas[index];
  if (record == nullptr) return 1;
  if (!body_out_check(out)) return 0;
  put_record_header(out, NREC_FORMULA, record->length + FORMULA_HEAD_BYTES, index);
  body_put_i32(out, record->use_count);
  body_put_u8(out, record->flags);
  return body_put_bytes(out, formula_record_code(record), record->length);
}

int formula_table_trim(WorksheetDocument *d) {
  int count = d->formulas != nullptr ? d->formula_slot_count : 0;
  int used = count;
  while (used > 0 && d->formulas[used - 1] == nullptr) used--;
  if (used == count) return 1;
  const size_t old_size = static_cast<size_t>(count) * sizeof(void *);
  const size_t new_size = static_cast<size_t>(used) * sizeof(void *);
  if (!mem_resize(&d->formulas, old_size, new_size)) return 0;
  if (d->formula_deps != nullptr && !mem_resize(&d->formula_deps, old_size, new_size)) return 0;
  d->formula_slot_count = static_cast<uint16_t>(used);
  return 1;
}
