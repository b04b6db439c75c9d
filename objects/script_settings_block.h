// The script editor's settings block read and written: the records of
// the window, its text box, its page setups and printer settings, as the
// scripts ask for them (script/script_settings_hooks.h).
#ifndef VORLA_OBJECTS_SCRIPT_SETTINGS_BLOCK_H
#define VORLA_OBJECTS_SCRIPT_SETTINGS_BLOCK_H

#include <cstdint>

struct ControlRecord;
struct ScriptEditorSettings;
struct ScriptObject;

// The entries of script_settings_hooks, as they describe them.
int settings_block_encode(const ScriptEditorSettings *settings, const ControlRecord *box,
                          int version, uint8_t **out, int32_t *length, bool *printer);
int settings_block_decode(ScriptObject *script, ScriptEditorSettings *settings,
                          ControlRecord **box);
void settings_block_free_box(ControlRecord **box);

#endif
