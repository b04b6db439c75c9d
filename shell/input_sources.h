// Input sources of the event loop: descriptors watched for data.
#ifndef VORLA_SHELL_INPUT_SOURCES_H
#define VORLA_SHELL_INPUT_SOURCES_H

// Stops watching the input source `id` (an id the event loop gave when the
// source was added); an id that is not watched is ignored.
void event_remove_input(unsigned long id);

#endif
