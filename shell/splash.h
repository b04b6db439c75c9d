// The splash screen shown while the program starts.
#ifndef VORLA_SHELL_SPLASH_H
#define VORLA_SHELL_SPLASH_H

// Whether the splash may still be up.
bool splash_may_be_up();
// Takes the splash down; nothing when it is not up.
void splash_close();

#endif
