// The root of the database access classes and the list their owners keep
// them in. Objects live in memory blocks (foundation/memory.h): `db_new`
// makes one, `db_destroy` runs its virtual destructor and frees the block.
#ifndef VORLA_DB_DB_OBJECT_H
#define VORLA_DB_DB_OBJECT_H

#include <cstdint>
#include <new>
#include <utility>

#include "foundation/memory.h"

class DbObject {
 public:
  DbObject();
  virtual ~DbObject() = default;
  DbObject(const DbObject &) = delete;
  DbObject &operator=(const DbObject &) = delete;

  // Taken from one counter of the process: the first object has id 1, and
  // ids are never reused.
  int32_t Id() const { return id_; }

 private:
  int32_t id_;
};

// A new T in a zero-filled block, or null with error 21 posted.
template <typename T, typename... Args>
T *db_new(Args &&...args) {
  void *block = mem_alloc_zero(sizeof(T));
  return block == nullptr ? nullptr : new (block) T(std::forward<Args>(args)...);
}

// Destroys through the virtual destructor and frees the block; null is
// ignored.
void db_destroy(DbObject *object);

struct DbListNode {
  DbObject *item;
  DbListNode *next;
};

// A singly linked list of objects it does not own (the session's
// connections, a connection's cursors).
class DbObjectList : public DbObject {
 public:
  ~DbObjectList() override;

  int32_t Count() const { return count_; }
  // New node in front, made current; 1, or 0 when out of memory.
  int Add(DbObject *item);
  // The item with that id, or null; the found node becomes current.
  DbObject *Find(int32_t id);
  DbObject *First();
  // The item after the current one; null at the end, which stays current.
  DbObject *Next();
  // Unlinks the item (not destroyed) and returns it, or null when absent.
  DbObject *Remove(int32_t id);
  // Removes and destroys every item, front first.
  void DestroyAll();

 private:
  DbListNode *head_ = nullptr;
  DbListNode *current_ = nullptr;
  int32_t count_ = 0;
};

#endif
