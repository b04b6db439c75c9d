/*
 * Opens bundle files, keeps their directories in memory and points streams at the entries found
 * there. open_bundle checks the header, then loads buckets, names and entries in that order, and
 * links the bundle into a global list only once all of it has passed. Lookups rely on those checks
 * and index the loaded tables without testing bounds again. Callers know a bundle by its file
 * descriptor, which stays open until close_bundle unlinks and frees the bundle. Nodes and names
 * returned by lookups point into the bundle's own memory and die with it.
 */
#include "extern/bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "extern/bundle_format.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "foundation/stream.h"

struct BundleBucket {
  uint32_t count;
  uint32_t first;  // index of its first entry in `nodes`
};

struct OpenBundle {
  int descriptor;
  LenString *path;  // as opened, with a NUL
  BundleHeader header;
  uint8_t *names;  // the names section
  BundleBucket *buckets;
  BundleNode *nodes;  // the entry table, in bucket order
  const BundleNode *main;
  OpenBundle *next;
};

namespace {

OpenBundle *open_bundles;  // the most recently opened first

// The part of a path after its last '/'.
void base_name_of(const LenString *path, const uint8_t **start, int *length) {
  // A LenString keeps its length in byte 0 and its text from byte 1. For "data/ab" the walk goes
  // from 7 back to the slash at 5, giving start 6 and length 2; with no slash it stops at 0 and
  // the whole text is the base name.
  int from = path[0];
  while (from > 0 && path[from] != '/') from--;
  *start = path + from + 1;
  *length = path[0] - from;
}

bool same_base_name(const LenString *a, const LenString *b) {
  const uint8_t *sa, *sb;
  int la, lb;
  base_name_of(a, &sa, &la);
  base_name_of(b, &sb, &lb);
  return la == lb && std::memcmp(sa, sb, static_cast<size_t>(la)) == 0;
}

OpenBundle *bundle_by_descriptor(int descriptor) {
  for (OpenBundle *b = open_bundles; b != nullptr; b = b->next)
    if (b->descriptor == descriptor) return b;
  return nullptr;
}

OpenBundle *bundle_by_name(const LenString *path) {
  for (OpenBundle *b = open_bundles; b != nullptr; b = b->next)
    if (same_base_name(b->path, path)) return b;
  return nullptr;
}

// Also takes a bundle whose loading stopped halfway, since fields not reached yet are still null.
// It does not touch the list, so a listed bundle must be unlinked first, and the caller's pointer
// is dangling afterwards.
void bundle_free(OpenBundle *b) {
  if (b->descriptor >= 0) close(b->descriptor);
  mem_free_and_null(&b->names);
  mem_free_and_null(&b->buckets);
  mem_free_and_null(&b->nodes);
  mem_free_and_null(&b->path);
  mem_free_and_null(&b);
}

bool read_at(int fd, void *buf, uint64_t size, uint64_t offset) {
  auto *p = static_cast<uint8_t *>(buf);
  while (size > 0) {
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; reaching
    // the end of the file early counts as failure.
    ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    p += n, size -= static_cast<uint64_t>(n), offset += static_cast<uint64_t>(n);
  }
  return true;
}

// A section of `size` bytes at `offset` lies after the header and inside
// the file.
bool inside(uint64_t offset, uint64_t size, uint64_t file_size) {
  return offset >= BUNDLE_DATA_START && offset + size <= file_size;
}

// The three bucket counts are those bundle_bucket_count can give. Table sizes are worked out in 64
// bits, so a huge count cannot wrap round to a small size that would pass.
bool header_valid(const BundleHeader &h, uint64_t file_size) {
  const uint32_t n = h.bucket_count;
  return h.flags == BUNDLE_FINISHED && (n == 1 || n == 256 || n == 1001) &&
         inside(h.names_offset, h.names_size, file_size) &&
         inside(h.bucket_offset, uint64_t{n} * BUNDLE_BUCKET_SIZE, file_size) &&
         inside(h.entry_offset, uint64_t{h.entry_count} * BUNDLE_ENTRY_SIZE, file_size) &&
         (h.main_entry == BUNDLE_NO_MAIN || h.main_entry < h.entry_count);
}

// Reads the bucket table; the counts must add up to the entries, each
// bucket starting where the one before it ends.
bool load_buckets(OpenBundle *b) {
  const uint32_t n = b->header.bucket_count;
  uint8_t *raw = static_cast<uint8_t *>(mem_alloc_zero(size_t{n} * BUNDLE_BUCKET_SIZE));
  b->buckets = static_cast<BundleBucket *>(mem_alloc_zero(sizeof(BundleBucket) * n));
  bool ok = raw != nullptr && b->buckets != nullptr &&
            read_at(b->descriptor, raw, uint64_t{n} * BUNDLE_BUCKET_SIZE, b->header.bucket_offset);
  // Counts of 2, 0 and 3 need firsts of 0, 2 and 2 and an entry count of 5. Passing this keeps
  // first + i inside `nodes` for each entry of a bucket, which find_bundle_entry depends on. The
  // sum is 64 bits wide so that it cannot wrap.
  uint64_t running = 0;
  for (uint32_t i = 0; ok && i < n; i++) {
    b->buckets[i] = {le_get_u32(raw + 8 * i), le_get_u32(raw + 8 * i + 4)};
    ok = b->buckets[i].first == running;
    running += b->buckets[i].count;
  }
  mem_free_and_null(&raw);
  return ok && running == b->header.entry_count;
}

bool load_names(OpenBundle *b) {
  const uint32_t size = b->header.names_size;
  // `names` stays null here; node_from then refuses any entry, as no offset is below a size of 0.
  if (size == 0) return true;
  b->names = static_cast<uint8_t *>(mem_alloc_zero(size));
  return b->names != nullptr && read_at(b->descriptor, b->names, size, b->header.names_offset);
}

// Turns one stored entry into a node, refusing a name or data range that
// runs past its section or the file.
bool node_from(OpenBundle *b, const BundleEntryRecord &e, uint64_t file_size, BundleNode *node) {
  const uint64_t names = b->header.names_size;
  // A name takes its length byte plus its text. With 10 bytes of names, offset 6 and length 3 end
  // exactly at 10 and pass, while length 4 is refused. The offset is tested first, since the
  // length is read through it.
  if (e.name_offset >= names || e.name_offset + 1u + b->names[e.name_offset] > names) return false;
  if (!inside(e.data_offset, e.data_size, file_size)) return false;
  *node = BundleNode{b->names + e.name_offset, e.data_offset, e.data_size, e.type, e.attribute};
  return true;
}

bool load_entries(OpenBundle *b, uint64_t file_size) {
  const uint32_t n = b->header.entry_count;
  if (n == 0) return true;
  const uint64_t bytes = uint64_t{n} * BUNDLE_ENTRY_SIZE;
  uint8_t *raw = static_cast<uint8_t *>(mem_alloc_zero(bytes));
  b->nodes = static_cast<BundleNode *>(mem_alloc_zero(sizeof(BundleNode) * n));
  bool ok = raw != nullptr && b->nodes != nullptr &&
            read_at(b->descriptor, raw, bytes, b->header.entry_offset);
  for (uint32_t i = 0; ok && i < n; i++)
    ok = node_from(b, bundle_entry_get(raw + BUNDLE_ENTRY_SIZE * i), file_size, &b->nodes[i]);
  mem_free_and_null(&raw);
  if (ok && b->header.main_entry != BUNDLE_NO_MAIN) b->main = &b->nodes[b->header.main_entry];
  return ok;
}

bool load_directory(OpenBundle *b) {
  struct stat st {};
  uint8_t head[BUNDLE_DATA_START];
  // The INT32_MAX limit lets offsets and sizes inside the file fit the signed 32-bit fields of a
  // stream.
  if (fstat(b->descriptor, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX)
    return false;
  const auto file_size = static_cast<uint64_t>(st.st_size);
  if (!read_at(b->descriptor, head, sizeof head, 0) ||
      std::memcmp(head, BUNDLE_SIGNATURE, BUNDLE_SIGNATURE_SIZE) != 0)
    return false;
  b->header = bundle_header_get(head + BUNDLE_HEADER_OFFSET);
  // The order matters: the header check bounds the sizes that the loaders allocate and read, and
  // load_entries looks into the names loaded before it.
  return header_valid(b->header, file_size) && load_buckets(b) && load_names(b) &&
         load_entries(b, file_size);
}

int compare_names(const LenString *a, const LenString *b, int fold) {
  return fold ? pstr_compare_nocase(a, b) : pstr_compare(a, b);
}

// The bundle a lookup searches: the one of the descriptor, or with
// BUNDLE_ALL the first that holds the name.
OpenBundle *bundle_holding(int bundle, const LenString *name, int fold, const BundleNode **node) {
  if (name == nullptr) return nullptr;
  for (OpenBundle *b = open_bundles; b != nullptr; b = b->next) {
    if (bundle != BUNDLE_ALL && b->descriptor != bundle) continue;
    if ((*node = find_bundle_entry(b, name, fold)) != nullptr) return b;
  }
  return nullptr;
}

}  // namespace

int open_bundle(const LenString *path, int /*load*/) {
  if (path == nullptr || path[0] == 0) return -1;
  if (OpenBundle *open = bundle_by_name(path)) return open->descriptor;
  auto *b = static_cast<OpenBundle *>(mem_alloc_zero(sizeof(OpenBundle)));
  if (b == nullptr) return -1;
  // One length byte, the text and a closing NUL: a 4-character path takes 6 bytes. The copy fills
  // 5, and the zeroed last byte ends the C string that open is given from byte 1.
  b->path = static_cast<LenString *>(mem_alloc_zero(size_t{path[0]} + 2));
  if (b->path == nullptr) {
    // bundle_free would not do here: the descriptor is still 0 from the zeroed allocation, and it
    // would close that.
    mem_free_and_null(&b);
    return -1;
  }
  std::memcpy(b->path, path, size_t{path[0]} + 1);
  b->descriptor = open(reinterpret_cast<const char *>(b->path + 1), O_RDONLY | O_CLOEXEC);
  if (b->descriptor < 0 || !load_directory(b)) {
    bundle_free(b);
    return -1;
  }
  // Linked in only now, so a lookup cannot meet a bundle with half a directory.
  b->next = open_bundles;
  open_bundles = b;
  return b->descriptor;
}

int open_bundle_path(const char *path) {
  LenString name[PSTR_MAX_LEN + 2];
  if (std::strlen(path) > PSTR_MAX_LEN) return -1;
  return open_bundle(c_to_pstr(path, name), BUNDLE_LOAD_ALL);
}

int find_bundle(const LenString *path) {
  const OpenBundle *b = bundle_by_name(path);
  return b != nullptr ? b->descriptor : -1;
}

int close_bundle(int descriptor) {
  // Walking the links rather than the bundles lets the head of the list and a later bundle be
  // unlinked in the same way.
  for (OpenBundle **link = &open_bundles; *link != nullptr; link = &(*link)->next) {
    if ((*link)->descriptor != descriptor) continue;
    OpenBundle *b = *link;
    *link = b->next;
    bundle_free(b);
    return 1;
  }
  return 0;
}

int close_bundle_by_name(const LenString *path) {
  const OpenBundle *b = bundle_by_name(path);
  return b != nullptr ? close_bundle(b->descriptor) : 0;
}

void close_all_bundles() {
  while (open_bundles != nullptr) close_bundle(open_bundles->descriptor);
}

// Walks the name's bucket, which is sorted: a greater name ends the walk.
const BundleNode *find_bundle_entry(const OpenBundle *b, const LenString *name, int fold) {
  // Without entries `nodes` was never allocated.
  if (b->header.entry_count == 0) return nullptr;
  // The hash folds case, so one bucket is enough for either kind of comparison.
  const BundleBucket &bucket = b->buckets[bundle_bucket_of(name, b->header.bucket_count)];
  for (uint32_t i = 0; i < bucket.count; i++) {
    const BundleNode *node = &b->nodes[bucket.first + i];
    const int order = compare_names(node->name, name, fold);
    if (order == 0) return node;
    if (order > 0) break;
  }
  return nullptr;
}

int find_bundle_holding(int bundle, const LenString *name, int fold) {
  const BundleNode *node = nullptr;
  const OpenBundle *b = bundle_holding(bundle, name, fold, &node);
  return b != nullptr ? b->descriptor : 0;
}

int open_bundle_entry(int bundle, StreamRecord *s, int fold) {
  const BundleNode *node = nullptr;
  const OpenBundle *b = bundle_holding(bundle, s->base_name, fold, &node);
  if (b == nullptr) return 0;
  // The stream gets a descriptor of its own, which stays open when the bundle is closed and which
  // can be closed without closing the bundle's.
  s->descriptor = dup(b->descriptor);
  if (s->descriptor < 0) return 0;
  if (lseek(s->descriptor, node->data_offset, SEEK_SET) < 0) {
    close(s->descriptor);
    s->descriptor = -1;
    return 0;
  }
  // The record is marked as open only after both calls have succeeded. The casts below lose
  // nothing, because load_directory kept the entry within INT32_MAX.
  s->kind = STREAM_KIND_BUNDLE;
  s->mode = STREAM_MODE_BUNDLE;
  s->flags |= STREAM_FLAG_OPEN;
  s->base_offset = static_cast<int32_t>(node->data_offset);
  s->size = static_cast<int32_t>(node->data_size);
  s->position = 0;
  return 1;
}

const LenString *bundle_main_entry() {
  for (const OpenBundle *b = open_bundles; b != nullptr; b = b->next)
    if (b->main != nullptr) return b->main->name;
  return nullptr;
}

int list_bundle_entries(int descriptor, LenString ***names, int16_t **types, int32_t *count) {
  const OpenBundle *b = bundle_by_descriptor(descriptor);
  *names = nullptr;
  if (types != nullptr) *types = nullptr;
  *count = 0;
  if (b == nullptr) return 0;
  const uint32_t n = b->header.entry_count;
  if (n == 0) return 1;
  LenString **list = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * n));
  int16_t *kinds =
      types != nullptr ? static_cast<int16_t *>(mem_alloc_zero(2 * size_t{n})) : nullptr;
  bool ok = list != nullptr && (types == nullptr || kinds != nullptr);
  for (uint32_t i = 0; ok && i < n; i++) {
    ok = (list[i] = pstr_dup(b->nodes[i].name)) != nullptr;
    if (kinds != nullptr) kinds[i] = static_cast<int16_t>(b->nodes[i].type);
  }
  if (!ok) {
    // Slots after the failed copy are still null from the zeroed allocation, so the whole list can
    // go through the same release.
    for (uint32_t i = 0; list != nullptr && i < n; i++) mem_free_and_null(&list[i]);
    mem_free_and_null(&list);
    mem_free_and_null(&kinds);
    return 0;
  }
  *names = list;
  if (types != nullptr) *types = kinds;
  *count = static_cast<int32_t>(n);
  return 1;
}
