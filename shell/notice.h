// Notices: informative message boxes that need no answer and that the
// user (or a script's alert command) can switch off.
#ifndef VORLA_SHELL_NOTICE_H
#define VORLA_SHELL_NOTICE_H

// Shows `text` as a notice while notices are on; 1 when the box answered
// (or could not be shown), 0 while notices are off (box_result is then
// left as it was).
int win_notice(const char *text);
// win_notice of core message n.
int win_notice_msg(int n);

#endif
