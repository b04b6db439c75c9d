// Writing scripts: to their own file (file form or plain text), embedded
// in a document at the save's target version, and the size of the
// embedded form.
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream_text.h"
#include "script/debugger.h"
#include "script/named_events.h"
#include "script/script_file_impl.h"
#include "script/script_tables.h"
#include "script/script_window.h"
#include "sheet/user_hooks.h"

int16_t script_save_version = SCRIPT_VERSION_CURRENT;
uint16_t script_save_notes = 0;

namespace {

// The message-box command that replaces code an older version cannot run.
constexpr int COMMAND_MESSAGE_BOX = 35;
// The target version that writes without storing editor text first.
constexpr int SAVE_VERSION_RAW = 32767;

// Everything the embedded form writes, decided before anything is written
// so that the size and the bytes always agree.
struct EmbeddedPlan {
  ScriptObject header;  // a shallow copy whose header fields are written
  uint8_t header_bytes[SCRIPT_HEADER_FULL];
  int header_length;
  const uint8_t *code;
  uint8_t stub[PSTR_MAX_LEN + 8];
  uint8_t *settings;  // owned when re-encoded
  bool settings_owned;
  uint8_t named_table[NAMED_EVENT_TABLE_MAX];
  int named_length;  // 0: no table
  uint16_t notes;
};

// The named-event table of the script into `table`; the number of its
// entries in *entries. The length, 0 when there are no entries, -1 when it
// does not fit.
int build_named_table(const ScriptObject *script, uint8_t *table, int32_t *entries) {
  *entries = 0;
  if (script->named_handler_count <= 0) return 0;
  int length = named_event_write_table(table, NAMED_EVENT_TABLE_MAX, script);
  if (length <= 2) return length < 0 ? -1 : 0;
  for (int at = 2; at < length; at += 1 + table[at] + 4) ++*entries;
  return length;
}

// Code for an older version that cannot run the script's: a message box
// statement showing message 128. The statement's length word counts
// itself and the command bytes after it.
int32_t build_stub(uint8_t *stub) {
  const LenString *text = msg_pstr(MSG_SCRIPT_STUB_TEXT);
  int n = text[0];
  stub[0] = OP_LONG_STATEMENT;
  le_put_u16(stub + 1, static_cast<uint16_t>(n + 5));
  stub[3] = COMMAND_MESSAGE_BOX;
  stub[4] = 0;
  std::memcpy(stub + 5, text, 1u + n);
  stub[6 + n] = OP_END_RUN;
  return n + 7;
}

void plan_free(EmbeddedPlan *plan) {
  if (plan->settings_owned) mem_free_and_null(&plan->settings);
}

// Decides the embedded form of the script at the target version. 0 when
// the settings cannot be re-encoded or the named table does not fit.
int plan_embedded(ScriptObject *script, EmbeddedPlan *plan) {
  int target = script_save_version;
  std::memset(static_cast<void *>(plan), 0, sizeof *plan);
  plan->header = *script;
  ScriptObject &h = plan->header;
  plan->code = script->code;
  if (target > 9 || target >= script->version) {
    if (script->version >= SCRIPT_VERSION_FIRST_NEW) {
      h.header_flags &= ~static_cast<uint16_t>(SCRIPT_HDR_OLD_CODE);
      if (script->version <= 9) plan->notes |= SCRIPT_NOTE_OLD_3_9;
    } else {
      h.header_flags |= SCRIPT_HDR_OLD_CODE;
      plan->notes |= SCRIPT_NOTE_OLD_1_2;
    }
  } else {
    h.code_length = build_stub(plan->stub);
    plan->code = plan->stub;
    plan->notes |= SCRIPT_NOTE_REPLACED |
                   (target <= SCRIPT_VERSION_OLD ? SCRIPT_NOTE_OLD_1_2 : SCRIPT_NOTE_OLD_3_9);
  }
  plan->settings = script->settings;
  // Readers look for the block only when the header flag says it is there.
  if (target <= SCRIPT_VERSION_OLD || script->settings_length <= 0 ||
      !(script->header_flags & SCRIPT_HDR_SETTINGS)) {
    h.settings_length = 0;
    plan->settings = nullptr;
  } else if (target != script->version) {
    int32_t length;
    if (!scriptwin_settings_convert(script, target, &plan->settings, &length)) return 0;
    plan->settings_owned = true;
    h.settings_length = length;
  }
  if (h.settings_length == 0) {
    h.header_flags &= ~static_cast<uint16_t>(SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS);
  }
  h.named_handler_count = 0;
  if (target > 9) {
    int32_t entries;
    plan->named_length = build_named_table(script, plan->named_table, &entries);
    if (plan->named_length < 0) {
      plan_free(plan);
      return 0;
    }
    h.named_handler_count = entries;
  }
  bool full = target >= script->version;
  plan->header_length = script_header_build(&h, plan->header_bytes, full ? 1 : 0);
  return 1;
}

int32_t plan_size(const EmbeddedPlan *plan) {
  const ScriptObject &h = plan->header;
  int32_t settings = script_save_version >= SCRIPT_VERSION_FIRST_NEW ? h.settings_length : 0;
  return plan->header_length + h.code_length + h.source_length + settings + plan->named_length;
}

int write_through(ScriptWriter writer, const void *data, int32_t length) {
  return length <= 0 || writer(data, length);
}

// The editor's text goes into the script first; the settings block is
// dropped when empty.
int prepare_embedded(ScriptObject *script) {
  if (scriptwin_of_script(script) != nullptr &&
      !script_compile_window(script, SCRIPT_COMPILE_STORE_ONLY)) {
    report_error(ERR_SCRIPT_EDITOR_TEXT);
    return 0;
  }
  if (script->settings == nullptr || script->settings_length <= 0) {
    mem_free_and_null(&script->settings);
    script->settings_length = 0;
    script->header_flags &= ~static_cast<uint16_t>(SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS);
  }
  return 1;
}

// Writes n bytes in pieces; the stream status.
int write_pieces(StreamRecord *file, const void *data, int32_t n) {
  const auto *p = static_cast<const uint8_t *>(data);
  for (int32_t at = 0; at < n; at += SCRIPT_READ_PIECE) {
    int32_t piece = n - at < SCRIPT_READ_PIECE ? n - at : SCRIPT_READ_PIECE;
    int status = stream_write(file, p + at, piece);
    if (status != IO_OK) return status;
  }
  return IO_OK;
}

// The file form of the script: signature, character-set id, full header,
// code, source, settings and named-event table. Scripts with old code are
// written with the newer header and the old-code flag, which the loader
// reads back as version 2.
int write_binary(ScriptObject *script, StreamRecord *file) {
  ScriptObject h = *script;
  if (script->version < SCRIPT_VERSION_FIRST_NEW) h.header_flags |= SCRIPT_HDR_OLD_CODE;
  if (!(h.header_flags & SCRIPT_HDR_SETTINGS) || script->settings == nullptr) h.settings_length = 0;
  uint8_t table[NAMED_EVENT_TABLE_MAX];
  int32_t entries = 0;
  int table_length = 0;
  if (script->version == SCRIPT_VERSION_CURRENT) {
    table_length = build_named_table(script, table, &entries);
    if (table_length < 0) return IO_TOO_LARGE;
  }
  h.named_handler_count = entries;
  uint8_t prefix[SCRIPT_SIGNATURE_BYTES + 4];
  std::memcpy(prefix, script_signature_for(script->version), SCRIPT_SIGNATURE_BYTES);
  le_put_u32(prefix + SCRIPT_SIGNATURE_BYTES, charset_id);
  uint8_t header[SCRIPT_HEADER_FULL];
  script_header_build(&h, header, 1);
  int status = stream_write(file, prefix, sizeof prefix);
  if (status == IO_OK) status = stream_write(file, header, SCRIPT_HEADER_FULL);
  if (status == IO_OK) status = write_pieces(file, script->code, h.code_length);
  if (status == IO_OK) status = write_pieces(file, script->source, h.source_length);
  if (status == IO_OK) status = write_pieces(file, script->settings, h.settings_length);
  if (status == IO_OK) status = write_pieces(file, table, table_length);
  return status;
}

}  // namespace

void script_write_begin(int version) {
  script_save_version = static_cast<int16_t>(version);
  script_save_notes = 0;
}

void script_write_end(int report) {
  if (report && (script_save_notes & SCRIPT_NOTE_REPLACED)) {
    int inserted =
        script_save_notes & SCRIPT_NOTE_OLD_1_2 ? MSG_SCRIPT_REPLACED_1_2 : MSG_SCRIPT_REPLACED_3_9;
    char which[PSTR_MAX_LEN + 1], text[2 * PSTR_MAX_LEN + 2];
    msg_copy_cstr(inserted, which);
    format_text(text, sizeof text, msg_cstr(MSG_SCRIPT_REPLACED), which);
    user_hooks.notice(text);
  }
  script_save_version = SCRIPT_VERSION_CURRENT;
  script_save_notes = 0;
}

int32_t script_file_size(ScriptObject *script) {
  if (script == nullptr) return 0;
  EmbeddedPlan plan;
  if (!plan_embedded(script, &plan)) return 0;
  int32_t size = plan_size(&plan);
  plan_free(&plan);
  return size;
}

int script_write_embedded(ScriptObject *script, ScriptWriter writer) {
  if (!prepare_embedded(script)) return 0;
  EmbeddedPlan plan;
  if (!plan_embedded(script, &plan)) return 0;
  script_save_notes |= plan.notes;
  const ScriptObject &h = plan.header;
  bool with_settings = script_save_version >= SCRIPT_VERSION_FIRST_NEW;
  int ok = write_through(writer, plan.header_bytes, plan.header_length) &&
           write_through(writer, plan.code, h.code_length) &&
           write_through(writer, script->source, h.source_length) &&
           (!with_settings || write_through(writer, plan.settings, h.settings_length)) &&
           write_through(writer, plan.named_table, plan.named_length);
  plan_free(&plan);
  return ok;
}

int script_write_file(ScriptObject *script, int prepare_only) {
  bool text = script->text_form != 0 || script_save_version < SCRIPT_VERSION_CURRENT;
  bool debug = debugger_watches_scripts();
  bool text_only = script->header_flags & SCRIPT_HDR_TEXT_ONLY;
  if (script_save_version != SAVE_VERSION_RAW &&
      !script_compile_window(script, SCRIPT_COMPILE_STORE_ONLY) && !text && !debug && text_only) {
    report_error(ERR_SCRIPT_EDITOR_TEXT);
    return 0;
  }
  if (!text_only && !script_compile_window(script, debug ? SCRIPT_COMPILE_DEBUG : 0)) return 0;
  if (prepare_only) return 1;
  StreamRecord *file = &script->file;
  if (stream_begin_save(file) != IO_OK) {
    report_io_error();
    return 0;
  }
  int status;
  if (text) {
    int32_t length = script->source_length > 0 ? script->source_length - 1 : 0;
    status = stream_write_text(file, script->source, length);
  } else {
    status = write_binary(script, file);
  }
  return stream_end_save(file, status != IO_OK) == IO_OK;
}
