// Notices: informative message boxes that need no answer.
#ifndef VORLA_SHELL_NOTICE_H
#define VORLA_SHELL_NOTICE_H

// Shows `text` as a notice.
void win_notice(const char *text);

#endif
