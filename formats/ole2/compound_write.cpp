// Compound-document writer: one stream "Book" in a version 3 document
// (512-byte sectors). Streams below 4096 bytes go to the mini stream, as
// readers look for them there; larger ones are chained through the FAT.
#include <cstring>

#include "formats/ole2/compound_document.h"

namespace {

// Computes the place of every sector first, then writes the document front to back without
// seeking. The order is header, FAT, directory, MiniFAT or DIFAT, and data. Since sector numbers
// in the header and tables come from the Layout, the put functions must run in exactly that order
// and emit whole sectors. Out carries the file and a failure flag through all of them, so errors
// are checked once at the end.
constexpr uint32_t SECTOR = 512;
constexpr uint32_t MINI_SECTOR = 64;
constexpr uint32_t MINI_CUTOFF = 4096;
constexpr uint32_t FREE = 0xFFFFFFFFu;
constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFEu;
constexpr uint32_t FAT_SECTOR = 0xFFFFFFFDu;
constexpr uint32_t DIFAT_SECTOR = 0xFFFFFFFCu;
constexpr uint32_t ENTRIES = SECTOR / 4;         // 128 per table sector
constexpr uint32_t DIFAT_ENTRIES = ENTRIES - 1;  // the last one chains
constexpr uint32_t HEADER_FAT_ENTRIES = 109;

struct Layout {
  uint32_t length;
  bool small;
  uint32_t data_sectors;   // N
  uint32_t fat_sectors;    // F
  uint32_t difat_sectors;  // D
  uint32_t first_data;
};

// Once ok is false, put writes nothing more, so callers need not test each write.
struct Out {
  FILE *file;
  bool ok;
};

void put(Out *o, const void *bytes, size_t n) {
  if (o->ok && n != 0 && fwrite(bytes, 1, n, o->file) != n) o->ok = false;
}
void put16(Out *o, uint32_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  put(o, b, 2);
}
void put32(Out *o, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  put(o, b, 4);
}
void put_zeros(Out *o, size_t n) {
  static const uint8_t zeros[SECTOR] = {};
  while (n > 0) {
    const size_t take = n < SECTOR ? n : SECTOR;
    put(o, zeros, take);
    n -= take;
  }
}

// For 100 bytes there is one data sector, and the FAT is sector 0, the directory 1, the MiniFAT 2
// and the data 3. Length 0 is not small and has no data sectors.
Layout layout_for(uint32_t length) {
  Layout l{};
  l.length = length;
  l.small = length > 0 && length < MINI_CUTOFF;
  l.data_sectors = (length + SECTOR - 1) / SECTOR;
  // Sectors other than the FAT's: data, directory, MiniFAT, DIFAT.
  uint32_t others = l.data_sectors + 1 + (l.small ? 1 : 0);
  // DIFAT sectors take FAT entries themselves, so adding one can raise the FAT's size; the loop
  // runs until the header's 109 slots and the DIFAT cover it. With 13843 data sectors, others is
  // 13844, which needs 110 FAT sectors, so one DIFAT sector is added.
  while (l.difat_sectors * DIFAT_ENTRIES + HEADER_FAT_ENTRIES < (others + 126) / 127) {
    ++others;
    ++l.difat_sectors;
  }
  l.fat_sectors = (others + 126) / 127;  // each FAT sector holds its own entry too
  l.first_data = l.fat_sectors + 1 + (l.small ? 1 : l.difat_sectors);
  return l;
}

void put_header(Out *o, const Layout &l) {
  static const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  put(o, signature, 8);
  put_zeros(o, 16);  // class id
  put16(o, 0x21);
  put16(o, 3);
  put16(o, 0xFFFE);
  put16(o, 9);
  put16(o, 6);
  // These ten zero bytes bring the FAT sector count to offset 44, where header_from_bytes reads
  // it.
  put_zeros(o, 2 + 4 + 4);
  put32(o, l.fat_sectors);
  put32(o, l.fat_sectors);  // the directory follows the FAT
  put32(o, 0);
  put32(o, MINI_CUTOFF);
  put32(o, l.small ? l.fat_sectors + 1 : END_OF_CHAIN);
  put32(o, l.small ? 1 : 0);
  put32(o, l.difat_sectors > 0 ? l.fat_sectors + 1 : END_OF_CHAIN);
  put32(o, l.difat_sectors);
  for (uint32_t j = 0; j < HEADER_FAT_ENTRIES; ++j) put32(o, j < l.fat_sectors ? j : FREE);
}

// Entries must follow the physical sector order, since an entry's position is its sector number.
// The tail is filled with FREE to end on a sector boundary.
void put_fat(Out *o, const Layout &l) {
  uint32_t written = 0;
  auto entry = [&](uint32_t v) {
    put32(o, v);
    ++written;
  };
  for (uint32_t j = 0; j < l.fat_sectors; ++j) entry(FAT_SECTOR);
  entry(END_OF_CHAIN);  // directory
  if (l.small) entry(END_OF_CHAIN);
  for (uint32_t j = 0; !l.small && j < l.difat_sectors; ++j) entry(DIFAT_SECTOR);
  for (uint32_t j = 0; j < l.data_sectors; ++j)
    entry(j + 1 < l.data_sectors ? l.first_data + j + 1 : END_OF_CHAIN);
  while (written < l.fat_sectors * ENTRIES) entry(FREE);
}

// Emits exactly 128 bytes. The stored name length is in bytes and includes the terminator, so
// "Book" gives 10, the value find_entry compares.
void put_entry(Out *o, const char *name, uint32_t type, uint32_t child, uint32_t first,
               uint32_t size) {
  const size_t chars = strlen(name);
  for (size_t i = 0; i < 32; ++i) put16(o, i < chars ? static_cast<uint8_t>(name[i]) : 0);
  put16(o, chars == 0 ? 0 : static_cast<uint32_t>(2 * chars + 2));
  const uint8_t type_colour[2] = {static_cast<uint8_t>(type), static_cast<uint8_t>(type != 0)};
  put(o, type_colour, 2);
  put32(o, FREE);  // left sibling
  put32(o, FREE);  // right sibling
  put32(o, child);
  put_zeros(o, 16 + 4 + 16);  // class id, state bits, times
  put32(o, first);
  put32(o, size);
  put32(o, 0);
}

void put_directory(Out *o, const Layout &l) {
  const uint32_t data_start = l.data_sectors == 0 ? END_OF_CHAIN : l.first_data;
  if (l.small) {
    // The root entry owns the sectors of the mini stream, sized in whole sectors, while Book
    // starts at mini sector 0 within it. Child 1 is Book's index in the directory.
    put_entry(o, "RootEntry", 5, 1, l.first_data, l.data_sectors * SECTOR);
    put_entry(o, "Book", 2, FREE, 0, l.length);
  } else {
    put_entry(o, "RootEntry", 5, 1, END_OF_CHAIN, 0);
    put_entry(o, "Book", 2, FREE, data_start, l.length);
  }
  // Two unused entries bring the directory to four, filling its single sector.
  put_entry(o, "", 0, FREE, 0, 0);
  put_entry(o, "", 0, FREE, 0, 0);
}

void put_minifat(Out *o, const Layout &l) {
  for (uint32_t j = 0; j < ENTRIES; ++j) {
    // For 100 bytes, mini sector 0 links to 1, 1 ends the chain and the rest are free. One table
    // sector is enough, as streams under 4096 bytes use at most 64 mini sectors.
    if ((j + 1) * MINI_SECTOR < l.length)
      put32(o, j + 1);
    else if (j * MINI_SECTOR < l.length)
      put32(o, END_OF_CHAIN);
    else
      put32(o, FREE);
  }
}

void put_difat(Out *o, const Layout &l) {
  for (uint32_t j = 0; j < l.difat_sectors * DIFAT_ENTRIES; ++j) {
    const uint32_t fat = j + HEADER_FAT_ENTRIES;
    put32(o, fat < l.fat_sectors ? fat : FREE);
    // After 127 FAT sector numbers comes the link to the next DIFAT sector. With two of them, j =
    // 126 writes fat_sectors + 2 and j = 253 ends the chain. Without DIFAT sectors nothing is
    // written.
    if ((j + 1) % DIFAT_ENTRIES == 0)
      put32(o, j + 1 < l.difat_sectors * DIFAT_ENTRIES ? l.fat_sectors + 1 + (j + 1) / DIFAT_ENTRIES
                                                       : END_OF_CHAIN);
  }
}

}  // namespace

int ole2_write(FILE *file, const uint8_t *data, int32_t length) {
  if (file == nullptr || length < 0 || (length > 0 && data == nullptr)) return 0;
  const Layout l = layout_for(static_cast<uint32_t>(length));
  Out o{file, true};
  put_header(&o, l);
  put_fat(&o, l);
  put_directory(&o, l);
  if (l.small) put_minifat(&o, l);
  put_difat(&o, l);
  put(&o, data, static_cast<size_t>(length));
  // Pads the last data sector: 100 bytes are followed by 412 zeros, an exact multiple of 512 by
  // none.
  put_zeros(&o, l.data_sectors * SECTOR - static_cast<uint32_t>(length));
  // The flush brings out errors that buffered writes have not shown yet.
  return o.ok && fflush(file) == 0 && !ferror(file) ? 1 : 0;
}
