// Runtime bundles: archives of named files that the program reads its data
// files from when they are not on disk. Every open bundle is listed here
// with its descriptor and directory; the bundle reader registers a bundle
// when it has opened it and read its directory, and the lookups below
// answer from that list. With no bundle registered every lookup misses.
#ifndef VORLA_EXTERN_BUNDLE_H
#define VORLA_EXTERN_BUNDLE_H

#include <cstdint>

#include "foundation/pstring.h"

struct StreamRecord;

// One file of a bundle's directory.
struct BundleEntry {
  LenString name[256];  // the entry's name, compared exactly
  int32_t offset;       // where its bytes start in the bundle file
  int32_t size;         // how many bytes it has
};

// Bundle selector meaning "every open bundle, in the order opened".
#include "foundation/hooks.h"  // BUNDLE_ALL

// The open-bundle list

// Adds an open bundle: `descriptor` (greater than 1, owned by the list from
// now on) and a copy of its `count` directory entries. 1 on success; 0 when
// memory runs out (error 21 posted, the descriptor still the caller's).
int bundle_register(int descriptor, const BundleEntry *entries, int count);
// Closes every registered bundle's descriptor and empties the list.
void bundle_close_all();

// Lookups

// The descriptor of the first open bundle (`bundle`, or BUNDLE_ALL for
// every open one) that holds an entry named `name`; 0 when none does.
// `flag` is reserved and passed as 0.
int find_bundle_holding(int bundle, const LenString *name, int flag);
// Looks the stream's base name up in `bundle` (or BUNDLE_ALL) and on
// success turns the stream into an open bundle-entry stream: a duplicate of
// the bundle's descriptor positioned at the entry, kind 11, mode 5, base
// offset and size of the entry, position 0 (entry streams read and write
// at their own position, so duplicates sharing one file offset do not
// disturb each other). 1 on success; 0 when the entry is missing
// or the descriptor cannot be duplicated or positioned (descriptor -1).
// Does not change the stream's names; `flag` is reserved, passed as 0.
int open_bundle_entry(int bundle, StreamRecord *stream, int flag);

#endif
