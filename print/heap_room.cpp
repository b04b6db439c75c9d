/*
 * Takes the smaller of two figures, the room under the data limit and the system's available
 * memory, reading the live values from /proc at each call.
 */
#include "print/heap_room.h"

#include <cstdio>
#include <cstring>

#include "shell/options_env.h"

// The comparison keeps the unsigned subtraction from wrapping when data_size exceeds the limit.
// Limit 100, size 30 and available 50 give min(70, 50) = 50.
uint64_t heap_room_from(uint64_t data_limit, uint64_t available, uint64_t data_size) {
  uint64_t under_limit = data_limit > data_size ? data_limit - data_size : 0;
  return under_limit < available ? under_limit : available;
}

bool heap_room_proc_value(const char *path, const char *key, uint64_t *bytes) {
  FILE *file = fopen(path, "r");
  if (file == nullptr) return false;
  char line[256];
  size_t length = strlen(key);
  bool found = false;
  while (!found && fgets(line, sizeof line, file) != nullptr) {
    unsigned long long kilobytes = 0;
    // The colon test rejects longer keys that merely begin with this one.
    if (strncmp(line, key, length) == 0 && line[length] == ':' &&
        sscanf(line + length + 1, "%llu", &kilobytes) == 1) {
      *bytes = kilobytes * 1024;
      found = true;
    }
  }
  fclose(file);
  return found;
}

uint64_t mem_heap_room() {
  uint64_t available = 0, data_size = 0;
  if (!heap_room_proc_value("/proc/meminfo", "MemAvailable", &available) ||
      !heap_room_proc_value("/proc/self/status", "VmData", &data_size))
    return 0;
  return heap_room_from(environment_values.data_limit, available, data_size);
}
