// The editor-settings block a script keeps for its editor window, kept in
// step with the editor: dropped and written anew when the editor's text is
// stored, read when an editor opens, re-encoded when the script is saved
// in another format. The block's records are read and written above
// (script/script_settings_hooks.h).
#include <cstring>

#include "foundation/memory.h"
#include "script/script_object.h"
#include "script/script_settings_hooks.h"
#include "script/script_window.h"
#include "sheet/page_setup.h"
#include "sheet/print_config.h"

namespace {

void drop_block(ScriptObject *script) {
  script->header_flags &= static_cast<uint16_t>(~(SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS));
  mem_free_and_null(&script->settings);
  script->settings_length = 0;
}

bool has_block(const ScriptObject *script) {
  return (script->header_flags & SCRIPT_HDR_SETTINGS) && script->settings != nullptr &&
         script->settings_length > 0;
}

}  // namespace

void scriptwin_settings_free(ScriptEditorSettings *settings) {
  while (settings->page_setups != nullptr) {
    PageSetup *next = settings->page_setups->next;
    page_setup_free(settings->page_setups);
    settings->page_setups = next;
  }
  settings->page_setup_count = 0;
  if (settings->printer == nullptr) return;
  print_config_free_printer(settings->printer);
  mem_free_and_null(&settings->printer);
}

int scriptwin_flush(WindowRecord *window) {
  ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr || tail->script == nullptr) return 1;
  ScriptObject *script = tail->script;
  drop_block(script);
  ScriptEditorSettings &s = tail->settings;
  if (script->version <= SCRIPT_VERSION_OLD || (s.settings & SCRIPTWIN_NO_SETTINGS) ||
      tail->text_box == nullptr)
    return 1;
  if (!(s.settings & SCRIPTWIN_KEEP_RECT)) {
    int32_t r[4];  // left, top, width, height
    uint16_t flags = 0;
    tail->ui->rect_twips(tail, r, &flags);
    const int32_t rect[4] = {r[1], r[0], r[1] + r[3], r[0] + r[2]};
    std::memcpy(s.rect_twips, rect, sizeof rect);
  }
  ScriptEditorSettings stored = s;
  stored.settings = 0;
  bool printer = false;
  if (!script_settings_hooks.encode(&stored, tail->text_box, script->version, &script->settings,
                                    &script->settings_length, &printer))
    return 0;
  if (script->settings == nullptr) return 1;
  script->header_flags |= SCRIPT_HDR_SETTINGS;
  if (printer) script->header_flags |= SCRIPT_HDR_PRINT_SETTINGS;
  return 1;
}

int scriptwin_settings_read(ScriptEditorSettings *settings, ScriptObject *script) {
  if (!has_block(script)) return 1;
  ScriptEditorSettings read{};
  ControlRecord *box = nullptr;
  const ScriptSettingsHooks &hooks = script_settings_hooks;
  const int decoded = hooks.decode(script, &read, &box);
  if (decoded == SCRIPT_SETTINGS_NO_READER) return 1;
  if (decoded == 1) {
    read.text_box = box;
    hooks.free_box(&settings->text_box);
    *settings = read;
    return 1;
  }
  if (box != nullptr) hooks.free_box(&box);
  scriptwin_settings_free(&read);
  drop_block(script);
  ControlRecord *kept = settings->text_box;
  *settings = ScriptEditorSettings{};
  settings->text_box = kept;
  return 0;
}

int scriptwin_settings_convert(const ScriptObject *script, int version, uint8_t **out,
                               int32_t *out_length) {
  *out = nullptr;
  *out_length = 0;
  if (!has_block(script) || version <= SCRIPT_VERSION_OLD) return 1;
  if (version == script->version) {
    *out_length = script->settings_length;
    return mem_dup_block(script->settings, reinterpret_cast<void **>(out),
                         static_cast<size_t>(*out_length));
  }
  // Read at the script's version, written at the one asked for; a block
  // that cannot be read is not carried over.
  ScriptObject copy = *script;
  ScriptEditorSettings s{};
  ControlRecord *box = nullptr;
  int ok = 1;
  bool printer = false;
  const ScriptSettingsHooks &hooks = script_settings_hooks;
  if (hooks.decode(&copy, &s, &box) == 1)
    ok = hooks.encode(&s, box, version, out, out_length, &printer);
  if (box != nullptr) hooks.free_box(&box);
  scriptwin_settings_free(&s);
  return ok;
}
