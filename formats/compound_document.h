// Compound (OLE2) documents: the container of Excel workbooks. The stream
// layer writes its in-memory buffer through ole2_write and reads named
// streams whole.
#ifndef VORLA_FORMATS_COMPOUND_DOCUMENT_H
#define VORLA_FORMATS_COMPOUND_DOCUMENT_H

#include <cstdint>
#include <cstdio>

// Writes `length` bytes as the single stream of a new compound document
// (header, allocation tables, directory) to `file`. 1 written, 0 failed.
// The compound writer is not built yet: it always fails.
int ole2_write(FILE *file, const uint8_t *data, int32_t length);
// Opens the compound document at the system path `path`; null when it is
// not one. The compound reader is not built yet: always null.
void *ole2_open(const char *path, int, int);
// The whole data of the stream `name` of `document` as a new heap block
// with its size; null when the stream is missing.
uint8_t *ole2_read_stream(const char *name, void *document, int32_t *size);
// Releases a document of ole2_open.
void stream_free(void *document);

#endif
