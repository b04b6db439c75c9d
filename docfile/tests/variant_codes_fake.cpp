// TEST-ONLY FAKE until the variant codes land (their branch implements
// rec_variant_write / rec_variant_read): the named-item key (47) as its
// code byte and an empty name, a data reference (32) as its range and kind, and the sheet entry
// (51) as two texts, two 32-bit and two 16-bit values. Every other variant code fails. Delete this
// file when the variant codes are merged.
#include "docfile/serializer_impl.h"
#include "foundation/memory.h"

int rec_variant_write(RecCall *call, uint8_t code, uint8_t *field) {
  if (code == REC_NAMED_ITEM) {
    rec_put_u8(call, static_cast<uint8_t>(*reinterpret_cast<int16_t *>(field)));
    rec_put_u8(call, 0);
    return 1;
  }
  if (code == REC_DATAREF) {
    const auto *ref = reinterpret_cast<ChartDataRef *>(field);
    rec_put_i16(call, ref->range.first_row);
    rec_put_i16(call, ref->range.last_row);
    rec_put_i16(call, ref->range.first_column);
    rec_put_i16(call, ref->range.last_column);
    rec_put_i16(call, ref->kind);
    return 1;
  }
  if (code != REC_ENTRY) return 0;
  const auto *e = reinterpret_cast<RecEntry *>(field);
  if (!rec_put_pstr(call, e->name) || !rec_put_pstr(call, e->text2) || !rec_commit(call)) return 0;
  rec_put_i32(call, e->flag ? -3 : e->value1);
  rec_put_i32(call, e->value2);
  rec_put_i16(call, e->word1);
  rec_put_i16(call, e->word2);
  return 1;
}

int rec_variant_read(RecCall *call, uint8_t code, uint8_t *field) {
  if (code == REC_NAMED_ITEM) {
    uint8_t key = 0;
    LenString *name = nullptr;
    const int ok = rec_get_u8(call, &key) && rec_get_pstr(call, &name);
    mem_free_and_null(&name);
    *reinterpret_cast<int16_t *>(field) = key;
    return ok;
  }
  if (code == REC_DATAREF) {
    auto *ref = reinterpret_cast<ChartDataRef *>(field);
    return rec_get_i16(call, &ref->range.first_row) && rec_get_i16(call, &ref->range.last_row) &&
           rec_get_i16(call, &ref->range.first_column) &&
           rec_get_i16(call, &ref->range.last_column) && rec_get_i16(call, &ref->kind);
  }
  if (code != REC_ENTRY) return 0;
  auto *e = reinterpret_cast<RecEntry *>(field);
  return rec_get_pstr(call, &e->name) && rec_get_pstr(call, &e->text2) &&
         rec_get_i32(call, &e->value1) && rec_get_i32(call, &e->value2) &&
         rec_get_i16(call, &e->word1) && rec_get_i16(call, &e->word2);
}
