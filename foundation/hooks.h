// What the foundation needs of the layers above it: alerts, script error
// handlers, runtime bundles, the event loop, compound documents, named
// sets, the string heap and the application's product settings. The
// foundation reaches them only through this one table, so it depends on
// nothing above it; the operating system's services (sockets, the clock,
// children, the loader) it calls in platform/. The shell installs the real
// entries at start-up; until then (and in the foundation's own tests)
// quiet defaults answer: no box is shown, no script runs, no bundle,
// compound document or named set is known.
#ifndef VORLA_FOUNDATION_HOOKS_H
#define VORLA_FOUNDATION_HOOKS_H

#include <cstdint>
#include <cstdio>

#include "foundation/pstring.h"

struct StreamRecord;

// Every open runtime bundle, where a bundle's descriptor is asked for.
enum { BUNDLE_ALL = -1 };

// Button sets of a message box.
enum MessageBoxButtons {
  MSGBOX_OK = 1,     // a single OK button
  MSGBOX_RETRY = 2,  // answer 1 means retry
  MSGBOX_SAVE = 3,   // save (1), do not save (3), cancel (2)
};

struct FoundationHooks {
  // Alerts and pending errors
  // Shows `text` in a modal box with `title` (null: the program's title)
  // and the buttons of `buttons`; returns the chosen button (1 for the
  // first). The default shows nothing and answers 0.
  int (*message_box)(const char *text, const char *title, int buttons);
  bool (*interrupt_pending)();
  // Polls the keyboard for an interrupt key during a long operation.
  bool (*poll_interrupt)();
  // Requests the busy cursor (shown only once the operation lasts).
  void (*show_busy)();
  bool (*window_being_defined)();  // a script is defining a window
  bool (*script_running)();
  // Whether the innermost running script has an error handler that is not
  // already running, and running it with the pending error.
  bool (*script_takes_error)();
  void (*fire_script_error)();

  // Runtime bundles: the bundle holding `name` (0: none), and opening its
  // entry as the stream's file (non-zero when it opened).
  int (*find_bundle_holding)(int bundle, const LenString *name, int flag);
  int (*open_bundle_entry)(int bundle, StreamRecord *stream, int flag);
  // Opening a bundle file (its descriptor, or -1) and closing the open
  // bundle of a path's base name (1 when one was closed).
  int (*open_bundle)(const LenString *path, int load);
  int (*close_bundle_by_name)(const LenString *path);

  // The event loop and the browser: ending an input source of the loop,
  // and asking a running browser on the display to show a page.
  void (*remove_input)(unsigned long id);
  int (*browser_remote)(const char *const *args);  // < 0: no browser answered

  // Compound documents: writing `length` bytes as the single stream of a
  // new compound document to `file` (1 written); opening one at a system
  // path (null: not one), reading a named stream whole into a new heap
  // block (null: missing) and releasing the document. A large stream is
  // opened as a part that takes the document over (null: missing, small or
  // damaged; the document stays the caller's), read `n` bytes at `offset`
  // at a time (1 read) and closed with its document.
  int (*compound_write)(FILE *file, const uint8_t *data, int32_t length);
  void *(*compound_open)(const char *path);
  uint8_t *(*compound_read_stream)(const char *name, void *document, int32_t *size);
  void (*compound_release)(void *document);
  void *(*compound_open_part)(const char *name, void *document, int32_t *size);
  int (*compound_read_part)(void *part, int32_t offset, uint8_t *to, int32_t n);
  void (*compound_close_part)(void *part);

  // The display name of a file type's named set (empty when unknown).
  void (*file_type_name)(int32_t key, LenString *name);
  // A text in the interpreter's string heap, and lending a text to the
  // interpreter's first text-argument slot.
  const LenString *(*heap_text)(uint32_t offset);
  void (*lend_text_arg)(const LenString *text);
  // Reads a style text the way script arguments are read (style bits and
  // the mask of bits kept); uses up the text.
  void (*parse_style_letters)(LenString *text, uint8_t *style, uint8_t *keep_mask);

  // Product settings of the application shell
  int (*product_variant)();
  void (*set_option_word)(uint16_t word);
  int (*set_window_title)(const LenString *title);  // 0 when out of memory
};

extern FoundationHooks foundation_hooks;

// The quiet defaults, as before start-up.
extern const FoundationHooks foundation_quiet_hooks;

#endif
