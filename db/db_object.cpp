/*
 * Numbers and destroys the database objects and keeps them in lists that own their nodes but not
 * the items. A list remembers a current node, which Add, Find, First and Next move, so a
 * First/Next walk is disturbed by other calls on the same list.
 */
#include "db/db_object.h"

namespace {

int32_t last_object_id = 0;

}  // namespace

DbObject::DbObject() : id_(++last_object_id) {}

void db_destroy(DbObject *object) {
  if (object == nullptr) return;
  // The object was built by placement new, so its destructor is called by hand before the block is
  // freed.
  object->~DbObject();
  void *block = object;
  mem_free_and_null(&block);
}

DbObjectList::~DbObjectList() {
  while (head_ != nullptr) {
    // Saved first, because freeing through `&head_` sets it to null.
    DbListNode *next = head_->next;
    mem_free_and_null(&head_);
    head_ = next;
  }
}

int DbObjectList::Add(DbObject *item) {
  auto *node = static_cast<DbListNode *>(mem_alloc_zero(sizeof(DbListNode)));
  if (node == nullptr) return 0;
  node->item = item;
  node->next = head_;
  head_ = current_ = node;
  count_++;
  return 1;
}

DbObject *DbObjectList::Find(int32_t id) {
  if (current_ != nullptr && current_->item->Id() == id) return current_->item;
  for (DbListNode *node = head_; node != nullptr; node = node->next) {
    if (node->item->Id() == id) {
      current_ = node;
      return node->item;
    }
  }
  return nullptr;
}

DbObject *DbObjectList::First() {
  if (head_ == nullptr) return nullptr;
  current_ = head_;
  return head_->item;
}

DbObject *DbObjectList::Next() {
  if (head_ == nullptr) return nullptr;
  // There is no current node after Remove took it, so the walk starts again at the front.
  if (current_ == nullptr) {
    current_ = head_;
    return head_->item;
  }
  if (current_->next == nullptr) return nullptr;
  current_ = current_->next;
  return current_->item;
}

DbObject *DbObjectList::Remove(int32_t id) {
  // `link` is the pointer that leads to the node, so the head needs no case of its own.
  for (DbListNode **link = &head_; *link != nullptr; link = &(*link)->next) {
    DbListNode *node = *link;
    if (node->item->Id() != id) continue;
    DbObject *item = node->item;
    *link = node->next;
    if (current_ == node) current_ = nullptr;
    mem_free_and_null(&node);
    count_--;
    return item;
  }
  return nullptr;
}

void DbObjectList::DestroyAll() {
  while (head_ != nullptr) db_destroy(Remove(head_->item->Id()));
}
