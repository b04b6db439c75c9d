// Remote control of a running web browser through the window properties
// of its top-level window: a lock, a command and the response.
#ifndef VORLA_EXTERN_BROWSER_H
#define VORLA_EXTERN_BROWSER_H

struct _XDisplay;

// How long a call waits for the lock and for each response (a setting, in
// milliseconds; 10 s unless changed).
extern int browser_wait_ms;

// Sends each of the null-terminated `args` ("-raise", "-noraise" and
// remote commands such as "OpenURL(...)") to a running browser's window
// (`window` 0: find one) on `display` (null: the program's display). -1
// when no browser window is found, the given window is not one, or the
// lock cannot be had in time; else the last command's result: 0 success, 3
// to 5 the browser's response class, 6 when the window went away, the
// response was unreadable or none came in time.
int browser_remote_control(_XDisplay *display, unsigned long window, const char *const *args);

#endif
