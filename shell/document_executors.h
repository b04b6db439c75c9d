// The executors of the commands on document files (open, save, the
// script file command) and the HTML writer of the selection's saving.
// The model leaves them empty, so that it calls no file format up the
// layers; the program and the batch tool fill them at start-up.
#ifndef VORLA_SHELL_DOCUMENT_EXECUTORS_H
#define VORLA_SHELL_DOCUMENT_EXECUTORS_H

// Fills the dispatcher's document executors and the selection's HTML
// writer; leaves the others as they are.
void document_executors_install();

#endif
