// Help > Search's question for the program's help (help/help_program.h).
#ifndef VORLA_SHELL_HELP_SEARCH_DIALOG_H
#define VORLA_SHELL_HELP_SEARCH_DIALOG_H

// Makes the form dialog the help's way to ask for the search text.
void help_search_dialog_install();

#endif
