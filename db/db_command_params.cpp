// The parameter part of the database statement: parameter values from a
// list argument and their types from a second one.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/db_command.h"
#include "db/db_command_impl.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "script/args.h"

namespace {

constexpr int ERR_WRONG_ARGUMENTS = 3;

// The type names (core messages 1850 to 1862) and the types they give.
constexpr int16_t kNamedTypes[] = {1, 5, 11, 11, 12, 15, 16, 17, 18, 19, 21, 20, 7};
constexpr int kFirstTypeName = 1850;

bool same_name(const char *a, const LenString *b) {
  size_t n = b[0];
  if (std::strlen(a) != n) return false;
  for (size_t i = 0; i < n; i++) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(b[i + 1])) return false;
  }
  return true;
}

// Copies `size` bytes into the parameter's own buffer.
bool set_buffer(DbColumnDesc *p, const void *data, int32_t size) {
  void *copy = mem_alloc_zero(static_cast<size_t>(size));
  if (copy == nullptr) return false;
  std::memcpy(copy, data, static_cast<size_t>(size));
  mem_free_and_null(&p->buffer);
  p->buffer = copy;
  p->buffer_size = size;
  return true;
}

bool set_number(DbColumnDesc *p, double number) {
  p->buffer_type = DB_VALUE_DOUBLE;
  p->data_length = sizeof number;
  return set_buffer(p, &number, sizeof number);
}

// A text parameter: its NUL-terminated copy; `with_nul` counts the NUL in
// the data length.
bool set_text(DbColumnDesc *p, const char *text, bool with_nul) {
  const auto n = static_cast<int32_t>(std::strlen(text));
  p->buffer_type = DB_VALUE_TEXT;
  p->data_length = with_nul ? n + 1 : n;
  return set_buffer(p, text, n + 1);
}

bool parse_item(DbColumnDesc *p, const ValueRecord *item, const LenString *text) {
  if (item->tag == VAL_NULL) {
    p->buffer_type = DB_VALUE_TEXT;
    p->data_length = -1;
    return true;
  }
  if (item->tag == VAL_NUMBER) return set_number(p, item->number);
  char c[PSTR_MAX_LEN + 2];
  return set_text(p, pstr_to_c_buf(text, c), true);
}

bool is_text_item(const ValueRecord *v) {
  return v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT;
}

// A text read as a number, with the user's decimal character.
double text_number(const char *text) {
  char copy[PSTR_MAX_LEN + 2];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  for (char *c = copy; *c != '\0'; c++) {
    if (static_cast<unsigned char>(*c) == intl.decimal_char) *c = '.';
  }
  return std::strtod(copy, nullptr);
}

// The fields of the date and time types a number parameter takes.
struct DateFields {
  int16_t type, first, last, scale;
};
constexpr DateFields kDateFields[] = {
    {DB_VALUE_DATE, 0, 4, 2},          {DB_VALUE_TIMESTAMP, 0, 12, 2},
    {DB_VALUE_DAY_INTERVAL, 4, 12, 5}, {DB_VALUE_MONTH_INTERVAL, 2, 2, 0},
    {DB_VALUE_TIME, 6, 10, 0},
};

void set_date_fields(DbColumnDesc *p, int type) {
  for (const DateFields &f : kDateFields) {
    if (f.type != type) continue;
    p->buffer_type = f.type;
    p->first_field = f.first;
    p->last_field = f.last;
    p->scale = f.scale;
  }
}

// Gives the parameter the type where its kind fits it.
bool apply_type(DbColumnDesc *p, int type) {
  if (p->data_length < 0) return p->buffer_type = static_cast<int16_t>(type), true;
  const bool number = p->buffer_type == DB_VALUE_DOUBLE;
  const bool text = p->buffer_type == DB_VALUE_TEXT;
  double n = 0;
  if (number) std::memcpy(&n, p->buffer, sizeof n);
  switch (type) {
    case DB_VALUE_TEXT: {
      if (!number) return true;
      char buf[400];
      std::snprintf(buf, sizeof buf, "%lf", n);
      return set_text(p, buf, false);
    }
    case DB_VALUE_DOUBLE:
      return !text || set_number(p, text_number(static_cast<const char *>(p->buffer)));
    case DB_VALUE_BINARY_FILE:
    case DB_VALUE_TEXT_FILE:
      if (text) p->buffer_type = static_cast<int16_t>(type);
      return true;
    default:
      if (number) set_date_fields(p, type);
      return true;
  }
}

// The type a number or a text naming a type gives; -1 when none.
int type_of_item(const ValueRecord *item, const LenString *text) {
  if (item->tag == VAL_NUMBER) return static_cast<int>(item->number);
  if (text == nullptr || !is_text_item(item)) return -1;
  for (int i = 0; i < static_cast<int>(sizeof kNamedTypes / sizeof kNamedTypes[0]); i++) {
    const char *name = msg_cstr(kFirstTypeName + i);
    if (name != nullptr && same_name(name, text)) return kNamedTypes[i];
  }
  return -1;
}

// Whether a number parameter given a date or timestamp type lies outside
// the dates the sheet holds: such a date is refused rather than moved to
// the nearest one the sheet has, which would store another date.
bool date_out_of_range(const DbColumnDesc *p, int type) {
  if (p->data_length < 0 || p->buffer_type != DB_VALUE_DOUBLE) return false;
  if (type != DB_VALUE_DATE && type != DB_VALUE_TIMESTAMP) return false;
  double n = 0;
  std::memcpy(&n, p->buffer, sizeof n);
  return !(n >= DATE_SERIAL_MIN && n < DATE_SERIAL_MAX + 1.0);
}

}  // namespace

int db_type_code(const ValueRecord *value) { return type_of_item(value, val_text(value)); }

void db_free_parameters(int32_t count, DbColumnDesc *parameters) {
  for (int32_t i = 0; parameters != nullptr && i < count; i++) {
    mem_free_and_null(&parameters[i].buffer);
  }
  mem_free_and_null(&parameters);
}

int db_parse_parameters(const uint8_t **cursor, int32_t *count, DbColumnDesc **parameters) {
  *count = 0;
  *parameters = nullptr;
  const uint8_t *start = *cursor;
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int32_t n = 0;
  while (arg_iter_next(&it)) n++;
  arg_iter_end(&it);
  auto *list = static_cast<DbColumnDesc *>(mem_alloc_zero(sizeof(DbColumnDesc) * (n > 0 ? n : 1)));
  if (list == nullptr) return 0;
  const uint8_t *again = start;
  arg_iter_begin(&again, &it, 0);
  bool ok = true;
  for (int32_t i = 0; ok && i < n && arg_iter_next(&it); i++) {
    ValueRecord item{};
    LenString text[PSTR_MAX_LEN + 2] = {0};
    ok = arg_iter_value(&it, &item, text) &&
         (item.tag == VAL_NUMBER || item.tag == VAL_NULL || is_text_item(&item));
    if (ok && !parse_item(&list[i], &item, text)) {
      db_free_parameters(n, list);
      arg_iter_end(&it);
      return 0;
    }
  }
  arg_iter_end(&it);
  if (!ok) {
    db_free_parameters(n, list);
    report_error(ERR_WRONG_ARGUMENTS);
    return 0;
  }
  *count = n;
  *parameters = list;
  return 1;
}

int db_parse_parameter_types(const uint8_t **cursor, int32_t count, DbColumnDesc *parameters) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int ok = 1;
  for (int32_t i = 0; ok && arg_iter_next(&it); i++) {
    if (i >= count) continue;  // types past the parameters are ignored
    ValueRecord item{};
    LenString text[PSTR_MAX_LEN + 2] = {0};
    const int type = arg_iter_value(&it, &item, text) ? type_of_item(&item, text) : -1;
    if (type < 0) {
      report_error(ERR_WRONG_ARGUMENTS);
      ok = 0;
    } else if (date_out_of_range(&parameters[i], type)) {
      report_error(DB_CMD_ERR_WRONG_KIND);
      ok = 0;
    } else if (!apply_type(&parameters[i], type)) {
      report_error(ERR_OUT_OF_MEMORY);
      ok = 0;
    }
  }
  arg_iter_end(&it);
  return ok;
}
