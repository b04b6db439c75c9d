// GET DESCRIPTOR: the COUNT of a named descriptor, or items of one entry,
// converted into the caller's variables.
#include <cstring>

#include "sqlclient/esql/esql_convert.h"
#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_descriptor_impl.h"
#include "sqlclient/esql/esql_descriptor_item.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_convert.h"

namespace {

// Answers a request list from a named descriptor. The area is looked up by name, then either its
// count or one entry is read, and each requested item goes through esql_convert into the
// destination its request describes. Serving stops at the first error, so destinations filled
// before it keep their new values. The descriptor itself is not changed.
enum {
  ERR_NOT_REGISTERED = -469,
  ERR_BAD_INDEX = -472,
  ERR_BAD_ITEM = -474,
  ERR_NO_INDICATOR = -475,
  ERR_NAME_TOO_SMALL = -477,
};

int put_int(int32_t value, const DescriptorRequest *r) {
  return esql_convert(&value, HOST_LONG, 4, r->data, r->type, r->length);
}

int put_short(int16_t value, const DescriptorRequest *r) {
  return esql_convert(&value, HOST_SHORT, 2, r->data, r->type, r->length);
}

// TYPE and the indicator-variable type, mapped to the standard codes when
// asked.
int put_type(int type, int standard, const DescriptorRequest *r) {
  // The flag bits are masked off first, so a NOT NULL column reports its plain type; NULLABLE
  // reports that flag separately.
  const int code =
      standard ? esql_standard_type_code(type & SQL_TYPE_FLAGS_MASK) : type & SQL_TYPE_FLAGS_MASK;
  // A type without a standard code, such as MONEY, yields -473, which serves directly as the
  // error.
  if (code < 0) return esql_descriptor_fail(code);
  return put_int(code, r);
}

int put_name(const SqlVariable *v, const DescriptorRequest *r) {
  // An unnamed entry delivers an empty name, not an error.
  const char *name = v->name != nullptr ? v->name : "";
  const int length = static_cast<int>(std::strlen(name));
  const int status = esql_convert(name, HOST_FIXCHAR, length, r->data, r->type, r->length);
  // The cut name is still delivered; the short destination is the error.
  if (r->length < length) return esql_descriptor_fail(ERR_NAME_TOO_SMALL);
  return status;
}

int serve(const SqlVariable *v, int standard, const DescriptorRequest *r) {
  switch (r->item) {
    case DESC_TYPE:
      return put_type(v->type, standard, r);
    case DESC_LENGTH:
      return put_short(v->length, r);
    case DESC_PRECISION:
      return put_int(esql_decimal_part(v->type, v->length, 1), r);
    case DESC_NULLABLE:
      // Nullable is the default: 1 unless the NOT NULL flag is set in the type word.
      return put_int((v->type & SQLVAL_NOT_NULL_FLAG) == 0 ? 1 : 0, r);
    case DESC_INDICATOR:
      return put_short(v->indicator != nullptr ? *v->indicator : 0, r);
    case DESC_DATA:
      return esql_convert(v->data, v->type & SQL_TYPE_FLAGS_MASK, v->length, r->data, r->type,
                          r->length);
    case DESC_NAME:
      return put_name(v, r);
    case DESC_SCALE:
      return put_int(esql_decimal_part(v->type, v->length, 0), r);
    case DESC_IND_LENGTH:
      return put_short(v->ind_length, r);
    case DESC_IND_TYPE:
      return put_type(v->ind_type, standard, r);
    case DESC_IND_DATA:
      return esql_convert(v->ind_data, v->ind_type, v->ind_length, r->data, r->type, r->length);
    default:
      return esql_descriptor_fail(ERR_BAD_ITEM);
  }
}

// The entry's items in order, until the end mark or an error.
int serve_entry(const SqlVariable *v, const DescriptorRequest *requests, int standard) {
  bool data = false;
  bool indicator = false;
  for (const DescriptorRequest *r = requests; r->item != DESC_END; ++r) {
    data = data || r->item == DESC_DATA;
    indicator = indicator || r->item == DESC_INDICATOR;
    if (serve(v, standard, r) != 0 || esql_sqlcode < 0) return esql_sqlcode;
  }
  // Checked after the whole list, since INDICATOR may come after DATA. With an indicator of -1,
  // asking for DATA alone ends in -475, while asking for DATA and INDICATOR succeeds and delivers
  // the -1.
  if (data && !indicator && v->indicator != nullptr && *v->indicator == -1)
    return esql_descriptor_fail(ERR_NO_INDICATOR);
  return 0;
}

}  // namespace

int esql_get_descriptor(const char *name, int index, const DescriptorRequest *requests,
                        int standard_codes) {
  EsqlState *state = esql_descriptor_begin();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  const SqlDescriptorArea *area = esql_find_descriptor(name);
  if (area == nullptr) return esql_descriptor_fail(ERR_NOT_REGISTERED);
  if (index == ESQL_DESCRIPTOR_COUNT) {
    // For COUNT the first entry is both end mark and destination: its item is DESC_END, but its
    // data, type and length say where the count goes.
    if (requests == nullptr || requests[0].item != DESC_END)
      return esql_descriptor_fail(ERR_BAD_INDEX);
    if (put_short(area->count, &requests[0]) != 0) return esql_sqlcode;
    return esql_descriptor_end(state);
  }
  // Entries are numbered from 1 and checked against max_count, not count. With a maximum of 5 and
  // a COUNT of 2, index 4 can still be read and index 6 gives -472.
  if (index < 1 || index > area->max_count || requests == nullptr)
    return esql_descriptor_fail(ERR_BAD_INDEX);
  if (serve_entry(&area->vars[index - 1], requests, standard_codes) != 0) return esql_sqlcode;
  return esql_descriptor_end(state);
}
