/*
 * Runs the database functions of formulas: an id byte in the bytecode picks a row of a table, and
 * that row's function leaves its result in the first argument's stack slot. The function hands
 * back an Outcome, from which db_functions decides whether the value stands, whether a general
 * failure error replaces it, and whether the status is recorded. The record is
 * db_entry.last_status, which outlives the call so that a later function can read how an earlier
 * one went. Lookup of a statement handle by number, name or cursor name is shared by the functions
 * that take one.
 */
#include "db/db_functions.h"

#include <cstring>

#include "db/db_backend.h"
#include "db/db_hooks.h"
#include "db/db_stmt.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/pages.h"
#include "formula/value_stack.h"
#include "foundation/format_text.h"

namespace {

// The first replaces the result of a function whose status is negative; the second is given when
// no back end is present.
enum : int16_t { ERR_DB_FAILED = 44, ERR_DB_NO_BACKEND = 1870 };
constexpr size_t kTextSize = 256;

// How one function went: a status, or an error value already in place.
struct Outcome {
  int16_t status;
  int16_t value_error;  // 4, 12 or 21: left as it stands
};

using SubFunction = Outcome (*)(ValueRecord *first, int count);

// Overwrites the slot without releasing anything, so it must not be used on a value that still
// owns storage.
void set_null(ValueRecord *v) {
  std::memset(v, 0, sizeof *v);
  v->tag = VAL_NULL;
}

// Releases the old value before writing the error, as the slot may own text or an array. The
// status in the answer is 0, but db_functions looks at the error code first and does not record
// that status.
Outcome value_error(ValueRecord *v, int16_t code) {
  vm_release_value(v);
  val_set_error(v, code);
  return {0, code};
}

constexpr int16_t kNotANumber = 4;

// The integer of a number argument; false with error 4 in its place for
// any other value.
bool number_argument(ValueRecord *v, int32_t *out) {
  // The tag is tested first, so a text is refused rather than converted. The integer itself
  // arrives in vm_int_args, which the next fetch may overwrite, so it is copied out at once.
  if (v->tag != VAL_NUMBER || !val_fetch_ints(v, 1)) {
    value_error(v, kNotANumber);
    return false;
  }
  *out = vm_int_args[0];
  return true;
}

Outcome handle_number(ValueRecord *first, int) {
  DbStmtHandle *h = nullptr;
  int16_t status = db_handle_from_value(first, &h, 0);
  // The argument is cleared only after the lookup has read it, and on failure as well;
  // db_functions then puts the error in the emptied slot.
  val_clear(first);
  if (status >= 0) val_set_int(first, h->number);
  return {status, 0};
}

Outcome column_count(ValueRecord *first, int) {
  DbStmtHandle *h = nullptr;
  // The last argument 1 makes the lookup go by cursor name, where handle_number passes 0 to go by
  // statement name or number.
  int16_t status = db_handle_from_value(first, &h, 1);
  int32_t count = 0;
  if (status >= 0) status = db_stmt_column_count(h, &count);
  val_clear(first);
  if (status >= 0) val_set_int(first, count);
  return {status, 0};
}

// Stores one fetched item into element `index` of a one-dimensional array.
bool item_to_value(const DbColumnDesc *c, ValueRecord *array, uint16_t index) {
  uint16_t subs[1] = {index};
  // A negative length marks a NULL, which is stored as a null value and not as an empty text or a
  // zero.
  if (c->data_length < 0) {
    ValueRecord null_value;
    set_null(&null_value);
    return val_array_set(array, subs, &null_value) != 0;
  }
  LenString text[PSTR_MAX_LEN + 2] = {0};
  switch (c->buffer_type) {
    case DB_VALUE_TEXT: {
      const char *s = static_cast<const char *>(c->buffer);
      // A length-prefixed text holds at most 255 characters. A longer one is not cut: text stays
      // empty and an empty element is stored.
      if (std::strlen(s) < 256) c_to_pstr_buf(s, text);
      return val_array_set_string(array, subs, text) != 0;
    }
    case DB_VALUE_LONG: {
      int32_t n = 0;
      // The buffer is an untyped pointer, so the number is copied out bytewise, which needs no
      // particular alignment.
      std::memcpy(&n, c->buffer, sizeof n);
      double number = n;
      return val_array_set_number(array, subs, &number) != 0;
    }
    case DB_VALUE_BYTES: {
      // Byte columns have no terminator, so their length comes from the buffer size. An 8-byte
      // column gives a length byte of 8 followed by its 8 characters.
      text[0] = static_cast<LenString>(c->buffer_size & 0xff);
      std::memcpy(text + 1, c->buffer, text[0]);
      return val_array_set_string(array, subs, text) != 0;
    }
    default:
      return false;
  }
}

Outcome sqlca_row(ValueRecord *first, int) {
  int32_t count = 0;
  DbColumnDesc *columns = nullptr;
  int16_t status = db_sqlca_row(&count, &columns);
  if (status < 0) return {status, 0};
  uint16_t extents[1] = {static_cast<uint16_t>(count)};
  // From here on the array lies in the argument slot. If storing an element fails, value_error
  // releases the partly filled array together with it.
  if (!val_make_array(first, 1, extents)) return value_error(first, VALERR_OUT_OF_MEMORY);
  for (int32_t i = 0; i < count; i++) {
    if (!item_to_value(&columns[i], first, static_cast<uint16_t>(i))) {
      return value_error(first, VALERR_OUT_OF_MEMORY);
    }
  }
  return {status, 0};
}

// A one-dimensional array of texts, each cut to 255 characters.
Outcome text_array(ValueRecord *first, char **texts, int32_t count) {
  // At most 32768 elements are made, which also keeps the extent and the subscripts within 16
  // bits; texts beyond that are left out.
  uint16_t extents[1] = {static_cast<uint16_t>(count > 0x8000 ? 0x8000 : count)};
  if (!val_make_array(first, 1, extents)) return value_error(first, VALERR_OUT_OF_MEMORY);
  for (uint16_t i = 0; i < extents[0]; i++) {
    LenString text[PSTR_MAX_LEN + 2] = {0};
    c_to_pstr_buf(texts[i], text);
    uint16_t subs[1] = {i};
    if (!val_array_set_string(first, subs, text)) return value_error(first, VALERR_OUT_OF_MEMORY);
  }
  return {0, 0};
}

Outcome database_names(ValueRecord *first, int) {
  int32_t count = 0;
  char **names = nullptr;
  int16_t status = db_list_databases(&count, &names);
  if (status < 0) return {status, 0};
  Outcome outcome = text_array(first, names, count);
  // The list and its texts belong to this function. They are freed by the full count, not by the
  // possibly smaller array size, and also when building the array failed.
  for (int32_t i = 0; i < count; i++) mem_free_and_null(&names[i]);
  mem_free_and_null(&names);
  // text_array reports 0, so the status of the listing is put back for db_functions to record. An
  // error value keeps precedence, because it is tested before the status.
  outcome.status = status;
  return outcome;
}

Outcome native_code(ValueRecord *first, int) {
  int32_t code = 0;
  db_get_status(nullptr, nullptr, &code, nullptr, 0);
  val_set_int(first, code);
  return {0, 0};
}

Outcome native_message(ValueRecord *first, int) {
  // An argument that is not a number asks for message 0 instead of giving an error; a fraction is
  // cut off.
  int32_t number = first->tag == VAL_NUMBER ? static_cast<int32_t>(first->number) : 0;
  char text[kTextSize] = {};
  int16_t status = db_native_message(number, text, kTextSize - 1);
  val_clear(first);
  if (status >= 0) val_set_cstring(first, text);
  return {status, 0};
}

Outcome is_null(ValueRecord *first, int) {
  // The answer has to be taken before the release, which may change the tag.
  bool null = first->tag == VAL_NULL;
  vm_release_value(first);
  val_set_int(first, null ? 1 : 0);
  return {0, 0};
}

Outcome make_null(ValueRecord *first, int) {
  set_null(first);
  return {0, 0};
}

Outcome warning_switch(ValueRecord *first, int) {
  val_set_int(first, db_entry.warning_switch);
  return {0, 0};
}

Outcome not_found_switch(ValueRecord *first, int) {
  val_set_int(first, db_entry.not_found_switch);
  return {0, 0};
}

Outcome status_message(ValueRecord *first, int) {
  char text[kTextSize] = {};
  db_get_status(nullptr, nullptr, nullptr, text, kTextSize);
  val_set_cstring(first, text);
  return {0, 0};
}

Outcome status_state(ValueRecord *first, int) {
  char state[kTextSize] = {};
  db_get_status(nullptr, state, nullptr, nullptr, 0);
  // Only the five characters of the state are wanted; the buffer is larger than db_get_status
  // needs for them.
  state[5] = '\0';
  val_set_cstring(first, state);
  return {0, 0};
}

Outcome item(ValueRecord *first, int) {
  int32_t number = 0;
  // number_argument has already put error 4 in the slot, so only the code is passed on here.
  if (!number_argument(first, &number)) return {0, kNotANumber};
  switch (number) {
    case 0: {
      int16_t flag = 0;
      int16_t status = db_monitor_enabled(&flag);
      if (status >= 0) val_set_int(first, flag);
      return {status, 0};
    }
    case 1:
    case 2: {
      const char *text = number == 1 ? db_hooks.info_text_1() : db_hooks.info_text_2();
      // The hook may answer null, which becomes an empty text.
      val_set_cstring(first, text != nullptr ? text : "");
      return {0, 0};
    }
    case 3:
      val_set_int(first, db_hooks.info_number());
      return {0, 0};
    default:
      value_error(first, VALERR_INVALID);
      return {0, VALERR_INVALID};
  }
}

Outcome last_status(ValueRecord *first, int) {
  val_set_int(first, db_entry.last_status);
  return {0, 0};
}

// The connection string in pieces of at most 255 characters.
Outcome connection_pieces(ValueRecord *first, int) {
  // A status of 1 from db_connection_string means the text did not fit. The loop then frees the
  // buffer and tries again with 255 bytes more: 255, 510, 765 and so on. Any other status ends it.
  size_t size = 255;
  char *text = nullptr;
  int16_t status = 1;
  while (status == 1) {
    mem_free_and_null(&text);
    text = static_cast<char *>(mem_alloc_zero(size));
    if (text == nullptr) return value_error(first, VALERR_OUT_OF_MEMORY);
    status = db_connection_string(text, size);
    if (status == 1) size += 255;
  }
  if (status < 0) {
    mem_free_and_null(&text);
    return {status, 0};
  }
  size_t length = std::strlen(text);
  // Rounds up to whole pieces: a length of 300 gives (300 + 254) / 255 = 2, and 255 gives exactly
  // 1.
  size_t pieces = (length + 254) / 255;
  char **starts = static_cast<char **>(mem_alloc_zero((pieces + 1) * sizeof(char *)));
  // Each piece needs its own terminator, hence one byte more per piece. The zeroed memory supplies
  // them, so the copy loop only steps over one byte after each piece. A length of 300 puts 255
  // characters at offset 0 and the other 45 at offset 256.
  char *copy = static_cast<char *>(mem_alloc_zero(length + pieces + 1));
  Outcome outcome = {status, 0};
  if (starts == nullptr || copy == nullptr) {
    outcome = value_error(first, VALERR_OUT_OF_MEMORY);
  } else {
    char *at = copy;
    for (size_t i = 0; i < pieces; i++) {
      size_t n = length - 255 * i < 255 ? length - 255 * i : 255;
      std::memcpy(at, text + 255 * i, n);
      starts[i] = at;
      at += n + 1;
    }
    outcome = text_array(first, starts, static_cast<int32_t>(pieces));
    // The status is restored only when the array was built; after a memory error the outcome stays
    // as value_error made it.
    if (outcome.value_error == 0) outcome.status = status;
  }
  mem_free_and_null(&starts);
  mem_free_and_null(&copy);
  mem_free_and_null(&text);
  return outcome;
}

// An answer of kind 1 text, 2 16-bit or 3 32-bit as a value.
void kind_value(ValueRecord *v, const char *answer, int32_t kind) {
  // The kind tells how the answer bytes are to be read. Anything but 1 and 2 is taken as 32-bit.
  if (kind == 1) {
    val_set_cstring(v, answer);
  } else if (kind == 2) {
    int16_t n;
    std::memcpy(&n, answer, sizeof n);
    val_set_int(v, n);
  } else {
    int32_t n;
    std::memcpy(&n, answer, sizeof n);
    val_set_int(v, n);
  }
}

// Common path of option, info and source_info: fetch the number, ask, convert. The lambdas exist
// to narrow the number to the width each query takes. The size passed is one less than the buffer,
// so its zeroed last byte remains as a terminator.
template <typename Ask>
Outcome asked(ValueRecord *first, Ask ask) {
  int32_t number = 0;
  if (!number_argument(first, &number)) return {0, kNotANumber};
  char answer[kTextSize] = {};
  int32_t kind = 0;
  int16_t status = ask(number, answer, kTextSize - 1, &kind);
  if (status >= 0) kind_value(first, answer, kind);
  return {status, 0};
}

Outcome option(ValueRecord *first, int) {
  return asked(first, [](int32_t n, char *a, size_t s, int32_t *k) {
    return db_get_option(static_cast<uint16_t>(n), a, s, k);
  });
}

Outcome info(ValueRecord *first, int) {
  return asked(first, [](int32_t n, char *a, size_t s, int32_t *k) {
    return db_get_info(static_cast<uint16_t>(n), a, s, k);
  });
}

Outcome source_info(ValueRecord *first, int) {
  return asked(first, [](int32_t n, char *a, size_t s, int32_t *k) {
    return db_get_db_info(static_cast<int16_t>(n), a, s, k);
  });
}

Outcome row_count(ValueRecord *first, int) {
  double rows = -1;
  int16_t status = db_row_count(&rows);
  if (status >= 0) val_set_real(first, rows);
  return {status, 0};
}

// The name argument as a text: a number as totext writes it.
bool name_argument(ValueRecord *v, char *name) {
  // Numbers are handled before val_fetch_strings, so they never reach it. The fetched text lies in
  // vm_text_args and is copied out before further arguments are read.
  if (v->tag == VAL_NUMBER) {
    LenString text[PSTR_MAX_LEN + 2];
    pstr_to_c_buf(real_to_pstr(text, v->number), name);
    return true;
  }
  if (!val_fetch_strings(v, 1)) return false;
  pstr_to_c_buf(vm_text_args[0], name);
  return true;
}

Outcome type_text(ValueRecord *first, int count) {
  char name[kTextSize] = {};
  if (!name_argument(first, name)) {
    return {0,
            static_cast<int16_t>(first->tag == VAL_ERROR ? first->error : int16_t{VALERR_INVALID})};
  }
  int32_t n[6] = {};
  // Arguments after the name are optional; those not given stay 0. Argument i goes to n[i - 1],
  // and i stops at 6, the size of n.
  for (int i = 1; i < count && i <= 6; i++) {
    if (!number_argument(first + i, &n[i - 1])) return value_error(first, kNotANumber);
  }
  // A datetime or interval field outside year to fraction names no field.
  if (!db_type_fields_valid(n[0], n[4], n[5])) return value_error(first, VALERR_INVALID);
  char text[kTextSize] = {};
  if (db_type_text(name, static_cast<int16_t>(n[0]), n[1], n[2], static_cast<int16_t>(n[3]),
                   static_cast<int16_t>(n[2]), static_cast<int16_t>(n[4]),
                   static_cast<int16_t>(n[5]), text, kTextSize) != 0) {
    return {-1, 0};
  }
  // Line ends at the tail are stripped one by one, so both a lone newline and a carriage return
  // with newline disappear; those inside the text stay.
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = 0;
  val_set_cstring(first, text);
  return {0, 0};
}

// Applies to statuses that are not negative; a negative one is recorded whatever the flag says.
// Functions that read the state of an earlier call have it false, so that asking does not
// overwrite what is asked about.
struct SubFunctionRow {
  SubFunction run;
  bool records;  // a status that is not negative goes to db_last_status
};

// The position of a row is the sub-function id from the bytecode, so rows must not be reordered or
// inserted in the middle. The tests for 6, 7 and 12 in db_functions depend on it too: is_null,
// make_null and item.
const SubFunctionRow sub_functions[] = {
    {handle_number, true},
    {sqlca_row, true},
    {column_count, true},
    {database_names, true},
    {native_code, false},
    {native_message, true},
    {is_null, false},
    {make_null, false},
    {warning_switch, true},
    {not_found_switch, true},
    {status_message, false},
    {status_state, false},
    {item, true},
    {last_status, false},
    {connection_pieces, true},
    {option, true},
    {info, true},
    {source_info, true},
    {row_count, true},
    {type_text, true},
};

int argument_count(int sub, const uint8_t **cursor) {
  OpcodeDescriptor descriptor;
  if (!opcode_descriptor(OP_PAGE241_BASE + sub, &descriptor)) return 0;
  // With a variable number of arguments the count follows the id in the bytecode. Reading it must
  // advance the cursor, or the count would be run as the next instruction.
  if (descriptor.flags & OPFLAG_COUNT_BYTE) return *(*cursor)++;
  return descriptor.min_args;
}

}  // namespace

ValueRecord *db_functions(ValueRecord *top, const uint8_t **cursor) {
  int sub = *(*cursor)++;
  // An id past the database functions leaves the stack as it is and sets the last status to 0.
  if (sub >= PAGE241_DATABASE_IDS) {
    db_entry.last_status = 0;
    return top;
  }
  // is_null and make_null work on the value alone and so run without a back end. For the others
  // vm_unsupported_function gets the cursor before argument_count has moved it.
  if (db_backend_type() == DB_BACKEND_NONE && sub != 6 && sub != 7) {
    ValueRecord *result = vm_unsupported_function(top, OP_PAGE241_BASE + sub, cursor);
    if (result != nullptr) val_set_error(result, ERR_DB_NO_BACKEND);
    return result;
  }
  int count = argument_count(sub, cursor);
  // With no arguments a new slot is pushed for the result. Otherwise the result takes the first
  // argument's place: with three arguments that is top - 2.
  ValueRecord *first = count == 0 ? vstack_push(top) : top - (count - 1);
  if (first == nullptr) return nullptr;
  Outcome outcome = sub_functions[sub].run(first, count);
  // The arguments above the first are dropped before the outcome is looked at, so error returns
  // leave the stack balanced as well.
  if (count > 1) vm_pop_values(top, static_cast<uint32_t>(count - 1), 1);
  // An item number outside 0 to 3 resets the last status. Other error values, including item's own
  // error 4 for an argument that is not a number, leave it unchanged.
  if (outcome.value_error == VALERR_INVALID && sub == 12) db_entry.last_status = 0;
  if (outcome.value_error != 0) return first;
  if (outcome.status < 0) {
    vm_release_value(first);
    val_set_error(first, ERR_DB_FAILED);
    db_entry.last_status = outcome.status;
  } else if (sub_functions[sub].records) {
    db_entry.last_status = outcome.status;
  }
  return first;
}

// The value is only read; clearing it is up to the caller. *handle is null until a lookup sets it,
// and a value that is neither number nor text gives -1.
int16_t db_handle_from_value(const ValueRecord *value, DbStmtHandle **handle, int by_cursor) {
  *handle = nullptr;
  if (value->tag == VAL_NUMBER) {
    // The fraction is cut off. By cursor, the number then serves as a name in decimal digits, so
    // 3.7 looks for the cursor named "3"; otherwise it is the handle's own number.
    auto n = static_cast<long>(value->number);
    if (!by_cursor) return db_stmt_find_by_number(static_cast<int32_t>(n), handle);
    char name[32];
    format_text(name, sizeof name, "%ld", n);
    return db_stmt_find_by_cursor(name, handle);
  }
  if (value->tag != VAL_HEAP_TEXT && value->tag != VAL_OWNED_TEXT) return -1;
  char name[kTextSize];
  pstr_to_c_buf(val_text(value), name);
  return by_cursor ? db_stmt_find_by_cursor(name, handle) : db_stmt_find_by_name(name, handle);
}
