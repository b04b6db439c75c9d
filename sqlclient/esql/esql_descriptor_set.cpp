// SET DESCRIPTOR: the COUNT of a named descriptor, or one entry built
// from the items given: its type, length, name, indicator and data.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_convert.h"
#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_descriptor_impl.h"
#include "sqlclient/esql/esql_descriptor_item.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/values/sqlval_convert.h"
#include "sqlclient/values/sqlval_datetime.h"

namespace {

// Changes a named descriptor's count or rebuilds one of its entries from a request list. set_entry
// first runs through the list: collect stores names and indicators at once and gathers the other
// items in EntryItems. If any of those others was given, build_entry settles type and length,
// makes buffers to fit and only then converts the data, so the items may come in any order. An
// error ends the statement at that point, and changes already made to the entry stay.
enum {
  ERR_NO_MEMORY = -406,
  ERR_NOT_REGISTERED = -469,
  ERR_BAD_INDEX = -472,
  ERR_BAD_ITEM = -474,
  ERR_NO_LENGTH = -476,
  ERR_NO_TYPE = -478,
  ERR_NO_SIZE = -486,
  ERR_VARCHAR_LENGTH = -650,
};
constexpr int kUnset = -1;
constexpr int kVarcharLimit = 256;
constexpr int kTextLimit = 256;  // a datetime or interval given as text

// What the request list gives for one entry.
struct EntryItems {
  // Unset is told apart by value, so a LENGTH of -1 counts as not given.
  int type = kUnset;
  int ind_type = kUnset;
  int nullable = kUnset;
  int length = kUnset;
  int precision = kUnset;
  int scale = kUnset;
  int ind_length = kUnset;
  // Points into the caller's request list; the conversion waits until the entry's final type and
  // length are known.
  const DescriptorRequest *data = nullptr;
  const DescriptorRequest *ind_data = nullptr;
};

int read_int(const DescriptorRequest *r, int *out) {
  int32_t value = 0;
  const int status = esql_convert(r->data, r->type, r->length, &value, HOST_LONG, 4);
  *out = value;
  return status;
}

int read_type(const DescriptorRequest *r, int standard, int *out) {
  if (read_int(r, out) != 0) return esql_sqlcode;
  if (!standard) return 0;
  *out = esql_type_of_standard_code(*out);
  // A code outside the table comes back as -473, which is both the result and the error to set.
  return *out < 0 ? esql_descriptor_fail(*out) : 0;
}

int set_name(SqlVariable *v, const DescriptorRequest *r) {
  const int length = r->length > 0 ? r->length : 0;
  // One byte more than the source length leaves room for the NUL; a zero or negative length gets a
  // single byte.
  auto *name = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(length) + 1));
  if (name == nullptr) return esql_descriptor_fail(ERR_NO_MEMORY);
  if (esql_convert(r->data, r->type, r->length, name, HOST_STRING, length + 1) != 0) {
    mem_free_and_null(&name);
    return esql_sqlcode;
  }
  // The old name is given up only after the new one has converted, so a failed conversion leaves
  // it in place.
  mem_free_and_null(&v->name);
  v->name = name;
  return 0;
}

int collect(SqlVariable *v, const DescriptorRequest *r, int standard, EntryItems *items) {
  switch (r->item) {
    case DESC_TYPE:
      return read_type(r, standard, &items->type);
    case DESC_IND_TYPE:
      return read_type(r, standard, &items->ind_type);
    case DESC_NULLABLE:
      return read_int(r, &items->nullable);
    case DESC_LENGTH:
      return read_int(r, &items->length);
    case DESC_PRECISION:
      return read_int(r, &items->precision);
    case DESC_SCALE:
      return read_int(r, &items->scale);
    case DESC_IND_LENGTH:
      return read_int(r, &items->ind_length);
    case DESC_INDICATOR:
      // Written straight into the entry's slot, not gathered, because it does not affect the type,
      // length or buffers.
      return esql_convert(r->data, r->type, r->length, v->indicator, HOST_SHORT, 2);
    case DESC_NAME:
      return set_name(v, r);
    case DESC_DATA:
      items->data = r;
      return 0;
    case DESC_IND_DATA:
      items->ind_data = r;
      return 0;
    default:
      return esql_descriptor_fail(ERR_BAD_ITEM);
  }
}

bool is_char(int type) { return type == SQL_TYPE_CHAR || type == SQL_TYPE_VARCHAR; }

// The length a CHAR or VARCHAR takes from its DATA source when no LENGTH
// was given: user types count whole, others lose their terminator.
int length_from_source(const DescriptorRequest *data) {
  // A source of length 21 gives 21 for a type of 200 or above, and 20 for a lower type, whose last
  // byte is the terminator.
  return data->type >= 200 ? data->length : data->length - 1;
}

// The entry's type and length words from the items; 0 or the error.
int shape(SqlVariable *v, const EntryItems &items) {
  // What the list leaves out is taken from the entry, so an entry described earlier can be given
  // new DATA without repeating TYPE.
  int type = items.type != kUnset ? items.type : v->type;
  if (type < 0) return esql_descriptor_fail(ERR_NO_TYPE);
  if (items.nullable == 0) type |= SQLVAL_NOT_NULL_FLAG;
  int length = items.length != kUnset ? items.length : v->length;
  const int base = type & SQL_TYPE_FLAGS_MASK;
  // An earlier length is not reused for character types. An entry of length 20 that gets DATA from
  // an 11-byte source of a type below 200 becomes length 10; without DATA or LENGTH the result is
  // -476.
  if (is_char(base) && items.length == kUnset) {
    if (items.data == nullptr) return esql_descriptor_fail(ERR_NO_LENGTH);
    length = length_from_source(items.data);
  }
  if (is_char(items.ind_type) && items.ind_length == kUnset)
    return esql_descriptor_fail(ERR_NO_LENGTH);
  // The longest VARCHAR is 255; 256 is refused.
  if (base == SQL_TYPE_VARCHAR && length >= kVarcharLimit)
    return esql_descriptor_fail(ERR_VARCHAR_LENGTH);
  if (base == SQL_TYPE_DECIMAL || base == SQL_TYPE_MONEY) {
    // A part not given is taken from the current length word. With 2562 (precision 10, scale 2),
    // SCALE 4 alone gives 10 * 256 + 4 = 2564.
    const int p = items.precision != kUnset ? items.precision : esql_decimal_part(type, length, 1);
    const int s = items.scale != kUnset ? items.scale : esql_decimal_part(type, length, 0);
    if (items.precision != kUnset || items.scale != kUnset) length = (p & 0xFF) << 8 | (s & 0xFF);
  }
  // The entry's words are stored only after every check above has passed, so a refusal here leaves
  // them as they were.
  v->type = static_cast<int16_t>(type);
  v->length = static_cast<int16_t>(length);
  if (items.ind_type != kUnset) v->ind_type = static_cast<int16_t>(items.ind_type);
  if (items.ind_length != kUnset) v->ind_length = static_cast<int16_t>(items.ind_length);
  return 0;
}

// A zeroed buffer of the size the type and length take.
int fresh_buffer(char **buffer, int type, int length) {
  const int size = esql_host_size(type & SQL_TYPE_FLAGS_MASK, length);
  if (size <= 0) return esql_descriptor_fail(ERR_NO_SIZE);
  auto *block = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(size)));
  if (block == nullptr) return esql_descriptor_fail(ERR_NO_MEMORY);
  // The old block is released once its replacement exists. Its contents are not carried over, so
  // reshaping an entry without DATA leaves a zeroed value.
  mem_free_and_null(buffer);
  *buffer = block;
  return 0;
}

// A DATETIME or INTERVAL source given as text is read with the source's
// qualifier first.
int convert_data(const DescriptorRequest *r, SqlVariable *v) {
  const int target = v->type & SQL_TYPE_FLAGS_MASK;
  // A character entry's buffer holds its length and the NUL.
  const int room = esql_is_char_type(target) ? esql_host_size(target, v->length) : v->length;
  // Other source types, character text included, go through a single conversion directly to the
  // entry's type.
  if (r->type != HOST_DATETIME && r->type != HOST_INTERVAL)
    return esql_convert(r->data, r->type, r->length, v->data, target, room);
  char text[kTextLimit] = {};
  // At most 255 characters are taken; the zeroed last byte keeps the text terminated.
  std::strncpy(text, static_cast<const char *>(r->data), sizeof text - 1);
  SqlDateTime datetime = {};
  SqlInterval interval = {};
  // For these source types the length word carries the qualifier, and it must be set before the
  // text is read.
  datetime.qualifier = interval.qualifier = static_cast<SqlQualifier>(r->length);
  const bool is_datetime = r->type == HOST_DATETIME;
  const int status = is_datetime ? sql_datetime_from_text(text, &datetime)
                                 : sql_interval_from_text(text, &interval);
  if (status != 0) return esql_descriptor_fail(status);
  const void *record = is_datetime ? static_cast<const void *>(&datetime) : &interval;
  // The parsed record now takes the place of the text as the source, so the entry may have a
  // different type from the datetime or interval given.
  return esql_convert(record, r->type, r->length, v->data, target, room);
}

int build_entry(SqlVariable *v, const EntryItems &items) {
  // The order matters: shape fixes the type and length, fresh_buffer sizes the blocks from them,
  // and the conversions below write into those blocks.
  if (shape(v, items) != 0) return esql_sqlcode;
  if (fresh_buffer(&v->data, v->type, v->length) != 0) return esql_sqlcode;
  // A negative ind_type means the entry has no indicator variable, so no buffer is made for it.
  if (v->ind_type >= 0 && fresh_buffer(&v->ind_data, v->ind_type, v->ind_length) != 0)
    return esql_sqlcode;
  if (items.ind_data != nullptr &&
      esql_convert(items.ind_data->data, items.ind_data->type, items.ind_data->length, v->ind_data,
                   v->ind_type, v->ind_length) != 0)
    return esql_sqlcode;
  if (items.data != nullptr && convert_data(items.data, v) != 0) return esql_sqlcode;
  *v->indicator = 0;
  return 0;
}

int set_count(SqlDescriptorArea *area, const DescriptorRequest *requests) {
  int count = 0;
  if (requests == nullptr || requests[0].item != DESC_END)
    return esql_descriptor_fail(ERR_BAD_INDEX);
  if (read_int(&requests[0], &count) != 0) return esql_sqlcode;
  // With a maximum of 5, counts 1 to 5 are taken, while 0 and 6 give -472. Only the number
  // changes; entries above it keep their contents.
  if (count < 1 || count > area->max_count) return esql_descriptor_fail(ERR_BAD_INDEX);
  area->count = static_cast<int16_t>(count);
  return 0;
}

int set_entry(SqlVariable *v, const DescriptorRequest *requests, int standard) {
  EntryItems items;
  bool reshape = false;
  for (const DescriptorRequest *r = requests; r->item != DESC_END; ++r) {
    if (collect(v, r, standard, &items) != 0 || esql_sqlcode < 0) return esql_sqlcode;
    // INDICATOR and NAME are already stored by collect, so a list of just these must not rebuild
    // the entry, which would discard its data.
    reshape = reshape || (r->item != DESC_INDICATOR && r->item != DESC_NAME);
  }
  return reshape ? build_entry(v, items) : 0;
}

}  // namespace

int esql_set_descriptor(const char *name, int index, const DescriptorRequest *requests,
                        int standard_codes) {
  EsqlState *state = esql_descriptor_begin();
  if (state == nullptr) return esql_sqlcode != 0 ? esql_sqlcode : -1;
  SqlDescriptorArea *area = esql_find_descriptor(name);
  if (area == nullptr) return esql_descriptor_fail(ERR_NOT_REGISTERED);
  if (index == ESQL_DESCRIPTOR_COUNT)
    return set_count(area, requests) != 0 ? esql_sqlcode : esql_descriptor_end(state);
  // The limit is max_count, so entries above the current COUNT can be filled before COUNT is
  // raised.
  if (index < 1 || index > area->max_count || requests == nullptr)
    return esql_descriptor_fail(ERR_BAD_INDEX);
  if (set_entry(&area->vars[index - 1], requests, standard_codes) != 0) return esql_sqlcode;
  return esql_descriptor_end(state);
}
