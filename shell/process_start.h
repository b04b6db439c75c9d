// Start-up of the process: the steps main runs before the event loop and
// what they keep for the rest of the run.
#ifndef VORLA_SHELL_PROCESS_START_H
#define VORLA_SHELL_PROCESS_START_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "extern/runtime_descriptor.h"
#include "shell/native_busy.h"  // the native-dialog busy mask

// The atoms interned at start-up, in this order.
enum StartupAtom {
  ATOM_WM_CHANGE_STATE,
  ATOM_MOTIF_WM_MESSAGES,
  ATOM_WM_STATE,
  ATOM_WM_DELETE_WINDOW,
  ATOM_CLIPBOARD,
  ATOM_TARGETS,
  ATOM_TIMESTAMP,
  ATOM_MULTIPLE,
  ATOM_ADOBE_EPS,
  ATOM_ADOBE_EPSI,
  ATOM_LENGTH,
  ATOM_UTF8_STRING,
  STARTUP_ATOM_COUNT
};
extern Atom startup_atoms[STARTUP_ATOM_COUNT];

// The application shell (never a document window) and, before it exists,
// the shell the display was opened with, whose resources start-up reads.
extern Widget app_shell;
extern Widget init_shell;
// The input method and the input styles it supports, or null.
extern XIM input_method;
extern XIMStyles *input_styles;
// The runtime descriptor start-up loaded (all null when none was named).
extern RuntimeDescriptor runtime_descriptor;
// The text of a descriptor value (a LenString with a NUL after it), or
// the empty text when it is unset.
const char *runtime_value(const LenString *value);

// What the argument scan found.
struct ArgumentScan {
  bool version;              // an argument -v... or -V...
  const char *runtime_path;  // the file after -kqruntime, or null
  bool has_name;             // "-name" was given
};

// Steps before the display

// Keeps argv[0]'s base name as the program name; a program named QX...
// switches to the Tavrin edition, one named vorlart to the runtime player.
// False when memory runs out.
bool process_take_program_name(const char *argv0);
// Removes the arguments that open as runtime bundles.
void process_take_bundle_arguments(int *argc, char **argv);
// The two argument vectors (count + 3 entries each): the first for Xt and
// the UI initialisation, the second the shell's. False when memory runs
// out.
bool process_copy_arguments(int argc, char **argv);
extern int xt_argc, shell_argc;
extern char **xt_argv, **shell_argv;
// Appends an argument to both vectors (room for two was left).
void process_append_argument(char *argument);
// Scans the arguments for the version option, "-kqruntime" and "-name".
ArgumentScan process_scan_arguments(int argc, char **argv);
// Prints the display name and the version text on standard output.
void process_print_version();
// Allocates the scratch buffer; false when memory runs out.
bool process_alloc_scratch();
// Frees the scratch buffer and the argument vectors (exit path).
void process_free_buffers();

// Steps of the display

// The locale from the environment. False after printing why.
bool process_set_locale();
// Opens the display through Xt with the option table and makes the
// context and the resource shell. False after message 2013.
bool process_open_display();
// Whether a server with this vendor string and release needs the pen's
// GC values set in full before every line.
bool process_server_needs_full_gc(const char *vendor, int release);
// Set for such a server.
extern bool gc_value_cache_off;

// Steps of the shell

// Interns the start-up atoms.
void process_intern_atoms(Display *display);
// Creates the icon window and the application shell with its protocol and
// menu bar. `runtime_icon_file` is the runtime descriptor's icon file (""
// for none), null outside runtime mode. False after "Couldn't create
// application shell".
bool process_create_shell(Display *display, const char *runtime_icon_file);
// The shell's WM_DELETE_WINDOW callback: ends the main loop when no modal
// window or native dialog is up and every window agrees to close.
void on_wm_delete(Widget, XtPointer, XtPointer);

#endif
