// What the code-set wrappers need of the SQL client, which lies above the
// locale library: where a wrapper's failure code goes, and the client's
// conversion to the code set of file names. The client installs its
// entries when it starts; until then a code is only returned and file
// names need no conversion.
#ifndef VORLA_LOCALE_CLIENT_HOOKS_H
#define VORLA_LOCALE_CLIENT_HOOKS_H

struct CodesetConversion;

struct LocaleClientHooks {
  // Keeps `code` as the value library's last error; returns it.
  int (*set_error)(int code);
  // The client's conversion from its code set to that of file names, or
  // null when none is needed.
  CodesetConversion *(*fs_conversion)();
};

// Installs the client's entries; null entries (or a null table) restore
// the defaults.
void gl_install_client_hooks(const LocaleClientHooks *hooks);

// Through the installed entries.
int gl_client_set_error(int code);
CodesetConversion *gl_client_fs_conversion();

#endif
