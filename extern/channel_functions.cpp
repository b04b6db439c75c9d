// The formula functions of channels, files, bundles and externals: reading
// and querying channels, a file's line count, directory listings, the
// current directory, URL schemes, bundle entries and the loaded externals.
// Calls into the channel layer keep the interpreter's registers as they
// were: a wait there may run other scripts.
#include "extern/channel_functions.h"

#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "extern/boundin.h"
#include "extern/bundle.h"
#include "extern/channels.h"
#include "extern/externals_list.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "formula/standins.h"
#include "formula/value_stack.h"
#include "foundation/filesys.h"
#include "foundation/memory.h"
#include "foundation/url.h"
#include "foundation/value.h"

namespace {

enum FunctionId {
  ID_EXTERNALS = 52,
  ID_BUNDLE_ENTRIES = 145,
  ID_FILE_LINES = 156,
  ID_CHANNEL_POSITION = 157,
  ID_READ_LINE = 158,
  ID_READ_BLOCK = 159,
  ID_CURRENT_DIR = 162,
  ID_CHANNEL_LIST = 163,
  ID_DIRECTORY = 164,
  ID_URL_SCHEME = 165,
  ID_LIBRARY_FUNCTIONS = 168,
  ID_BOUNDIN_LIBRARIES = 172,
  ID_CHANNEL_WRITTEN = 190,
  ID_CHANNEL_SIZE = 192,
};

constexpr int BLOCK_MAX = 255;

// A text argument copied out with a NUL after it: the argument itself may
// lie in the string heap, a cell or the code, where no byte past it is ours.
struct Name {
  LenString text[PSTR_MAX_LEN + 2];
  char c[PSTR_MAX_LEN + 1];
};

// Fetches the text at `slot` into `name`; the slot is released and
// cleared. false leaves the fetch's error in the slot.
bool fetch_name(ValueRecord *slot, Name *name) {
  if (!val_fetch_strings(slot, 1)) return false;
  const LenString *text = vm_text_args[0];
  std::memcpy(name->text, text, text[0] + 1u);
  name->text[text[0] + 1] = 0;
  pstr_to_c_buf(name->text, name->c);
  vm_release_value(slot);
  val_clear(slot);
  return true;
}

void set_error(ValueRecord *slot, int code) {
  vm_release_value(slot);
  val_clear(slot);
  val_set_error(slot, code);
}

void set_status(ValueRecord *slot, int status, int32_t value) {
  if (status == IO_OK) {
    val_set_int(slot, value);
  } else {
    val_set_error(slot, CHANNEL_ERROR_BASE + status);
  }
}

// A negative result -n of the channel layer is the error n.
void set_signed(ValueRecord *slot, int32_t n) {
  if (n < 0) {
    val_set_error(slot, -n);
  } else {
    val_set_int(slot, n);
  }
}

// Texts of `count` elements into column `column` of the array.
bool set_texts(ValueRecord *out, const LenString *const *texts, int32_t count, int column) {
  for (int32_t row = 0; row < count; row++) {
    const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
    if (!val_array_set_string(out, subs, texts[row])) return false;
  }
  return true;
}

template <typename Number>
bool set_numbers(ValueRecord *out, const Number *numbers, int32_t count, int column) {
  for (int32_t row = 0; row < count; row++) {
    const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
    const double n = numbers[row];
    if (!val_array_set_number(out, subs, &n)) return false;
  }
  return true;
}

bool make_table(ValueRecord *out, int32_t rows, int columns) {
  if (rows > 0x8000) return false;
  const uint16_t extents[2] = {static_cast<uint16_t>(rows), static_cast<uint16_t>(columns)};
  return val_make_array(out, 2, extents) != 0;
}

void free_texts(LenString ***texts, int32_t count) {
  if (*texts == nullptr) return;
  for (int32_t i = 0; i < count; i++) mem_free_and_null(&(*texts)[i]);
  mem_free_and_null(texts);
}

// The table in `out`, or error 21 with nothing left behind.
void finish_table(ValueRecord *out, bool ok) {
  if (ok) return;
  val_clear(out);
  val_set_error(out, VALERR_OUT_OF_MEMORY);
}

void directory_table(const Name &name, ValueRecord *out) {
  LenString **names = nullptr, **kinds = nullptr;
  int32_t *sizes = nullptr, count = 0;
  bool ok = check_channel_dir(name.text, &names, &kinds, &sizes, &count);
  ok = ok && make_table(out, count, 3) && set_texts(out, names, count, 0) &&
       set_texts(out, kinds, count, 1) && set_numbers(out, sizes, count, 2);
  free_texts(&names, count);
  free_texts(&kinds, count);
  mem_free_and_null(&sizes);
  finish_table(out, ok);
}

// Runs the channel call for `id` on the name, its answer into `slot`.
void channel_call(int id, const Name &name, int32_t count, ValueRecord *slot) {
  LenString buffer[PSTR_MAX_LEN + 2];
  int32_t value = 0;
  int status;
  switch (id) {
    case ID_FILE_LINES:
      return set_signed(slot, count_file_lines(name.text));
    case ID_CHANNEL_POSITION:
      return set_signed(slot, channel_position(name.text));
    case ID_READ_LINE:
    case ID_READ_BLOCK:
      value = count;
      status = channel_read(name.text, buffer, &value, id == ID_READ_LINE);
      if (status != IO_OK) return set_status(slot, status, 0);
      val_set_string(slot, buffer);
      return;
    case ID_DIRECTORY:
      return directory_table(name, slot);
    case ID_CHANNEL_WRITTEN:
      status = channel_written(name.text, &value);
      return set_status(slot, status, value);
    default:
      status = channel_size(name.text, &value);
      return set_status(slot, status, value);
  }
}

// The bracket of a call into the channel layer: the stack pointer names the
// function's slot meanwhile (a wait there may run scripts that move the
// stack); the answer goes to the slot as it lies afterwards.
ValueRecord *bracketed(int id, const Name &name, int32_t count, ValueRecord *slot) {
  ValueRecord *saved_sp = vm_sp;
  const uint8_t *saved_pc = vm_pc;
  const uint32_t saved_index = vstack_index(saved_sp);
  const uint32_t index = vstack_index(slot);
  vm_sp = slot;
  ValueRecord answer{};
  channel_call(id, name, count, &answer);
  slot = vstack_at(index);
  *slot = answer;
  vm_sp = vstack_at(saved_index);
  vm_pc = saved_pc;
  return slot;
}

ValueRecord *channel_function(ValueRecord *top, const uint8_t **, int opcode) {
  Name name;
  if (!fetch_name(top, &name)) {
    set_error(top, VALERR_INVALID);
    return top;
  }
  return bracketed(opcode - OP_PAGE239_BASE, name, 0, top);
}

ValueRecord *read_block(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = top - 1;
  const bool counted = val_fetch_ints(top, 1) && vm_int_args[0] >= 1 && vm_int_args[0] <= BLOCK_MAX;
  const int32_t count = vm_int_args[0];
  vm_pop_values(top, 1, 1);
  Name name;
  if (!counted || !fetch_name(first, &name)) {
    set_error(first, VALERR_INVALID);
    return first;
  }
  return bracketed(ID_READ_BLOCK, name, count, first);
}

ValueRecord *url_scheme(ValueRecord *top, const uint8_t **, int) {
  Name name;
  if (fetch_name(top, &name)) val_set_int(top, url_scheme_index(name.text));
  return top;
}

// The entries of the bundle file at `path`, opened for the call when it
// is not open (and closed again). 0, or the error value to give.
int bundle_listing(const LenString *path, LenString ***names, int16_t **types, int32_t *count) {
  int descriptor = find_bundle(path);
  const bool opened_here = descriptor < 0;
  if (opened_here) descriptor = open_bundle(path, BUNDLE_LOAD_ALL);
  if (descriptor < 0) return ERR_NOT_A_BUNDLE;
  const int listed = list_bundle_entries(descriptor, names, types, count);
  if (opened_here) close_bundle(descriptor);
  return listed ? 0 : ERR_BUNDLE_NOT_LISTED;
}

ValueRecord *bundle_entries(ValueRecord *top, const uint8_t **, int) {
  Name name;
  if (!fetch_name(top, &name)) return top;
  LenString **names = nullptr;
  int16_t *types = nullptr;
  int32_t count = 0;
  const int error = bundle_listing(name.text, &names, &types, &count);
  if (error != 0) {
    val_set_error(top, error);
  } else {
    const bool ok = make_table(top, count, 2) && set_texts(top, names, count, 0) &&
                    set_numbers(top, types, count, 1);
    finish_table(top, ok);
  }
  free_texts(&names, count);
  mem_free_and_null(&types);
  return top;
}

ValueRecord *library_functions(ValueRecord *top, const uint8_t **, int) {
  Name name;
  if (fetch_name(top, &name)) boundin_describe(top, name.text);
  return top;
}

ValueRecord *externals(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  const int kinds = opcode - OP_PAGE239_BASE == ID_EXTERNALS
                        ? LIST_EXTERNAL_PROGRAMS | LIST_EXTERNAL_LIBRARIES | LIST_EXTERNAL_SERVERS
                        : LIST_EXTERNAL_LIBRARIES;
  // The texts belong to the externals: only the lists are freed.
  const LenString **names = nullptr, **texts = nullptr;
  int32_t count = 0;
  bool ok = list_externals(&names, &texts, &count, kinds) != 0;
  ok = ok && make_table(v, count, 2) && set_texts(v, names, count, 0) &&
       set_texts(v, texts, count, 1);
  mem_free_and_null(&names);
  mem_free_and_null(&texts);
  finish_table(v, ok);
  return v;
}

ValueRecord *current_dir(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = vstack_push(top);
  if (v != nullptr) val_set_string(v, current_dir_pstr());
  return v;
}

ValueRecord *open_channels(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = vstack_push(top);
  if (v != nullptr) channel_list(v);
  return v;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(ID_EXTERNALS), externals},
    {row(ID_BUNDLE_ENTRIES), bundle_entries},
    {row(ID_FILE_LINES), channel_function},
    {row(ID_CHANNEL_POSITION), channel_function},
    {row(ID_READ_LINE), channel_function},
    {row(ID_READ_BLOCK), read_block},
    {row(ID_CURRENT_DIR), current_dir},
    {row(ID_CHANNEL_LIST), open_channels},
    {row(ID_DIRECTORY), channel_function},
    {row(ID_URL_SCHEME), url_scheme},
    {row(ID_LIBRARY_FUNCTIONS), library_functions},
    {row(ID_BOUNDIN_LIBRARIES), externals},
    {row(ID_CHANNEL_WRITTEN), channel_function},
    {row(ID_CHANNEL_SIZE), channel_function},
};

}  // namespace

const FunctionList channel_function_list = {rows, std::size(rows)};
