// Compound-document reader. Every number taken from the file is checked
// against the file's length and the tables it indexes; chains are walked
// with a step limit, so loops end as failures instead of hangs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "formats/ole2/compound_document.h"
#include "foundation/memory.h"

namespace {

constexpr int HANDLE_SLOTS = 128;
constexpr uint32_t CHAIN_END = 0xFFFFFF00u;      // stream chains end at or above
constexpr uint32_t DIR_CHAIN_END = 0xFFFFFFF0u;  // the directory chain too
constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFEu;
constexpr int HEADER_SIZE = 512;
constexpr int ENTRY_SIZE = 128;
constexpr int NAME_BYTES = 64;
constexpr uint8_t TYPE_STREAM = 2;

const uint8_t SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
const uint8_t OLD_SIGNATURE[8] = {0x0E, 0x11, 0xFC, 0x0D, 0xD0, 0xCF, 0x11, 0xE0};

struct CompoundHeader {
  uint8_t signature[8];
  uint16_t sector_shift, mini_shift;
  uint32_t fat_sectors, first_directory, mini_cutoff, first_minifat, minifat_sectors;
  uint32_t first_difat, difat_sectors;
  uint32_t fat_list[109];
};

struct DirectoryEntry {
  uint8_t name[NAME_BYTES];
  uint16_t name_length;
  uint8_t type;
  uint32_t first_sector, size;
};

}  // namespace

struct CompoundFile {
  int slot;
  int fd;
  char *path;
  uint8_t *sector;
  uint32_t sector_size, mini_size;
  uint64_t file_size;
  uint32_t *fat;
  uint32_t fat_count;
  uint32_t *minifat;
  uint32_t minifat_count;
  uint32_t *difat;
  uint32_t difat_count;
  DirectoryEntry *directory;
  uint32_t entry_count;
  uint32_t *mini_chain;  // the root's sectors: where the mini stream lies
  uint32_t mini_chain_count;
  CompoundHeader header;
};

namespace {

CompoundFile *handles[HANDLE_SLOTS];

uint32_t get32(const uint8_t *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t get16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void header_from_bytes(const uint8_t *b, CompoundHeader *h) {
  memcpy(h->signature, b, 8);
  h->sector_shift = get16(b + 30);
  h->mini_shift = get16(b + 32);
  h->fat_sectors = get32(b + 44);
  h->first_directory = get32(b + 48);
  h->mini_cutoff = get32(b + 56);
  h->first_minifat = get32(b + 60);
  h->minifat_sectors = get32(b + 64);
  h->first_difat = get32(b + 68);
  h->difat_sectors = get32(b + 72);
  for (int i = 0; i < 109; ++i) h->fat_list[i] = get32(b + 76 + 4 * i);
}

void entry_from_bytes(const uint8_t *b, DirectoryEntry *e) {
  memcpy(e->name, b, NAME_BYTES);
  e->name_length = get16(b + 64);
  e->type = b[66];
  e->first_sector = get32(b + 116);
  e->size = get32(b + 120);
}

int read_at(CompoundFile *f, uint64_t offset, uint8_t *to, uint32_t n) {
  if (offset + n > f->file_size) return -1;
  if (lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
  uint32_t done = 0;
  while (done < n) {
    const ssize_t got = read(f->fd, to + done, n - done);
    if (got <= 0) return -1;
    done += static_cast<uint32_t>(got);
  }
  return 0;
}

// Sector n starts at (n + 1) sectors: the header fills the first sector's
// room (512 bytes, padded to 4096 in version 4 files).
uint64_t sector_offset(const CompoundFile *f, uint32_t n) {
  return (uint64_t{n} + 1) * f->sector_size;
}

// Reads sector n into the sector buffer; -1 past the file or on a short read.
int read_sector(CompoundFile *f, uint32_t n) {
  return read_at(f, sector_offset(f, n), f->sector, f->sector_size);
}

// The sectors the file has room for: no table can need more entries.
uint64_t sectors_in_file(const CompoundFile *f) {
  const uint64_t all = f->file_size / f->sector_size;
  return all == 0 ? 0 : all - 1;
}

// The next sector of a FAT chain, or END_OF_CHAIN on a value past the table.
uint32_t fat_next(const CompoundFile *f, uint32_t n) {
  return n < f->fat_count ? f->fat[n] : END_OF_CHAIN;
}

void *alloc_entries(uint64_t count, size_t width) {
  return count == 0 ? nullptr : mem_alloc_zero(static_cast<size_t>(count) * width);
}

bool load_difat(CompoundFile *f) {
  const CompoundHeader &h = f->header;
  if (h.difat_sectors == 0) return true;
  if (h.difat_sectors > sectors_in_file(f)) return false;
  const uint32_t per_sector = f->sector_size / 4 - 1;
  f->difat = static_cast<uint32_t *>(alloc_entries(uint64_t{per_sector} * h.difat_sectors, 4));
  if (f->difat == nullptr) return false;
  uint32_t next = h.first_difat;
  for (uint32_t s = 0; s < h.difat_sectors; ++s) {
    if (next >= CHAIN_END) {
      fprintf(stderr, "Got end of chain reading DIF with %d left\n",
              static_cast<int>((h.difat_sectors - s) * per_sector));
      return true;
    }
    if (read_sector(f, next) < 0) return false;
    for (uint32_t i = 0; i < per_sector; ++i) f->difat[f->difat_count++] = get32(f->sector + 4 * i);
    next = get32(f->sector + 4 * per_sector);
  }
  return true;
}

bool load_fat(CompoundFile *f) {
  const uint32_t count = f->header.fat_sectors;
  if (count == 0 || count > sectors_in_file(f)) return false;
  const uint32_t per_sector = f->sector_size / 4;
  f->fat = static_cast<uint32_t *>(alloc_entries(uint64_t{per_sector} * count, 4));
  if (f->fat == nullptr) return false;
  for (uint32_t s = 0; s < count; ++s) {
    uint32_t where;
    if (s < 109)
      where = f->header.fat_list[s];
    else if (s - 109 < f->difat_count)
      where = f->difat[s - 109];
    else
      return false;
    if (read_sector(f, where) < 0) return false;
    for (uint32_t i = 0; i < per_sector; ++i) f->fat[f->fat_count++] = get32(f->sector + 4 * i);
  }
  return true;
}

// The sectors of the FAT chain from `first` as a new array; null when the
// chain leaves the table, loops (more steps than the file has sectors) or
// `end` is never met. An empty chain gives a null array and a count of 0.
uint32_t *fat_chain(CompoundFile *f, uint32_t first, uint32_t end, uint32_t *count, bool *ok) {
  *count = 0;
  *ok = false;
  // No chain has more sectors than the file holds: a longer one loops.
  const uint64_t limit = sectors_in_file(f) < f->fat_count ? sectors_in_file(f) : f->fat_count;
  uint32_t n = first;
  while (n < end) {
    if (n >= f->fat_count || *count >= limit) return nullptr;
    ++*count;
    n = f->fat[n];
  }
  uint32_t *chain = static_cast<uint32_t *>(alloc_entries(*count, 4));
  if (*count != 0 && chain == nullptr) return nullptr;
  n = first;
  for (uint32_t i = 0; i < *count; ++i, n = f->fat[n]) chain[i] = n;
  *ok = true;
  return chain;
}

bool load_directory(CompoundFile *f) {
  uint32_t count;
  bool ok;
  uint32_t *chain = fat_chain(f, f->header.first_directory, DIR_CHAIN_END, &count, &ok);
  const uint32_t per_sector = f->sector_size / ENTRY_SIZE;
  if (ok && count != 0)
    f->directory = static_cast<DirectoryEntry *>(
        alloc_entries(uint64_t{count} * per_sector, sizeof(DirectoryEntry)));
  ok = ok && f->directory != nullptr;
  for (uint32_t s = 0; ok && s < count; ++s) {
    ok = read_sector(f, chain[s]) == 0;
    for (uint32_t i = 0; ok && i < per_sector; ++i)
      entry_from_bytes(f->sector + ENTRY_SIZE * i, &f->directory[f->entry_count++]);
  }
  mem_free_and_null(&chain);
  return ok;
}

bool load_minifat(CompoundFile *f) {
  const CompoundHeader &h = f->header;
  if (h.minifat_sectors == 0) return true;
  if (h.minifat_sectors > sectors_in_file(f)) return false;
  const uint32_t per_sector = f->sector_size / 4;
  f->minifat = static_cast<uint32_t *>(alloc_entries(uint64_t{per_sector} * h.minifat_sectors, 4));
  if (f->minifat == nullptr) return false;
  uint32_t next = h.first_minifat;
  for (uint32_t s = 0; s < h.minifat_sectors; ++s) {
    if (next >= CHAIN_END) {
      fprintf(stderr, "Got end of chain reading MiniFat with %d left\n",
              static_cast<int>((h.minifat_sectors - s) * per_sector));
      return true;
    }
    if (read_sector(f, next) < 0) return false;
    for (uint32_t i = 0; i < per_sector; ++i)
      f->minifat[f->minifat_count++] = get32(f->sector + 4 * i);
    next = fat_next(f, next);
  }
  return true;
}

// Version 3 (512-byte sectors) and version 4 (4096) with 64-byte mini sectors.
bool header_usable(const CompoundHeader &h) {
  return (h.sector_shift == 9 || h.sector_shift == 12) && h.mini_shift == 6;
}

bool open_file(CompoundFile *f, const char *path, int flags, int mode) {
  f->fd = open(path, flags, mode);
  if (f->fd < 0) return false;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return false;
  f->file_size = static_cast<uint64_t>(st.st_size);
  void *copy = nullptr;
  if (!mem_dup_block(path, &copy, strlen(path) + 1)) return false;
  f->path = static_cast<char *>(copy);
  return true;
}

bool load(CompoundFile *f, const char *path, int flags, int mode) {
  uint8_t bytes[HEADER_SIZE];
  if (!open_file(f, path, flags, mode) || read_at(f, 0, bytes, HEADER_SIZE) < 0) return false;
  if (memcmp(bytes, SIGNATURE, 8) != 0 && memcmp(bytes, OLD_SIGNATURE, 8) != 0) return false;
  header_from_bytes(bytes, &f->header);
  if (!header_usable(f->header)) return false;
  f->sector_size = 1u << f->header.sector_shift;
  f->mini_size = 1u << f->header.mini_shift;
  f->sector = static_cast<uint8_t *>(mem_alloc_raw(f->sector_size));
  return f->sector != nullptr && load_difat(f) && load_fat(f) && load_directory(f) &&
         load_minifat(f);
}

int free_slot() {
  for (int i = 0; i < HANDLE_SLOTS; ++i)
    if (handles[i] == nullptr) return i;
  return -1;
}

const DirectoryEntry *find_entry(const CompoundFile *f, const char *name) {
  const size_t chars = strlen(name);
  if (chars > 31) return nullptr;
  uint8_t wide[NAME_BYTES] = {};
  for (size_t i = 0; i < chars; ++i) wide[2 * i] = static_cast<uint8_t>(name[i]);
  const size_t length = 2 * chars + 2;
  for (uint32_t i = 0; i < f->entry_count; ++i) {
    const DirectoryEntry &e = f->directory[i];
    if (e.name_length == length && memcmp(e.name, wide, length) == 0) return &e;
  }
  return nullptr;
}

// Marks the sectors a chain has passed through: a chain that comes back to
// one of them loops, even when the stream's size would end it first.
struct Visited {
  uint8_t *bits;
  uint32_t count;
};

bool visited_start(Visited *v, uint32_t count) {
  v->count = count;
  v->bits = static_cast<uint8_t *>(mem_alloc_zero(count / 8 + 1));
  return v->bits != nullptr;
}

// False when n is beyond the table or was seen before.
bool visited_enter(Visited *v, uint32_t n) {
  if (n >= v->count || (v->bits[n / 8] & (1u << (n % 8)))) return false;
  v->bits[n / 8] = static_cast<uint8_t>(v->bits[n / 8] | (1u << (n % 8)));
  return true;
}

// Regular streams: whole sectors along the FAT chain.
bool read_regular(CompoundFile *f, uint32_t first, uint8_t *to, uint32_t size) {
  Visited seen;
  if (!visited_start(&seen, f->fat_count)) return false;
  uint32_t n = first, done = 0;
  bool ok = true;
  while (ok && done < size) {
    ok = visited_enter(&seen, n) && read_sector(f, n) == 0;
    const uint32_t take = size - done < f->sector_size ? size - done : f->sector_size;
    if (ok) memcpy(to + done, f->sector, take);
    done += take;
    n = ok ? f->fat[n] : n;
  }
  mem_free_and_null(&seen.bits);
  return ok;
}

// The mini stream lies in the root entry's FAT chain, wherever its sectors are.
bool load_mini_chain(CompoundFile *f) {
  if (f->mini_chain != nullptr) return true;
  if (f->entry_count == 0) return false;
  bool ok;
  f->mini_chain = fat_chain(f, f->directory[0].first_sector, CHAIN_END, &f->mini_chain_count, &ok);
  return ok && f->mini_chain != nullptr;
}

int read_mini_sector(CompoundFile *f, uint32_t k, uint8_t *to) {
  const uint64_t at = uint64_t{k} * f->mini_size;
  const uint64_t index = at / f->sector_size;
  if (index >= f->mini_chain_count) return -1;
  const uint64_t offset = sector_offset(f, f->mini_chain[index]) + at % f->sector_size;
  return read_at(f, offset, to, f->mini_size);
}

// Small streams: mini sectors along the MiniFAT chain.
bool read_small(CompoundFile *f, uint32_t first, uint8_t *to, uint32_t size) {
  Visited seen;
  if (!load_mini_chain(f) || !visited_start(&seen, f->minifat_count)) return false;
  uint32_t n = first, done = 0;
  bool ok = true;
  while (ok && done < size) {
    ok = visited_enter(&seen, n) && read_mini_sector(f, n, f->sector) == 0;
    const uint32_t take = size - done < f->mini_size ? size - done : f->mini_size;
    if (ok) memcpy(to + done, f->sector, take);
    done += take;
    n = ok ? f->minifat[n] : n;
  }
  mem_free_and_null(&seen.bits);
  return ok;
}

}  // namespace

CompoundFile *ole2_open(const char *path, int flags, int mode) {
  const int slot = free_slot();
  if (slot < 0) return nullptr;
  CompoundFile *f = static_cast<CompoundFile *>(mem_alloc_zero(sizeof(CompoundFile)));
  if (f == nullptr) return nullptr;
  f->slot = slot;
  f->fd = -1;
  handles[slot] = f;
  if (!load(f, path, flags, mode)) {
    ole2_close(f);
    return nullptr;
  }
  return f;
}

uint8_t *ole2_read_stream(const char *name, CompoundFile *f, int32_t *size) {
  *size = 0;
  const DirectoryEntry *e = f == nullptr ? nullptr : find_entry(f, name);
  // A stream cannot hold more bytes than the file has.
  if (e == nullptr || e->type != TYPE_STREAM || e->size == 0 || e->size > f->file_size ||
      e->size > INT32_MAX)
    return nullptr;
  uint8_t *data = static_cast<uint8_t *>(mem_alloc_raw(e->size));
  if (data == nullptr) return nullptr;
  const bool ok = e->size < f->header.mini_cutoff ? read_small(f, e->first_sector, data, e->size)
                                                  : read_regular(f, e->first_sector, data, e->size);
  if (!ok) {
    mem_free_and_null(&data);
    return nullptr;
  }
  *size = static_cast<int32_t>(e->size);
  return data;
}

// A regular stream read piece by piece: its sectors, checked once as a
// whole read checks them (inside the table, never twice, whole in the
// file), so that a piece fails only when reading the file does.
struct CompoundPart {
  CompoundFile *file;
  uint32_t *sectors;
  uint32_t size;
};

namespace {

uint32_t *part_sectors(CompoundFile *f, uint32_t first, uint32_t size) {
  const uint32_t count =
      static_cast<uint32_t>((uint64_t{size} + f->sector_size - 1) / f->sector_size);
  Visited seen;
  uint32_t *sectors = static_cast<uint32_t *>(alloc_entries(count, 4));
  bool ok = sectors != nullptr && visited_start(&seen, f->fat_count);
  uint32_t n = first;
  for (uint32_t i = 0; ok && i < count; ++i) {
    ok = visited_enter(&seen, n) && sector_offset(f, n) + f->sector_size <= f->file_size;
    sectors[i] = n;
    if (ok) n = f->fat[n];
  }
  if (sectors != nullptr) mem_free_and_null(&seen.bits);
  if (!ok) mem_free_and_null(&sectors);
  return sectors;
}

}  // namespace

CompoundPart *ole2_open_part(const char *name, CompoundFile *f, int32_t *size) {
  *size = 0;
  const DirectoryEntry *e = f == nullptr ? nullptr : find_entry(f, name);
  if (e == nullptr || e->type != TYPE_STREAM || e->size < f->header.mini_cutoff ||
      e->size > f->file_size || e->size > INT32_MAX)
    return nullptr;
  uint32_t *sectors = part_sectors(f, e->first_sector, e->size);
  CompoundPart *part = sectors == nullptr
                           ? nullptr
                           : static_cast<CompoundPart *>(mem_alloc_zero(sizeof(CompoundPart)));
  if (part == nullptr) {
    mem_free_and_null(&sectors);
    return nullptr;
  }
  *part = CompoundPart{f, sectors, e->size};
  *size = static_cast<int32_t>(e->size);
  return part;
}

int ole2_read_part(CompoundPart *part, uint32_t offset, uint8_t *to, uint32_t n) {
  if (uint64_t{offset} + n > part->size) return -1;
  CompoundFile *f = part->file;
  while (n > 0) {
    // Sectors that follow one another in the file are read at once.
    uint32_t index = offset / f->sector_size;
    const uint32_t within = offset % f->sector_size;
    uint64_t run = f->sector_size - within;
    while (run < n && part->sectors[index + 1] == part->sectors[index] + 1) {
      ++index;
      run += f->sector_size;
    }
    const uint32_t take = run < n ? static_cast<uint32_t>(run) : n;
    const uint64_t at = sector_offset(f, part->sectors[offset / f->sector_size]) + within;
    if (read_at(f, at, to, take) < 0) return -1;
    offset += take;
    to += take;
    n -= take;
  }
  return 0;
}

void ole2_close_part(CompoundPart *part) {
  if (part == nullptr) return;
  ole2_close(part->file);
  mem_free_and_null(&part->sectors);
  mem_free_and_null(&part);
}

void ole2_close(CompoundFile *f) {
  if (f == nullptr) return;
  if (f->fd >= 0) close(f->fd);
  mem_free_and_null(&f->path);
  mem_free_and_null(&f->sector);
  mem_free_and_null(&f->fat);
  mem_free_and_null(&f->minifat);
  mem_free_and_null(&f->difat);
  mem_free_and_null(&f->directory);
  mem_free_and_null(&f->mini_chain);
  handles[f->slot] = nullptr;
  mem_free_and_null(&f);
}
