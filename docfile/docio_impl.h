// What the writer's and the reader's halves of docio share.
#ifndef VORLA_DOCFILE_DOCIO_IMPL_H
#define VORLA_DOCFILE_DOCIO_IMPL_H

// True between docsave_begin and docsave_end.
bool docsave_in_progress();

#endif
