// A growable list of owned text copies.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_VECTOR_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_VECTOR_H

struct StringVec {
  int count;
  int capacity;  // 16 at start, grows by 16
  char **items;
};

// An empty vector, or null on failure.
StringVec *vector_new();
// Frees the vector and its texts; clears the owner's pointer.
void vector_free(StringVec **v);
// The index of a new copy of `s`, or -1; a failed growth empties the
// vector.
int vector_add(StringVec *v, const char *s);
// The first index whose text equals `s` byte for byte, or -1.
int vector_find(const StringVec *v, const char *s);

#endif
