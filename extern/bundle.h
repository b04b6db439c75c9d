// Runtime bundles: archives of named files that the program reads its data
// files from when they are not on disk. An open bundle keeps its file open
// and its whole directory in memory: a lookup hashes the name and walks one
// short sorted bucket. The open bundles form a list, the most recently
// opened first, and every search takes them in that order.
#ifndef VORLA_EXTERN_BUNDLE_H
#define VORLA_EXTERN_BUNDLE_H

#include <cstdint>

#include "foundation/hooks.h"  // BUNDLE_ALL
#include "foundation/pstring.h"

struct StreamRecord;
struct OpenBundle;

// What open_bundle loads: the bucket table, the names, the entries. Every
// caller asks for all three; the directory is always loaded whole.
enum { BUNDLE_LOAD_ALL = 14 };

// One file of a bundle's directory.
struct BundleNode {
  const LenString *name;  // inside the bundle's names section
  uint32_t data_offset;   // from the start of the bundle file
  uint32_t data_size;
  uint16_t type;  // 1 to 10, 0 for a type word that is none of the ten
  uint16_t attribute;
};

// Opening and closing

// Opens the bundle file at `path` and reads its directory: its descriptor,
// or -1 (nothing left open) when the file cannot be read, does not carry
// the signature, or its header, sections or entries do not lie inside the
// file. A bundle of the same base name already open answers its own
// descriptor. `load` is BUNDLE_LOAD_ALL.
int open_bundle(const LenString *path, int load);
// open_bundle of a C path (start-up's arguments); -1 for a path longer
// than a LenString holds.
int open_bundle_path(const char *path);
// The descriptor of the open bundle whose base name is the path's, or -1.
int find_bundle(const LenString *path);
// Closes the open bundle of the path's base name, or of the descriptor:
// 1 when one was closed, else 0.
int close_bundle_by_name(const LenString *path);
int close_bundle(int descriptor);
// Closes every open bundle.
void close_all_bundles();

// Lookups (`fold` 1 compares names without regard to case; the file layer
// passes 0)

// The entry of `bundle` named `name`, or null.
const BundleNode *find_bundle_entry(const OpenBundle *bundle, const LenString *name, int fold);
// The descriptor of the bundle `bundle` when it holds `name`, or with
// BUNDLE_ALL of the first open bundle that does; 0 when none does.
int find_bundle_holding(int bundle, const LenString *name, int fold);
// Looks the stream's base name up (in `bundle` or BUNDLE_ALL) and makes the
// stream read that entry: a duplicate of the bundle's descriptor, kind 11,
// mode 5, open, base offset and size of the entry, position 0. 1, or 0
// when the entry is missing or the descriptor cannot be duplicated or
// positioned (descriptor -1).
int open_bundle_entry(int bundle, StreamRecord *stream, int fold);
// The main entry's name of the first open bundle that has one, or null.
const LenString *bundle_main_entry();
// New arrays (the caller frees them and each name) of a copy of every
// entry's name and, when `types` is not null, its type, in bucket order.
// 1, or 0 when the descriptor names no open bundle or memory runs out
// (nothing is then allocated). A bundle without entries gives null arrays.
int list_bundle_entries(int descriptor, LenString ***names, int16_t **types, int32_t *count);

// Writing

enum { BUNDLE_CREATE = 0, BUNDLE_ADD = 1, BUNDLE_FINISH = 2 };

// The bundle command: create (the path), add (the file's path, the entry
// name, the type word and an unused text) or finish the bundle under
// construction, by the block's first byte. 1, or 0 with the error posted.
int exec_bundle_command(const uint8_t *block);

#endif
