// Writing a runtime bundle: create the file, add files one by one under
// entry names, finish by writing the directory. Every operation answers a
// status: 0, or the cause of its failure.
#ifndef VORLA_EXTERN_BUNDLE_WRITE_H
#define VORLA_EXTERN_BUNDLE_WRITE_H

#include <cstdint>

#include "foundation/pstring.h"

enum BundleStatus {
  BUNDLE_OK = 0,
  BUNDLE_NO_MEMORY = 1,
  BUNDLE_CANNOT_OPEN_FILE = 2,  // the file to add cannot be opened or examined
  BUNDLE_NOT_STARTED = 3,       // no bundle under construction
  BUNDLE_CANNOT_CREATE = 4,     // or one of that base name is open
  BUNDLE_NOT_READABLE = 5,      // the file to add is no readable regular file
  BUNDLE_WRITE_ERROR = 6,
  BUNDLE_SEEK_ERROR = 7,
  BUNDLE_BAD_SIGNATURE = 8,
  BUNDLE_READ_ERROR = 9,
  BUNDLE_DUPLICATE = 10,  // the entry name is taken, or the bundle adds itself
};

struct BundleWriter;

// A new writer, or null (error 21 posted).
BundleWriter *bundle_writer_new();
// Closes the writer's file if still open and frees it.
void bundle_writer_free(BundleWriter **writer);

// Creates the file at `path` and writes the signature and an empty header.
int create_bundle(BundleWriter *w, const LenString *path);
// Appends the file at `file_path` as the entry `name` of type `type`.
int add_bundle_file(BundleWriter *w, const LenString *file_path, const LenString *name,
                    uint16_t type, uint16_t attribute);
// Writes the names, buckets, entries and final header, and closes the file.
int finish_bundle(BundleWriter *w);

// The entry type of a type word: 10 down to 1 for the type words of
// messages 4430 down to 4421 (without regard to case), else 0.
uint16_t bundle_entry_type(const LenString *word);

#endif
