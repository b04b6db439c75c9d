// What keeping an editor's settings block in its script needs from above
// the scripts: the block's records are written by the record serializer,
// and one of them is the editor's text box. The objects install the
// entries at start-up (objects_install_file_hooks,
// objects/object_file_install.h); until then (a program without objects,
// which has no editors) no block is read or written, and a script keeps
// the block it was read with.
#ifndef VORLA_SCRIPT_SCRIPT_SETTINGS_HOOKS_H
#define VORLA_SCRIPT_SCRIPT_SETTINGS_HOOKS_H

#include <cstdint>

struct ControlRecord;
struct ScriptEditorSettings;
struct ScriptObject;

// What decode answers when no block can be read in this program.
enum { SCRIPT_SETTINGS_NO_READER = -1 };

struct ScriptSettingsHooks {
  // The settings and the box (its settings without its text) as a block
  // at `version`: a new block the caller owns in *out (null for an empty
  // one) and its length; *printer tells whether printer settings went in.
  // 0 when it cannot be written.
  int (*encode)(const ScriptEditorSettings *settings, const ControlRecord *box, int version,
                uint8_t **out, int32_t *length, bool *printer);
  // Reads the script's block into `settings` and a new text box (*box):
  // 1; 0 on damage or when memory ran out (what was read is then in
  // `settings` and *box for the caller to free); SCRIPT_SETTINGS_NO_READER.
  int (*decode)(ScriptObject *script, ScriptEditorSettings *settings, ControlRecord **box);
  // Frees a text box no window holds; *box becomes null.
  void (*free_box)(ControlRecord **box);
};

extern ScriptSettingsHooks script_settings_hooks;

// The defaults, as before start-up.
extern const ScriptSettingsHooks script_settings_quiet_hooks;

#endif
