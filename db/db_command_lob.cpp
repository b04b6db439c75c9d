// Large-object columns bound by the database statement (sub-command 26):
// written to a file at every fetch, or decoded into a named picture or a
// named object of the registry.
#include <cstring>

#include "data/messages.h"
#include "db/db_command.h"
#include "db/db_command_impl.h"
#include "db/db_hooks.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "script/args.h"
#include "script/name_registry.h"
#include "sheet/picture_names.h"

namespace {

// Holds a length byte, PSTR_MAX_LEN characters and a closing NUL, so one size serves both the
// LenString and the C form of a name.
constexpr size_t kTextSize = PSTR_MAX_LEN + 2;

// These are the values of a raw byte in the statement's arguments, so they must keep their
// numbers.
enum LobTarget { LOB_FILE = 0, LOB_PICTURE = 1, LOB_NAMED_OBJECT = 2 };

int16_t refuse_name(int error, const char *name) {
  LenString pname[kTextSize];
  LenString text[kTextSize];
  format_pstr(text, msg_cstr(error), c_to_pstr_buf(name, pname));
  report_error_text(text, error);
  return DB_CMD_FAILED;
}

// The bytes a fetch left in a column bound for a callback; false when the
// value is NULL or empty.
bool fetched_bytes(const DbColumnDesc *c, const uint8_t **data, int32_t *length) {
  *data = static_cast<const uint8_t *>(c->buffer);
  *length = c->data_length;
  return *data != nullptr && *length > 0;
}

int16_t bind_file(DbStmtHandle *h, const char *column, char *target) {
  LenString name[kTextSize];
  if (target[0] == '\0' || !is_valid_filename(c_to_pstr_buf(target, name))) {
    return refuse_name(DB_CMD_ERR_FILE_NAME, target);
  }
  return db_stmt_bind_by_name(h, column, DB_VALUE_BINARY_FILE, target, -1, 0);
}

// An entry the platform's decoder left empty keeps the bytes fetched.
bool keep_bytes(RegistryNode *node, const uint8_t *data, int32_t length) {
  // Data set by the decoder stands. Otherwise the node gets its own copy, since the fetched bytes
  // belong to the column's buffer, and words[0] records the length.
  if (node->data != nullptr) return true;
  void *copy = mem_alloc_zero(static_cast<size_t>(length));
  if (copy == nullptr) return false;
  std::memcpy(copy, data, static_cast<size_t>(length));
  node->data = copy;
  node->words[0] = length;
  return true;
}

}  // namespace

// Returns 0 when the picture is registered and -1 otherwise. Decoding comes before the old picture
// is removed, so bytes that do not decode leave the earlier picture in place.
int16_t db_fetch_to_picture(DbColumnDesc *column) {
  const uint8_t *data = nullptr;
  int32_t length = 0;
  if (!fetched_bytes(column, &data, &length)) return -1;
  PictRecord *picture = db_hooks.decode_picture(data, length);
  if (picture == nullptr) return -1;
  LenString name[kTextSize];
  c_to_pstr_buf(column->callback_name, name);
  // Binding required a free name, so a picture found here was registered later, for example by the
  // previous row's fetch; the new one replaces it.
  if (picture_lookup(name) != nullptr) picture_unregister(name);
  if (picture_register(picture, name, msg_lookup(MSG_DB_FETCHED_SOURCE))) return 0;
  db_hooks.free_picture(picture);
  return -1;
}

// Each step runs only if the one before it succeeded, and a failure falls through to the freeing
// of the node. The node must start zeroed: a null data field tells keep_bytes that the decoder
// stored nothing.
int16_t db_fetch_to_named_object(DbColumnDesc *column) {
  const uint8_t *data = nullptr;
  int32_t length = 0;
  if (!fetched_bytes(column, &data, &length)) return -1;
  auto *node = static_cast<RegistryNode *>(mem_alloc_zero(sizeof(RegistryNode)));
  LenString name[kTextSize];
  if (node != nullptr && db_hooks.object_decode(node, data, length) &&
      keep_bytes(node, data, length) &&
      name_registry_add(node, c_to_pstr_buf(column->callback_name, name),
                        msg_lookup(MSG_DB_FETCHED_SOURCE))) {
    return 0;
  }
  name_registry_free_list(node);
  return -1;
}

int16_t db_cmd_bind_large_object(const uint8_t **p, DbStmtHandle **used) {
  DbStmtHandle *h = nullptr;
  // A bad handle is only remembered here, because the arguments after it must still be read for *p
  // to move past them.
  const int16_t status = db_handle_from_arg(p, &h, 1);
  *used = h;
  char column[kTextSize], target[kTextSize];
  db_cmd_read_text(p, column);
  db_cmd_read_text(p, target);
  LenString name[kTextSize];
  c_to_pstr_buf(target, name);
  // For a picture or an object, a name already in use is reported before the handle's status is
  // looked at; for a file the status comes first.
  switch (arg_raw_byte(p)) {
    case LOB_FILE:
      return status < 0 ? status : bind_file(h, column, target);
    case LOB_PICTURE:
      if (picture_lookup(name) != nullptr) return refuse_name(ERR_ALREADY_REGISTERED, target);
      if (status < 0) return status;
      return db_stmt_set_fetch_callback(h, column, db_fetch_to_picture, 0, target);
    case LOB_NAMED_OBJECT:
      if (name_registry_find(name) != nullptr) return refuse_name(ERR_ALREADY_REGISTERED, target);
      if (status < 0) return status;
      return db_stmt_set_fetch_callback(h, column, db_fetch_to_named_object, 0, target);
    default:
      report_error(DB_CMD_ERR_UNKNOWN_OPTION);
      return DB_CMD_FAILED;
  }
}
