#include "script/script_copy.h"

#include <cstring>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"

namespace {

// Clears what the copy shares with its source but must own or build
// itself: the run-time tables, the owned blocks, the file's names and
// handles, the list links and the event bookkeeping.
void clear_borrowed(ScriptObject *copy) {
  // The copy owns its record and its file names whatever the source's
  // holder arranged for the source.
  copy->flags &= ~(SCRIPT_LINKED | SCRIPT_CALLER_OWNS_RECORD | SCRIPT_KEEP_FILE);
  copy->code = nullptr;
  copy->references = nullptr;
  copy->externs = nullptr;
  copy->globals = nullptr;
  copy->procedures = nullptr;
  copy->source = nullptr;
  copy->settings = nullptr;
  copy->file.base_name = copy->file.full_path = nullptr;
  copy->file.descriptor = -1;
  copy->file.buffer = nullptr;
  copy->file.file = nullptr;
  copy->file.net = nullptr;
  copy->next = copy->previous = nullptr;
  copy->serial = 0;  // linking gives the copy a serial of its own
  if (copy->use_count > 1) copy->use_count = 1;
  std::memset(copy->event_busy, 0, sizeof copy->event_busy);
}

int dup_bytes(const void *source, int32_t length, void **out) {
  if (source == nullptr || length <= 0) return 1;
  return mem_dup_block(source, out, static_cast<size_t>(length));
}

int dup_name(const LenString *source, LenString **out) {
  return source == nullptr || pstr_assign(out, source);
}

// The copy's own blocks and names, then its run-time tables.
int fill(const ScriptObject *script, ScriptObject *copy) {
  if (!dup_bytes(script->source, script->source_length, reinterpret_cast<void **>(&copy->source)))
    return 0;
  if (!dup_bytes(script->code, script->code_length, reinterpret_cast<void **>(&copy->code)))
    return 0;
  if (!dup_name(script->file.base_name, &copy->file.base_name)) return 0;
  if (!dup_name(script->file.full_path, &copy->file.full_path)) return 0;
  if (!dup_bytes(script->settings, script->settings_length,
                 reinterpret_cast<void **>(&copy->settings)))
    return 0;
  return copy->code == nullptr || script_link(copy);
}

}  // namespace

int script_copy_object(const ScriptObject *script, ScriptObject **out) {
  if (script == nullptr) return 0;
  void *block = nullptr;
  if (!mem_dup_block(script, &block, sizeof(ScriptObject))) return 0;
  auto *copy = static_cast<ScriptObject *>(block);
  clear_borrowed(copy);
  if (!fill(script, copy)) {
    copy->use_count = 1;
    script_release(&copy);
    return 0;
  }
  *out = copy;
  if (script->flags & SCRIPT_LOAD_LIST)
    script_list_insert_after(const_cast<ScriptObject *>(script), copy);
  return 1;
}
