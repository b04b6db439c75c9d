// The document settings statement: one setting of the front worksheet
// document per statement (options, passwords, protection, reference
// style, deleting a number format, automatic saving).
#ifndef VORLA_SHEET_DOC_SETTINGS_H
#define VORLA_SHEET_DOC_SETTINGS_H

#include <cstdint>

struct SheetArgReaders;

// Settings (the statement's first byte). Compiled into scripts: do not
// renumber.
enum : uint8_t {
  DOC_SETTING_OPTIONS = 0,         // byte: the option word
  DOC_SETTING_PASSWORD = 1,        // byte slot 0 or 1, text, byte access flag
  DOC_SETTING_PROTECTION = 2,      // byte
  DOC_SETTING_REFERENCES = 3,      // byte: REF_STYLE_*
  DOC_SETTING_DELETE_FORMAT = 4,   // text: a number-format picture
  DOC_SETTING_AUTOSAVE_EVERY = 5,  // real: the interval in days
  DOC_SETTING_AUTOSAVE_FILE = 6,   // text: the backup file pattern
  DOC_SETTING_AUTOSAVE_ON = 7,     // byte
};

// The most characters of a password: its slot holds a length byte, 15
// characters and the access flag (stored so in native files).
constexpr int PASSWORD_MAX_CHARS = 15;

// Makes one setting of the front worksheet document from the statement's
// bytes (after the command number). 1 when made; 0 when refused (errors
// 16, 131, 1265 and 1279, or the decoders' own), also when the document
// was opened through its read-only password and a password is to be set.
// Settings 0 to 7 mark the document modified whatever their outcome.
// The statement's arguments are read with `readers`.
int doc_settings_command_with(const uint8_t *block, const SheetArgReaders *readers);

#endif
