// Descriptor areas: the program variables a statement reads its input
// values from and delivers its columns into, and the named descriptors of
// ALLOCATE, GET, SET and DEALLOCATE DESCRIPTOR.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_DESCRIPTOR_H
#define VORLA_SQLCLIENT_ESQL_ESQL_DESCRIPTOR_H

#include <cstdint>

enum { ESQL_DESCRIPTOR_NAME_SIZE = 19 };  // 18 characters and a NUL

// One variable: a host type (100 and up) or an SQL type (below 17).
struct SqlVariable {
  int16_t type;
  int16_t length;  // DECIMAL, MONEY: the precision word; DATETIME, INTERVAL: the qualifier
  char *data;
  int16_t *indicator;
  char *name;
  char *format;  // carried, never read
  int16_t ind_type;
  int16_t ind_length;
  char *ind_data;
};

struct SqlDescriptorArea {
  int16_t count;
  SqlVariable *vars;
  char name[ESQL_DESCRIPTOR_NAME_SIZE];
  int16_t max_count;
  int32_t reserved;  // carried, never read
};

// Item codes of GET and SET DESCRIPTOR.
enum DescriptorItem : int16_t {
  DESC_END = 0,
  DESC_TYPE = 1,
  DESC_LENGTH = 2,
  DESC_PRECISION = 3,
  DESC_NULLABLE = 4,
  DESC_INDICATOR = 5,
  DESC_DATA = 6,
  DESC_NAME = 7,
  DESC_SCALE = 8,
  DESC_IND_LENGTH = 9,
  DESC_IND_TYPE = 10,
  DESC_IND_DATA = 11,
};

// One item of a GET (the destination) or SET (the source) request list,
// which an entry with item DESC_END ends.
struct DescriptorRequest {
  void *data;
  int16_t item;
  int16_t type;
  int16_t length;
};

enum { ESQL_DESCRIPTOR_COUNT = -1 };  // the item index that asks for COUNT

// Each is a statement of its own: 0 or the error, also set in sqlca.
int esql_allocate_descriptor(const char *name, int max_count);
int esql_deallocate_descriptor(const char *name);
int esql_get_descriptor(const char *name, int index, const DescriptorRequest *requests,
                        int standard_codes);
int esql_set_descriptor(const char *name, int index, const DescriptorRequest *requests,
                        int standard_codes);

// The area registered under the name (trailing blanks ignored), or null.
SqlDescriptorArea *esql_find_descriptor(const char *name);
// Frees the buffers an entry owns (data, indicator data, name, a memory
// locator's client buffer) and clears their pointers.
void esql_free_variable_buffers(SqlVariable *variable);

// A deep copy of the area, kept while an OPEN is held back; null when
// memory fails (-406 set). `with_name` copies the descriptor name too.
SqlDescriptorArea *esql_copy_area(const SqlDescriptorArea *area, int with_name);
// Frees a copy made by esql_copy_area; null is ignored.
void esql_free_area_copy(SqlDescriptorArea *copy);

#endif
