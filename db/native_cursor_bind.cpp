// The native cursor's buffers: result columns bound to the caller's
// buffers with the value each conversion needs, parameters given to the
// client, and each fetched row delivered in the program's own values.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "db/db_backend.h"
#include "db/native_cursor.h"
#include "db/native_esql_calls.h"
#include "foundation/memory.h"
#include "sqlclient/esql/esql_locator.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/sqlca.h"
#include "sqlclient/values/sqlval_datetime.h"

namespace {

// A client qualifier packs the fraction into its end, as 10 plus the digits, while a record keeps
// field 12 and a separate digit count. These two numbers carry the translation in record_fields.
enum { FRACTION_FIELD = 12, SECOND_FIELD = 10 };
enum : int32_t { LOCATOR_READ = 2 };
// ParameterValue puts this in sqlca itself when a parameter's file cannot be opened, so the
// failure is reported by the same path as a client error.
constexpr int32_t kMissingFile = -461;
constexpr int kIntervalLeading = 9;

// Host types whose text lands directly in the caller's buffer. DeliverRow converts and trims these
// after the fetch.
bool is_character(int16_t host) {
  return host == HOST_CHAR || host == HOST_FIXCHAR || host == HOST_STRING || host == HOST_VARCHAR;
}

// The fields of a client qualifier as a record's: the end and the
// fraction digits.
void record_fields(SqlQualifier q, int16_t *first, int16_t *last, int16_t *digits) {
  // An end of 13 gives last field 12 with 3 digits. A start of 11, which the interval code uses
  // for a fraction alone, also becomes field 12. An end of 10 or less passes through with 0
  // digits.
  const int start = sqlval_qualifier_start(q);
  const int end = sqlval_qualifier_end(q);
  *first = static_cast<int16_t>(start > SECOND_FIELD ? FRACTION_FIELD : start);
  *last = static_cast<int16_t>(end > SECOND_FIELD ? FRACTION_FIELD : end);
  *digits = static_cast<int16_t>(end > SECOND_FIELD ? end - SECOND_FIELD : 0);
}

// Zeroed memory with no constructor run, so T must be a plain struct or number. The result may be
// null and is released with mem_free_and_null.
template <typename T>
T *new_value() {
  return static_cast<T *>(mem_alloc_zero(sizeof(T)));
}

void trim_blanks(char *text, int32_t size) {
  if (text == nullptr || size <= 0) return;
  size_t n = strnlen(text, static_cast<size_t>(size));
  // With no NUL inside size bytes the text fills its buffer and stays as it is. A text of blanks
  // alone becomes empty.
  if (n == static_cast<size_t>(size)) return;
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

}  // namespace

// Run before BindColumn, once output_ describes the columns. Each binding takes over the column's
// described data pointer in value, and FreeBindings releases it from there even after v->data has
// been pointed at the caller's buffer.
int16_t NativeDbCursor::MakeBindings() {
  if (columns_ <= 0) return 0;
  bindings_ = static_cast<ColumnBinding *>(
      mem_alloc_zero(sizeof(ColumnBinding) * static_cast<size_t>(columns_)));
  if (bindings_ == nullptr) return -1;
  for (int16_t i = 0; i < columns_; ++i) {
    SqlVariable *v = &output_->vars[i];
    bindings_[i].value = v->data;
    // BindColumn overwrites v->type with a host type, so the column's own type is kept here for
    // the varchar choice and for SheetLargeText.
    bindings_[i].sql_type = v->type;
    bindings_[i].sql_length = v->length;
    // The client writes the indicator straight into the bindings array, so the array must stay in
    // place while output_ is in use.
    v->indicator = &bindings_[i].indicator;
  }
  return 0;
}

// Releases what the bindings hold, then the descriptor area, then the array itself. Without
// bindings the loop is skipped and the area is still released.
void NativeDbCursor::FreeBindings() {
  for (int16_t i = 0; bindings_ != nullptr && i < columns_; ++i) {
    ColumnBinding *b = &bindings_[i];
    SqlVariable *v = &output_->vars[i];
    // A file locator's name is the caller's.
    if (v->type == HOST_LOCATOR && b->value != nullptr) {
      auto *loc = reinterpret_cast<Locator *>(b->value);
      if (loc->loctype == LOC_FILE_NAME) loc->fname = nullptr;
      // An owned block is reached through the caller's own pointer variable, so that variable must
      // still exist when the bindings are freed. With owned at 0 the block stays with the caller.
      if (loc->loctype == LOC_MEMORY && b->owned != 0 && b->buffer != nullptr)
        mem_free_and_null(reinterpret_cast<char **>(b->buffer));
    }
    mem_free_and_null(&b->value);
    // By now this pointer is either the caller's buffer or the value just freed, so it is cleared
    // before the area goes.
    v->data = nullptr;
  }
  if (output_ != nullptr) ops_->esql->free_descriptor_area(&output_, 0);
  mem_free_and_null(&bindings_);
  columns_ = 0;
}

// Gives the caller's pointer back when nothing needs converting. Otherwise it returns a converted
// copy listed in client_texts_, which lives until FreeInput; binding the same parameter again adds
// another copy.
char *NativeDbCursor::ClientText(char *text) {
  if (text == nullptr || !native_text_set_converts(texts_)) return text;
  const auto have = static_cast<size_t>(client_text_count_);
  if (mem_resize(&client_texts_, have * sizeof(char *), (have + 1) * sizeof(char *)) == 0)
    return nullptr;
  client_texts_[have] = native_text_to_client(texts_, text);
  // A failed conversion leaves the count alone, so the next call uses the same slot.
  if (client_texts_[have] != nullptr) ++client_text_count_;
  return client_texts_[have];
}

// Converts in place, within the caller's *b->size bytes. A negative indicator marks a null value,
// which has no text to convert.
int16_t NativeDbCursor::SheetText(ColumnBinding *b) {
  if (!native_text_set_converts(texts_) || b->indicator < 0) return 0;
  auto *text = static_cast<char *>(*b->buffer);
  if (native_text_to_sheet(texts_, text, static_cast<size_t>(*b->size))) return 0;
  return Fail(DB_ERR_NO_MEMORY, -1);
}

int16_t NativeDbCursor::SheetLargeText(ColumnBinding *b) {
  const auto *loc = reinterpret_cast<const Locator *>(b->value);
  // The mask compares the low five bits of the column type and ignores the flags above them. Byte
  // columns pass through unconverted, as do null, missing or empty values.
  if (!native_text_set_converts(texts_) || (b->sql_type & 0x1F) != SQL_TYPE_TEXT ||
      loc->indicator < 0 || loc->buffer == nullptr || loc->size <= 0)
    return 0;
  const int32_t converted = native_bytes_to_sheet(texts_, loc->buffer, loc->size);
  if (converted < 0) return Fail(DB_ERR_NO_MEMORY, -1);
  // DeliverRow stored the size before conversion; the converted byte count replaces it.
  if (b->length != nullptr) *b->length = converted;
  return 0;
}

void NativeDbCursor::FreeInput() {
  // Converted texts go first and from their own list, since the variables' loop below does not
  // free string data. This also works when no input area was ever made.
  for (int16_t i = 0; i < client_text_count_; ++i) mem_free_and_null(&client_texts_[i]);
  mem_free_and_null(&client_texts_);
  client_text_count_ = 0;
  if (input_ == nullptr) return;
  for (int16_t i = 0; i < input_->count; ++i) {
    SqlVariable *v = &input_->vars[i];
    mem_free_and_null(&v->indicator);
    // Values the cursor made; the others are the caller's.
    if (v->type == HOST_DATE || v->type == HOST_DATETIME || v->type == HOST_INTERVAL ||
        v->type == HOST_LOCATOR)
      mem_free_and_null(&v->data);
  }
  mem_free_and_null(&input_->vars);
  mem_free_and_null(&input_);
}

// Makes the descriptor through which the client delivers a large value: types 11 and 12 go to the
// file named in the caller's buffer, the others to memory. On success b->value owns the locator,
// but not the file name.
int16_t NativeDbCursor::BindLocator(SqlVariable *v, ColumnBinding *b, int16_t type) {
  auto *loc = new_value<Locator>();
  if (loc == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  loc->size = *b->size;
  if (type == 11 || type == 12) {
    loc->loctype = LOC_FILE_NAME;
    loc->oflags = LOCATOR_READ;
    loc->fname = static_cast<char *>(*b->buffer);
  } else {
    loc->loctype = LOC_MEMORY;
    loc->buffer = static_cast<char *>(*b->buffer);
    // PrepareRow replaces this size and clears the buffer to make the client allocate.
    loc->bufsize = 64;
  }
  v->type = HOST_LOCATOR;
  v->length = sizeof(Locator);
  b->value = reinterpret_cast<char *>(loc);
  v->data = b->value;
  return 0;
}

// Chooses how the client fills one column. Types 1 to 5 are written straight to the caller's
// buffer; the others go to a value held in b->value, which DeliverRow turns into the caller's
// form. The buffer, size and length pointers are kept, so the caller's variables must outlive the
// binding.
int16_t NativeDbCursor::BindColumn(int32_t index, int16_t type, void **buffer, int32_t *size,
                                   int32_t *length, int16_t owned) {
  if (index < 0 || index >= columns_ || buffer == nullptr || size == nullptr)
    return Fail(DB_ERR_GENERAL, -1);
  ColumnBinding *b = &bindings_[index];
  SqlVariable *v = &output_->vars[index];
  b->buffer = buffer;
  b->size = size;
  b->length = length;
  b->owned = owned;
  // length is optional; without it the indicator starts at 0 and DeliverRow reports no length.
  b->indicator = static_cast<int16_t>(length != nullptr ? *length : 0);
  v->data = static_cast<char *>(*buffer);
  v->length = static_cast<int16_t>(*size);
  v->indicator = &b->indicator;
  v->ind_type = v->ind_length = 0;
  v->ind_data = nullptr;
  // Indexed by the type number, 2 to 5; the first two places are only filler.
  static const int16_t kPlain[] = {0, 0, HOST_SHORT, HOST_LONG, HOST_FLOAT, HOST_DOUBLE};
  char *made = nullptr;
  switch (type) {
    case 1:
      // A varchar column keeps the varchar host type, and every other column is fetched as a
      // string.
      v->type = (b->sql_type & 0x1F) == SQL_TYPE_VARCHAR ? HOST_VARCHAR : HOST_STRING;
      return 0;
    case 2:
    case 3:
    case 4:
    case 5:
      v->type = kPlain[type];
      return 0;
    case 7:
      made = static_cast<char *>(mem_alloc_zero(sizeof(int32_t)));
      v->type = HOST_DATE;
      v->length = sizeof(int32_t);
      break;
    case 9:
    case 10:
    case 11:
    case 12:
      // BindLocator overwrites b->value without looking at it, so the old value has to be released
      // first.
      mem_free_and_null(&b->value);
      return BindLocator(v, b, type);
    case 15:
    case 21:
      made = reinterpret_cast<char *>(new_value<SqlDateTime>());
      v->type = HOST_DATETIME;
      break;
    case 16:
    case 17:
      made = reinterpret_cast<char *>(new_value<SqlInterval>());
      v->type = HOST_INTERVAL;
      break;
    default:
      return Fail(DB_ERR_UNSUPPORTED, -1);
  }
  if (made == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  mem_free_and_null(&b->value);
  b->value = made;
  // The client writes to the made value and not to the caller's buffer, which is filled only when
  // the row is delivered.
  v->data = made;
  return 0;
}

// Resets what the previous row left in the bindings. It must run before a fetch: the client then
// takes the qualifiers from the columns and allocates fresh memory for large values.
void NativeDbCursor::PrepareRow() {
  for (int16_t i = 0; bindings_ != nullptr && i < columns_; ++i) {
    ColumnBinding *b = &bindings_[i];
    SqlVariable *v = &output_->vars[i];
    // One cast serves both types, so the qualifier must lie at the same place in SqlInterval as in
    // SqlDateTime.
    if (v->type == HOST_DATETIME || v->type == HOST_INTERVAL) {
      // The client then uses the column's own qualifier.
      reinterpret_cast<SqlDateTime *>(b->value)->qualifier = 0;
      v->length = 0;
    } else if (v->type == HOST_LOCATOR && b->buffer != nullptr) {
      auto *loc = reinterpret_cast<Locator *>(b->value);
      if (loc->loctype != LOC_MEMORY) continue;
      // The previous row's block is freed only when owned. Otherwise the caller must have taken
      // the pointer already, because it is cleared next.
      if (b->owned != 0) mem_free_and_null(reinterpret_cast<char **>(b->buffer));
      *b->buffer = nullptr;
      loc->buffer = nullptr;
      *b->size = -1;
      loc->bufsize = -1;  // the client allocates
      if (b->length != nullptr) *b->length = 0;
    }
  }
}

// Goes from the client's value to text in work_, then to a record and then to a serial number. The
// record's fields come from the qualifier the value carries after the fetch. The caller's buffer
// must hold a double.
int16_t NativeDbCursor::DeliverDateTime(int32_t column) {
  ColumnBinding *b = &bindings_[column];
  const auto *value = reinterpret_cast<const SqlDateTime *>(b->value);
  DbDateTime record = {};
  int16_t first, last, digits;
  record_fields(value->qualifier, &first, &last, &digits);
  double serial = 0;
  if (ops_->esql->datetime_to_text(value, work_) != 0 ||
      db_text_to_datetime(work_, first, last, digits, &record) != 0 ||
      db_datetime_to_serial(&record, &serial) != 0)
    return Fail(DB_ERR_GENERAL, -1);
  // Copied by bytes because the caller's buffer need not be aligned for a double.
  std::memcpy(*b->buffer, &serial, sizeof serial);
  return 0;
}

// Takes the same path through work_ as DeliverDateTime, with a leading precision of 9.
int16_t NativeDbCursor::DeliverInterval(int32_t column) {
  ColumnBinding *b = &bindings_[column];
  const auto *value = reinterpret_cast<const SqlInterval *>(b->value);
  DbInterval record = {};
  int16_t first, last, digits;
  record_fields(value->qualifier, &first, &last, &digits);
  double number = 0;
  if (ops_->esql->interval_to_text(value, work_) != 0 ||
      db_text_to_interval(work_, first, last, kIntervalLeading, digits, &record) != 0)
    return Fail(DB_ERR_GENERAL, -1);
  // A first field of 0 or 2, year or month, is delivered in months. A first field of 4 or later is
  // delivered in days.
  const int converted =
      first <= 2 ? db_interval_to_months(&record, &number) : db_interval_to_days(&record, &number);
  if (converted != 0) return Fail(DB_ERR_GENERAL, -1);
  std::memcpy(*b->buffer, &number, sizeof number);
  return 0;
}

// Run after a successful fetch. It stops at the first column that fails, so earlier columns are
// already delivered by then.
int16_t NativeDbCursor::DeliverRow() {
  for (int16_t i = 0; bindings_ != nullptr && i < columns_; ++i) {
    ColumnBinding *b = &bindings_[i];
    SqlVariable *v = &output_->vars[i];
    if (b->buffer == nullptr) continue;
    // The indicator is the length answer for ordinary columns, with a negative one telling the
    // caller that the value is null.
    if (b->length != nullptr) *b->length = b->indicator;
    if (is_character(v->type)) {
      // Converted before trimming, so that the blanks are looked for in the final text.
      if (SheetText(b) != 0) return -1;
      trim_blanks(static_cast<char *>(*b->buffer), *b->size);
    }
    if (v->type == HOST_LOCATOR) {
      const auto *loc = reinterpret_cast<const Locator *>(b->value);
      // A locator carries its own null mark and size, so these replace the column's indicator.
      if (b->length != nullptr) *b->length = loc->indicator < 0 ? loc->indicator : loc->size;
      if (loc->loctype == LOC_MEMORY) {
        *b->buffer = loc->buffer;
        *b->size = loc->bufsize;
        if (SheetLargeText(b) != 0) return -1;
      }
      // The null test below reads the column's indicator, which does not speak for a locator.
      continue;
    }
    // A null leaves the caller's buffer untouched; only the length tells of it.
    if (b->indicator < 0) continue;
    int16_t failed = 0;
    // Client day 45000 is delivered as 45001.0, and ParameterValue takes the day off again on the
    // way in.
    if (v->type == HOST_DATE) {
      int32_t days;
      std::memcpy(&days, b->value, sizeof days);
      // The program's serial day numbers start one day earlier.
      const double serial = static_cast<double>(days) + 1;
      std::memcpy(*b->buffer, &serial, sizeof serial);
    } else if (v->type == HOST_DATETIME) {
      failed = DeliverDateTime(i);
    } else if (v->type == HOST_INTERVAL) {
      failed = DeliverInterval(i);
    }
    if (failed != 0) return failed;
  }
  return 0;
}

// Makes room up to index, so parameters may be bound in any order: index 3 first gives a count of
// 4. The area never shrinks. Growing may move the array, so a pointer to a variable must be taken
// afterwards.
int16_t NativeDbCursor::GrowInput(int32_t index) {
  const auto wanted = static_cast<size_t>(index) + 1;
  if (input_ == nullptr) {
    input_ = new_value<SqlDescriptorArea>();
    if (input_ == nullptr) return -1;
  }
  const auto have = static_cast<size_t>(input_->count);
  if (wanted <= have) return 0;
  // BindParameter releases a slot's old pointers before filling it, which relies on the added
  // slots being zero.
  if (mem_resize(&input_->vars, have * sizeof(SqlVariable), wanted * sizeof(SqlVariable)) == 0)
    return -1;
  input_->count = static_cast<int16_t>(wanted);
  return 0;
}

// Builds the values the client cannot take straight from the caller's memory. Whatever is made
// here hangs on v->data, and FreeInput or a new binding releases it by the host type, also after a
// failure.
int16_t NativeDbCursor::ParameterValue(SqlVariable *v, int16_t type, void *data, int32_t size,
                                       int32_t indicator, int16_t digits, int16_t first,
                                       int16_t last) {
  double number = 0;
  // These types arrive as a double. Without data the number stays 0.
  if (data != nullptr && (type == 7 || (type >= 13 && type <= 17) || type == 21))
    std::memcpy(&number, data, sizeof number);
  if (type == 7) {
    auto *days = new_value<int32_t>();
    if (days == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
    // Rounded to the nearest day, so 45001.0 gives 45000 and a tiny error below a whole number
    // does not lose a day. A null parameter keeps day 0.
    if (indicator >= 0) *days = static_cast<int32_t>(std::lround(number - 1));
    v->type = HOST_DATE;
    v->length = sizeof(int32_t);
    v->data = reinterpret_cast<char *>(days);
    return 0;
  }
  if (type >= 9 && type <= 12) {
    auto *loc = new_value<Locator>();
    if (loc == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
    v->type = HOST_LOCATOR;
    v->length = sizeof(Locator);
    v->data = reinterpret_cast<char *>(loc);
    loc->type = type == 10 || type == 12 ? SQL_TYPE_TEXT : SQL_TYPE_BYTE;
    if (type == 11 || type == 12) {
      loc->loctype = LOC_FILE_NAME;
      loc->fname = static_cast<char *>(data);
      loc->size = -1;
      // Opened only to learn now whether the file can be read, and closed at once. The client is
      // given the name, which must stay valid until it is used.
      const int fd = data != nullptr ? open(static_cast<const char *>(data), O_RDONLY) : -1;
      if (fd < 0) {
        sqlca.sqlcode = kMissingFile;
        return FromSqlca();
      }
      close(fd);
    } else {
      loc->loctype = LOC_MEMORY;
      loc->buffer = static_cast<char *>(data);
      loc->bufsize = size;
      // For data in memory the indicator argument carries the length of the data, while size is
      // the room in the buffer.
      loc->size = indicator;
    }
    return 0;
  }
  if (type == 13 || type == 15 || type == 21) {
    auto *value = new_value<SqlDateTime>();
    if (value == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
    v->type = HOST_DATETIME;
    v->data = reinterpret_cast<char *>(value);
    DbDateTime record = {};
    db_serial_to_datetime(number, &record);
    // Set after the conversion, so that the caller's fields decide the qualifier.
    record.first_field = first;
    record.last_field = last;
    record.fraction_digits = digits;
    return datetime_record_to_client(ops_->esql, &record, value) == 0 ? int16_t{0}
                                                                      : Fail(DB_ERR_GENERAL, -1);
  }
  if (type == 14 || type == 16 || type == 17) {
    auto *value = new_value<SqlInterval>();
    if (value == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
    v->type = HOST_INTERVAL;
    v->data = reinterpret_cast<char *>(value);
    DbInterval record = {};
    record.first_field = first;
    record.last_field = last;
    record.fraction_digits = digits;
    record.leading_precision = kIntervalLeading;
    // Type 16 counts days; types 14 and 17 count months.
    if (type == 16)
      db_days_to_interval(number, &record);
    else
      db_months_to_interval(number, &record);
    // Set again so that the qualifier follows the caller's fields, whatever the conversion left in
    // them.
    record.first_field = first;
    record.last_field = last;
    return interval_record_to_client(ops_->esql, &record, value) == 0 ? int16_t{0}
                                                                      : Fail(DB_ERR_GENERAL, -1);
  }
  return Fail(DB_ERR_UNSUPPORTED, -1);
}

// Fills one input variable. Types 1 to 5, 6 and 8 point at the caller's data or at a converted
// copy of it, so the data must stay valid until the client has read it. The remaining types go to
// ParameterValue.
int16_t NativeDbCursor::BindParameter(int32_t index, int16_t type, void *data, int32_t size,
                                      int32_t indicator, int16_t digits, int16_t first_field,
                                      int16_t last_field) {
  if (index < 0 || GrowInput(index) != 0) return Fail(DB_ERR_NO_MEMORY, -1);
  SqlVariable *v = &input_->vars[index];
  mem_free_and_null(&v->indicator);
  // A slot may be bound again. The same host types as in FreeInput mark data the cursor made; any
  // other pointer is just dropped.
  if (v->type == HOST_DATE || v->type == HOST_DATETIME || v->type == HOST_INTERVAL ||
      v->type == HOST_LOCATOR)
    mem_free_and_null(&v->data);
  *v = SqlVariable{};
  v->indicator = new_value<int16_t>();
  if (v->indicator == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  *v->indicator = static_cast<int16_t>(indicator < 0 ? -1 : 0);
  v->data = static_cast<char *>(data);
  // Host type and byte length, indexed by the type numbers 2 to 5.
  static const int16_t kPlain[][2] = {{0, 0},         {0, 0},          {HOST_SHORT, 2},
                                      {HOST_LONG, 4}, {HOST_FLOAT, 4}, {HOST_DOUBLE, 8}};
  switch (type) {
    case 1:
    case 6:
    case 8: {
      // The length word holds at most 32767.
      const size_t n = data != nullptr ? std::strlen(static_cast<char *>(data)) + 1 : 0;
      if (n > INT16_MAX) return Fail(DB_ERR_GENERAL, -1);
      v->data = ClientText(static_cast<char *>(data));
      if (v->data == nullptr && data != nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
      // Measured again because conversion can lengthen a text. With its NUL counted, 32766
      // characters is the longest that fits.
      const size_t sent = v->data != nullptr ? std::strlen(v->data) + 1 : 0;
      if (sent > INT16_MAX) return Fail(DB_ERR_GENERAL, -1);
      v->type = HOST_STRING;
      v->length = static_cast<int16_t>(sent);
      break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
      v->type = kPlain[type][0];
      v->length = kPlain[type][1];
      break;
    default: {
      // Drops the caller's pointer, so that after a failure data is either null or a value the
      // cursor made.
      v->data = nullptr;
      const int16_t made =
          ParameterValue(v, type, data, size, indicator, digits, first_field, last_field);
      if (made != 0) return made;
    }
  }
  SetStatusCode(0);
  return 0;
}
