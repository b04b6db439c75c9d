// A directory's entries as list_directory gives them, freed with the
// listing.
#ifndef VORLA_FOUNDATION_DIRECTORY_LISTING_H
#define VORLA_FOUNDATION_DIRECTORY_LISTING_H

#include <cstdint>

#include "foundation/memory.h"
#include "foundation/pstring.h"

// Owns three parallel arrays indexed by entry; copying is deleted because two holders would free
// the same blocks twice.
struct DirectoryListing {
  LenString **names = nullptr;
  LenString **kinds = nullptr;
  int32_t *sizes = nullptr;
  int32_t count = 0;

  DirectoryListing() = default;
  DirectoryListing(const DirectoryListing &) = delete;
  DirectoryListing &operator=(const DirectoryListing &) = delete;
  ~DirectoryListing() {
    // Strings go before the arrays that hold their pointers; an empty listing has count 0, so null
    // arrays are never indexed.
    for (int32_t i = 0; i < count; i++) {
      mem_free_and_null(&names[i]);
      mem_free_and_null(&kinds[i]);
    }
    mem_free_and_null(&names);
    mem_free_and_null(&kinds);
    mem_free_and_null(&sizes);
  }
  // `i` must lie in 0..count-1; `buffer` needs room for 255 characters and a NUL.
  const char *name(int32_t i, char *buffer) const { return pstr_to_c_buf(names[i], buffer); }
};

#endif
