// Remote control of a running web browser through its window properties.
#ifndef VORLA_EXTERN_BROWSER_H
#define VORLA_EXTERN_BROWSER_H

struct _XDisplay;

// Sends each of the null-terminated `args` ("-raise", "-noraise" and
// remote commands such as "OpenURL(...)") to a running browser's window
// (`window` 0: find one) on `display` (null: the program's display).
// 0 or more when delivered; -1 when no running browser was found or its
// window cannot be locked.
int browser_remote_command(_XDisplay *display, unsigned long window, const char *const *args);

#endif
