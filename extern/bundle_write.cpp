/*
 * Builds a bundle file by appending: create_bundle writes the signature and a zeroed header, each
 * add_bundle_file copies one file's bytes to the end, and finish_bundle appends the directory and
 * fills in the header last. Until then the directory lives in the BundleWriter, whose `entries`
 * own the records while `set` and `main` merely point at them. An open descriptor marks a bundle
 * under construction; without one, add and finish answer BUNDLE_NOT_STARTED. Data offsets come
 * from the current end of the file, so bytes left by a failed copy stay there unreferenced.
 */
#include "extern/bundle_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "extern/bundle.h"
#include "extern/bundle_format.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "foundation/messages.h"

namespace {

constexpr int COPY_BLOCK = 1024;
// The ten type words are consecutive messages, 4421 for type 1 up to 4430 for type 10.
constexpr int TYPE_WORD_FIRST = 4421;
constexpr int TYPE_COUNT = 10;

struct WriteEntry {
  LenString *name;
  uint32_t data_offset;
  uint32_t data_size;
  uint16_t type;
  uint16_t attribute;
  uint32_t bucket;  // set at finish
};

}  // namespace

// The bundle under construction. Added names sit in an open-addressed set
// so that a duplicate is found at once; the directory is sorted only when
// the bundle is finished.
struct BundleWriter {
  int descriptor;  // -1 when closed
  LenString *path;
  WriteEntry **entries;  // in the order added
  uint32_t count;
  uint32_t room;
  WriteEntry **set;  // set_room slots, a power of two
  uint32_t set_room;
  WriteEntry *main;
};

namespace {

// An FNV-1a hash that starts with the length byte. It is case-sensitive, unlike bundle_hash, and
// lives only in memory, so the file format does not depend on it.
uint32_t name_hash(const LenString *name) {
  uint32_t h = 2166136261u;
  for (int i = 0; i <= name[0]; i++) h = (h ^ name[i]) * 16777619u;
  return h;
}

bool same_name(const LenString *a, const LenString *b) {
  return std::memcmp(a, b, size_t{a[0]} + 1) == 0;
}

// The slot of `name` in the set: its entry, or the empty slot it would take.
WriteEntry **set_slot(BundleWriter *w, const LenString *name) {
  // The mask works because set_room is a power of two. The probe ends because make_room leaves at
  // least half of the slots empty.
  uint32_t i = name_hash(name) & (w->set_room - 1);
  while (w->set[i] != nullptr && !same_name(w->set[i]->name, name)) i = (i + 1) & (w->set_room - 1);
  return &w->set[i];
}

// Keeps the set at most half full and the list room for one more entry.
bool make_room(BundleWriter *w) {
  if (w->count == w->room) {
    const uint32_t room = w->room == 0 ? 64 : w->room * 2;
    if (!mem_resize(reinterpret_cast<void **>(&w->entries), sizeof(WriteEntry *) * w->room,
                    sizeof(WriteEntry *) * room))
      return false;
    w->room = room;
  }
  // With 128 slots the 64th entry still fits; the 65th would need 130 and doubles the set to 256.
  if (2 * (w->count + 1) <= w->set_room) return true;
  const uint32_t room = w->set_room == 0 ? 128 : w->set_room * 2;
  auto **set = static_cast<WriteEntry **>(mem_alloc_zero(sizeof(WriteEntry *) * room));
  if (set == nullptr) return false;
  mem_free_and_null(&w->set);
  w->set = set;
  w->set_room = room;
  // A slot depends on set_room, so the entries are placed afresh. Slots found before a call to
  // make_room may no longer be valid after it.
  for (uint32_t i = 0; i < w->count; i++) *set_slot(w, w->entries[i]->name) = w->entries[i];
  return true;
}

void entry_free(WriteEntry **e) {
  mem_free_and_null(&(*e)->name);
  mem_free_and_null(e);
}

void close_file(BundleWriter *w) {
  if (w->descriptor >= 0) close(w->descriptor);
  w->descriptor = -1;
}

bool write_all(int fd, const void *data, size_t size) {
  const auto *p = static_cast<const uint8_t *>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n, size -= static_cast<size_t>(n);
  }
  return true;
}

// Copies the open file to the end of the bundle in blocks.
int copy_file(BundleWriter *w, int from) {
  uint8_t block[COPY_BLOCK];
  for (;;) {
    ssize_t n = read(from, block, sizeof block);
    if (n == 0) return BUNDLE_OK;
    if (n < 0) return BUNDLE_READ_ERROR;
    if (!write_all(w->descriptor, block, static_cast<size_t>(n))) return BUNDLE_WRITE_ERROR;
  }
}

// The last entry of type 2, else the first of type 1.
void apply_main_rule(BundleWriter *w, WriteEntry *e) {
  // Types added as 1, 2, 1, 2 make the first, then the second, and finally the fourth entry the
  // main one.
  if (e->type == 2 || (e->type == 1 && w->main == nullptr)) w->main = e;
}

// Only builds the record: add_bundle_file enters it in the set and the list once the data has been
// copied, so a failed copy leaves the name free.
int make_entry(BundleWriter *w, const LenString *name, uint16_t type, uint16_t attribute,
               const struct stat &st, WriteEntry **out) {
  const off_t at = lseek(w->descriptor, 0, SEEK_END);
  if (at < 0) return BUNDLE_SEEK_ERROR;
  // The reader refuses bundles over INT32_MAX bytes, so a file that would pass that limit is
  // turned away before any of it is written.
  if (static_cast<uint64_t>(at) + static_cast<uint64_t>(st.st_size) > INT32_MAX)
    return BUNDLE_WRITE_ERROR;
  if (!make_room(w)) return BUNDLE_NO_MEMORY;
  WriteEntry **slot = set_slot(w, name);
  if (*slot != nullptr) return BUNDLE_DUPLICATE;
  auto *e = static_cast<WriteEntry *>(mem_alloc_zero(sizeof(WriteEntry)));
  if (e == nullptr || (e->name = pstr_dup(name)) == nullptr) {
    mem_free_and_null(&e);
    return BUNDLE_NO_MEMORY;
  }
  *e = WriteEntry{
      e->name, static_cast<uint32_t>(at), static_cast<uint32_t>(st.st_size), type, attribute, 0};
  *out = e;
  return BUNDLE_OK;
}

// Lays the directory out in one block: names, buckets, entries, each bucket
// in ascending name order. Null when memory runs out.
uint8_t *directory_block(BundleWriter *w, BundleHeader *h, uint64_t *size) {
  // Buckets are set first because the sort orders by them. Sorting moves only the pointers, so
  // `set` and `main` still point at the right records.
  for (uint32_t i = 0; i < w->count; i++)
    w->entries[i]->bucket = bundle_bucket_of(w->entries[i]->name, h->bucket_count);
  std::sort(w->entries, w->entries + w->count, [](const WriteEntry *a, const WriteEntry *b) {
    return a->bucket != b->bucket ? a->bucket < b->bucket : pstr_compare(a->name, b->name) < 0;
  });
  for (uint32_t i = 0; i < w->count; i++) h->names_size += w->entries[i]->name[0] + 1u;
  *size = h->names_size + uint64_t{h->bucket_count} * BUNDLE_BUCKET_SIZE +
          uint64_t{w->count} * BUNDLE_ENTRY_SIZE;
  auto *block = static_cast<uint8_t *>(mem_alloc_zero(*size));
  if (block == nullptr) return nullptr;
  uint8_t *buckets = block + h->names_size;
  uint8_t *entries = buckets + size_t{h->bucket_count} * BUNDLE_BUCKET_SIZE;
  uint32_t name_at = 0;
  for (uint32_t i = 0; i < w->count; i++) {
    const WriteEntry *e = w->entries[i];
    std::memcpy(block + name_at, e->name, size_t{e->name[0]} + 1);
    bundle_entry_put(entries + BUNDLE_ENTRY_SIZE * i,
                     {name_at, e->data_offset, e->data_size, e->type, e->attribute});
    // This pass counts each bucket's entries in the zeroed table, and the loop below turns counts
    // into first indexes: counts 1, 0, 2 give firsts 0, 1, 1.
    le_put_u32(buckets + BUNDLE_BUCKET_SIZE * e->bucket, le_get_u32(buckets + 8 * e->bucket) + 1);
    if (e == w->main) h->main_entry = i;
    name_at += e->name[0] + 1u;
  }
  for (uint32_t b = 0, first = 0; b < h->bucket_count; b++) {
    le_put_u32(buckets + BUNDLE_BUCKET_SIZE * b + 4, first);
    first += le_get_u32(buckets + BUNDLE_BUCKET_SIZE * b);
  }
  return block;
}

int write_directory(BundleWriter *w) {
  BundleHeader h{BUNDLE_FINISHED, w->count, bundle_bucket_count(w->count), 0, 0, 0, 0,
                 BUNDLE_NO_MAIN};
  const off_t at = lseek(w->descriptor, 0, SEEK_END);
  if (at < 0) return BUNDLE_SEEK_ERROR;
  uint64_t size = 0;
  uint8_t *block = directory_block(w, &h, &size);
  if (block == nullptr) return BUNDLE_NO_MEMORY;
  // The sections follow one another from the old end of the file. With that end at 100, 5 bytes of
  // names and 1 bucket, the buckets start at 105 and the entries at 113.
  h.names_offset = static_cast<uint32_t>(at);
  h.bucket_offset = h.names_offset + h.names_size;
  h.entry_offset = h.bucket_offset + h.bucket_count * BUNDLE_BUCKET_SIZE;
  uint8_t head[BUNDLE_HEADER_SIZE];
  bundle_header_put(head, h);
  // The directory goes out before the header, so the finished flag is not set on a bundle whose
  // directory failed to write.
  const bool ok = at + size <= INT32_MAX && write_all(w->descriptor, block, size) &&
                  pwrite(w->descriptor, head, sizeof head, BUNDLE_HEADER_OFFSET) == sizeof head;
  mem_free_and_null(&block);
  return ok ? BUNDLE_OK : BUNDLE_WRITE_ERROR;
}

void drop_entries(BundleWriter *w) {
  for (uint32_t i = 0; i < w->count; i++) entry_free(&w->entries[i]);
  mem_free_and_null(&w->entries);
  mem_free_and_null(&w->set);
  w->count = w->room = w->set_room = 0;
  w->main = nullptr;
}

}  // namespace

BundleWriter *bundle_writer_new() {
  auto *w = static_cast<BundleWriter *>(mem_alloc_zero(sizeof(BundleWriter)));
  // 0 is a valid descriptor, so -1 has to mark the closed state.
  if (w != nullptr) w->descriptor = -1;
  return w;
}

void bundle_writer_free(BundleWriter **writer) {
  if (*writer == nullptr) return;
  close_file(*writer);
  drop_entries(*writer);
  mem_free_and_null(&(*writer)->path);
  mem_free_and_null(writer);
}

int create_bundle(BundleWriter *w, const LenString *path) {
  // O_TRUNC below would empty a file that an open bundle may still be reading.
  if (find_bundle(path) >= 0) return BUNDLE_CANNOT_CREATE;
  char name[PSTR_MAX_LEN + 2];
  pstr_to_c(path, name);
  const int fd = open(name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return BUNDLE_CANNOT_CREATE;
  // The old state is dropped only after the new file has opened, so a failed open leaves the
  // writer as it was.
  close_file(w);
  drop_entries(w);
  mem_free_and_null(&w->path);
  w->descriptor = fd;
  uint8_t head[BUNDLE_DATA_START] = {};
  std::memcpy(head, BUNDLE_SIGNATURE, BUNDLE_SIGNATURE_SIZE);
  if (!write_all(fd, head, sizeof head)) {
    close_file(w);
    return BUNDLE_WRITE_ERROR;
  }
  if ((w->path = pstr_dup(path)) == nullptr) {
    close_file(w);
    return BUNDLE_NO_MEMORY;
  }
  return BUNDLE_OK;
}

int add_bundle_file(BundleWriter *w, const LenString *file_path, const LenString *name,
                    uint16_t type, uint16_t attribute) {
  if (w == nullptr || w->descriptor < 0) return BUNDLE_NOT_STARTED;
  // Copying the bundle into itself would not come to an end, since each block written moves the
  // end of the file being read.
  if (pstr_compare_nocase(file_path, w->path) == 0) return BUNDLE_DUPLICATE;
  char path[PSTR_MAX_LEN + 2];
  const int from = open(pstr_to_c(file_path, path), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (from < 0 || fstat(from, &st) != 0) {
    if (from >= 0) close(from);
    return BUNDLE_CANNOT_OPEN_FILE;
  }
  WriteEntry *e = nullptr;
  int status = !S_ISREG(st.st_mode) || (st.st_mode & S_IRUSR) == 0
                   ? int{BUNDLE_NOT_READABLE}
                   : make_entry(w, name, type, attribute, st, &e);
  if (status == BUNDLE_OK) status = copy_file(w, from);
  close(from);
  if (status != BUNDLE_OK) {
    if (e != nullptr) entry_free(&e);
    return status;
  }
  // Measured again after the copy, as the file may have changed size since fstat.
  e->data_size = static_cast<uint32_t>(lseek(w->descriptor, 0, SEEK_END) - e->data_offset);
  *set_slot(w, e->name) = e;
  w->entries[w->count++] = e;
  apply_main_rule(w, e);
  return BUNDLE_OK;
}

int finish_bundle(BundleWriter *w) {
  if (w == nullptr || w->descriptor < 0) return BUNDLE_NOT_STARTED;
  const int status = write_directory(w);
  // Memory runs out before anything is written, so the file stays open for another try; after
  // success or another failure it is closed.
  if (status != BUNDLE_NO_MEMORY) close_file(w);
  return status;
}

uint16_t bundle_entry_type(const LenString *word) {
  for (int type = TYPE_COUNT; type >= 1; type--)
    if (pstr_compare_nocase(word, msg_lookup(TYPE_WORD_FIRST + type - 1)) == 0)
      return static_cast<uint16_t>(type);
  return 0;
}
