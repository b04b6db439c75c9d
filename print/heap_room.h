// How much heap the process may still take, for the memory statistics of
// the worksheet functions.
#ifndef VORLA_PRINT_HEAP_ROOM_H
#define VORLA_PRINT_HEAP_ROOM_H

#include <cstdint>

// Bytes of heap still available: what the data limit recorded at
// start-up leaves above the process's data size now, capped by the memory
// the system reports available. The program break says nothing here
// (large blocks lie outside it and the limit is mostly unlimited). 0 when
// the figures cannot be read or nothing is left.
uint64_t mem_heap_room();
// The same from given figures (bytes).
uint64_t heap_room_from(uint64_t data_limit, uint64_t available, uint64_t data_size);
// A "<key>: <n> kB" line's value of a /proc file in bytes; false when the
// file or the key is missing.
bool heap_room_proc_value(const char *path, const char *key, uint64_t *bytes);

#endif
