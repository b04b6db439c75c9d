// Runtime descriptors: the small keyword file that makes the program the
// player of one packaged application, naming its title, splash image,
// directory variable, start-up script, icon and the icons of its named
// windows. Loading one switches the program into runtime mode.
#ifndef VORLA_EXTERN_RUNTIME_DESCRIPTOR_H
#define VORLA_EXTERN_RUNTIME_DESCRIPTOR_H

#include <cstdint>

#include "foundation/pstring.h"

// The icon declared for the windows of one named window class.
struct WindowIconPair {
  LenString *name;  // window-class name, trailing spaces removed
  LenString *file;  // icon file, leading spaces removed
  uint32_t pixmap;  // 0 until loaded, then kept for every later window
  WindowIconPair *next;
};

// The values of a descriptor: allocated LenStrings with a NUL after them,
// null until set. A new value frees the old one.
struct RuntimeDescriptor {
  LenString *app_name;            // the toolkit's "-name", the session name
  LenString *app_title;           // the program's title
  LenString *splash_file;         // splash image
  LenString *dir_variable;        // environment variable naming a search directory
  LenString *startup_script;      // the start-up script
  LenString *icon_file;           // the application's icon image
  WindowIconPair *window_icons;   // the last declared first
  int16_t title_from_descriptor;  // the title was given: resources keep off it
};

// Switches to runtime mode, sets the defaults from `path`, then reads the
// file when the file layer finds it. Null on success, else a LenString
// (with a NUL after it) holding the error, which the caller prints and
// frees with descriptor_error_free.
LenString *load_runtime_descriptor(RuntimeDescriptor *d, const LenString *path);
// The defaults of a descriptor at `path`: name and title its base name,
// splash, script and icon the base name with ".gif", ".scz" and ".xpm",
// the directory variable the base name upper-cased. An empty path sets
// nothing. Null, or the error (out of memory).
LenString *set_descriptor_defaults(RuntimeDescriptor *d, const LenString *path);
// Parses the NUL-terminated `text` (converted in place); `path` only goes
// into messages. Null, or the error; values set before an error stay set.
LenString *parse_runtime_descriptor(RuntimeDescriptor *d, char *text, const LenString *path);
// Null when the text, after blanks and comments, starts with a descriptor
// keyword; else the error naming the line reached. Converts the text.
LenString *is_descriptor_text(char *text);
// The error text of message `n`: 3950 names the file, 3951 the line and
// the file; any other number is its text alone. Never null: when memory
// runs out the text is held in a block of the module's own.
LenString *descriptor_error(int n, const LenString *file, int line);
// Frees an error these functions gave, and clears the pointer.
void descriptor_error_free(LenString **error);
// The first pair declared for the window class `name` (length included),
// or null.
WindowIconPair *runtime_window_icon(RuntimeDescriptor *d, const LenString *name);
// Frees every value and pair and clears the record.
void runtime_descriptor_clear(RuntimeDescriptor *d);
// An allocated copy of a C text with a length byte in front (the length
// modulo 256) and the NUL kept; null when memory runs out.
LenString *pstr_from_c_alloc(const char *text);

#endif
