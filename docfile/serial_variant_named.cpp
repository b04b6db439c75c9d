// Named-item keys (code 47), entries (codes 50 and 51) and embedded
// scripts (code 27).
#include "data/messages.h"
#include "docfile/object_file_hooks.h"
#include "docfile/serial_variant.h"
#include "foundation/app_option.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/doctype.h"
#include "script/script_file.h"
#include "script/script_object.h"

namespace {

// Compared with the key after it is cut to 16 bits, so -32768 can never be a usable key.
constexpr int16_t KEY_FAILED = INT16_MIN;
// Written in place of the first value of a flagged entry.
constexpr int32_t ENTRY_FLAGGED_VALUE = -3;
// Load flags of an embedded script, and what a control's script adds.
constexpr uint32_t SCRIPT_LOAD_FLAGS = 0x59;
// Differs from SCRIPT_LOAD_FLAGS by one bit: 0x59 without 0x08 is 0x51.
constexpr uint32_t SCRIPT_LOAD_FLAGS_OPTION = 0x51;  // APP_OPTION_UNLISTED_SCRIPTS
constexpr uint32_t SCRIPT_LOAD_IN_CONTROL = 0x40000;

// A lone length byte of 0, written where an entry or key has no text.
const LenString empty_text[1] = {0};

// Adapts the script code's untyped pointer to the byte callback of rec_io.
int script_writer(const void *data, int32_t length) {
  return rec_io.write_callback(static_cast<const uint8_t *>(data), length);
}

int script_reader(void *destination, int32_t length) {
  return rec_io.read_callback(static_cast<uint8_t *>(destination), length);
}

// Whether the walk is in a control's head: its script loads as a control's.
bool in_control_head(const RecCall *call) {
  // Bindings are compared by address, so an equal copy of the head's binding would not count.
  const RecBinding *head = object_file_hooks.control_head_binding(call->version);
  return head != nullptr && call->binding == head;
}

}  // namespace

// Key 5 is stored as the byte 5 and an empty text; a negative key is looked up and stored as its
// code and name.
int rvar_named_item_write(RecCall *call, const int16_t *key) {
  if (call->version <= 2) return 0;
  if (*key >= 0) {
    // The code has one byte, so a key of 256 or more fails rather than being cut.
    if (*key > UINT8_MAX) return 0;
    rec_put_u8(call, static_cast<uint8_t>(*key));
    return rec_put_pstr(call, empty_text);
  }
  int code = 0;
  const LenString *name = namedset_lookup(*key, &code, nullptr, nullptr, nullptr);
  rec_put_u8(call, static_cast<uint8_t>(code));
  return rec_put_pstr(call, name);
}

int rvar_named_item_read(RecCall *call, int16_t *key) {
  if (call->version <= 2) return 0;
  uint8_t code = 0;
  LenString *name = nullptr;
  if (!rec_get_u8(call, &code) || !rec_get_pstr(call, &name)) return 0;
  // An empty name means the code itself is the key. The text is freed here too, as one of length 0
  // may still be allocated.
  if (name == nullptr || name[0] == 0) {
    mem_free_and_null(&name);
    *key = code;
    return 1;
  }
  *key = static_cast<int16_t>(doctype_define_from_file(code, name));
  mem_free_and_null(&name);
  return *key != KEY_FAILED;
}

// Each part is committed on its own: two long texts pass the margin.
int rvar_entry_write(RecCall *call, const RecEntry *entry) {
  if (!rec_put_pstr(call, entry->name != nullptr ? entry->name : empty_text) || !rec_commit(call) ||
      !rec_put_pstr(call, entry->text2 != nullptr ? entry->text2 : empty_text) ||
      !rec_commit(call)) {
    return 0;
  }
  // A flagged entry loses its first value: 7 goes out as -3. rvar_entry_read returns that -3 in
  // value1 and does not touch the flag.
  rec_put_i32(call, entry->flag != 0 ? ENTRY_FLAGGED_VALUE : entry->value1);
  rec_put_i32(call, entry->value2);
  rec_put_i16(call, entry->word1);
  rec_put_i16(call, entry->word2);
  return 1;
}

int rvar_entry_read(RecCall *call, RecEntry *entry) {
  // Cleared first, so that after a failed read the caller finds null or a text that was read, not
  // a stale pointer.
  entry->name = entry->text2 = nullptr;
  if (!rec_get_pstr(call, &entry->name) || !rec_get_pstr(call, &entry->text2) ||
      !rec_get_i32(call, &entry->value1) || !rec_get_i32(call, &entry->value2) ||
      !rec_get_i16(call, &entry->word1) || !rec_get_i16(call, &entry->word2)) {
    return 0;
  }
  // A negative first word drops the name but keeps the second text.
  if (entry->word1 < 0) mem_free_and_null(&entry->name);
  return 1;
}

// The old form stores only the name and one word; the other values become 0.
int rvar_entry_old_read(RecCall *call, RecEntry *entry) {
  entry->name = entry->text2 = nullptr;
  entry->value1 = entry->value2 = 0;
  entry->word2 = 0;
  if (!rec_get_pstr(call, &entry->name) || !rec_get_i16(call, &entry->word1)) return 0;
  // Duplicated so that the entry owns this text as it owns one that was read.
  entry->text2 = pstr_dup(msg_lookup(MSG_DEFAULT_SETUP));
  return entry->text2 != nullptr;
}

int rvar_script_write(RecCall *call, ScriptObject *const *slot) {
  rec_put_u8(call, *slot != nullptr ? 1 : 0);
  // The presence byte must leave the buffer before the script, which script_writer sends directly
  // to the callback.
  if (!rec_commit(call)) return 0;
  if (*slot == nullptr) return 1;
  int ok = script_write_embedded(*slot, script_writer);
  call->out = rec_io.out_pos;
  return ok;
}

int rvar_script_read(RecCall *call, ScriptObject **slot) {
  uint8_t present = 0;
  // Only 0 and 1 are accepted; any other byte fails the read.
  if (!rec_get_u8(call, &present) || present > 1) return 0;
  // The slot keeps what it held when no script is stored.
  if (present == 0) return 1;
  uint32_t flags = (app_option_word & APP_OPTION_UNLISTED_SCRIPTS) ? SCRIPT_LOAD_FLAGS_OPTION
                                                                   : SCRIPT_LOAD_FLAGS;
  if (in_control_head(call)) flags |= SCRIPT_LOAD_IN_CONTROL;
  return script_load_into_slot(nullptr, flags, nullptr, script_reader, slot, call->version, 0);
}
