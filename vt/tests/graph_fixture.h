// A graph of every collection and value kind, shared and nested, for the
// round trips; and the release of a graph whose objects may refer to one
// another (a read-back damaged stream can make cycles).
#ifndef VORLA_VT_TESTS_GRAPH_FIXTURE_H
#define VORLA_VT_TESTS_GRAPH_FIXTURE_H

#include <set>
#include <string>
#include <vector>

#include "vt/base/array.h"
#include "vt/base/bytes.h"
#include "vt/base/date_time.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/btree.h"
#include "vt/lib/list.h"
#include "vt/lib/map.h"
#include "vt/lib/matrix.h"
#include "vt/lib/matrix2.h"

namespace vt_test {

// Adds `object` to `c` and drops the creator's count.
inline void give(VtCollection *c, VtObject *object) {
  c->AddObject(object);
  object->Release();
}

// The graph: a list whose text of `filler` characters moves every later
// byte, `doubles` numbers in an array, a long text, a shared string, a
// tree, a map, both matrices, byte strings, a nested list and dates.
inline VtList *every_kind_graph(int filler, int doubles) {
  auto *root = vt_new<VtList>();
  auto *lead = vt_new<VtString>();
  lead->SetText(std::string(static_cast<size_t>(filler), 'f').c_str());
  give(root, lead);
  auto *shared = vt_new<VtString>();
  shared->SetText("shared");
  auto *numbers = vt_new<VtArray>();
  for (int i = 0; i < doubles; i++) {
    auto *d = vt_new<VtDouble>(i * 0.25);
    d->SetPrecision(i % 5 - 1);
    numbers->SetAt(i, d);
    d->Release();
  }
  numbers->SetAt(doubles + 1, shared);  // an empty slot before it
  give(root, numbers);
  auto *longText = vt_new<VtString>();
  std::string text(1000, 'x');
  for (size_t i = 0; i < text.size(); i++) text[i] = static_cast<char>('a' + i % 26);
  longText->SetText(text.c_str());
  give(root, longText);
  auto *tree = vt_new<VtBtree>();
  for (int i = 40; i > 0; i--) give(tree, vt_new<VtInteger>(i * 3));
  give(root, tree);
  auto *map = vt_new<VtMap>();
  for (int i = 0; i < 25; i++) {
    auto *key = vt_new<VtInteger>(i);
    auto *value = vt_new<VtFloat>(static_cast<float>(i) / 3);
    VtPosition at = nullptr;
    map->AddPair(key, i == 7 ? static_cast<VtObject *>(shared) : value, &at);
    key->Release();
    value->Release();
  }
  give(root, map);
  auto *grid = vt_new<VtMatrix>();
  grid->SetSize(3, 4);
  for (int i = 0; i < 12; i += 2) {
    auto *n = vt_new<VtInteger>(i);
    grid->SetAtIndex(i, n);
    n->Release();
  }
  give(root, grid);
  auto *ragged = vt_new<VtMatrix2>();
  const int sizes[] = {2, 5, 1};
  ragged->SetShape(3, sizes);
  ragged->SetAt(1, 4, shared);
  give(root, ragged);
  auto *bytes = vt_new<VtBytes>();
  const uint8_t zeros[6] = {};
  bytes->SetBytes(zeros, 6);
  give(root, bytes);
  auto *nested = vt_new<VtList>();
  give(nested, vt_new<VtList>());
  nested->AddObject(shared);
  give(root, nested);
  give(root, vt_new<VtDateTime>(60.75));  // 29 February 1900, 18:00
  give(root, vt_new<VtDateTime>(36526.5));
  shared->Release();
  return root;
}

// Releases a graph after breaking every link inside it, so that a graph
// with cycles goes too.
inline void release_graph(VtObject *root) {
  if (root == nullptr) return;
  std::vector<VtObject *> found{root};
  std::set<VtObject *> seen{root};
  for (size_t i = 0; i < found.size(); i++) {
    std::vector<VtObject *> next;
    VtObject *o = found[i];
    if (o->IsKindOf(&VtMatrix2::classInfo)) {
      auto *m = static_cast<VtMatrix2 *>(o);
      for (int r = 0; r < m->GetRowCount(); r++) {
        for (int c = 0; c < m->GetColumns(r); c++) next.push_back(m->GetAt(r, c));
      }
    } else if (o->IsKindOf(&VtArray::classInfo)) {
      auto *a = static_cast<VtArray *>(o);
      for (int s = 0; s < a->GetSize(); s++) next.push_back(a->GetAt(s));
    } else if (o->IsKindOf(&VtMatrix::classInfo)) {
      auto *m = static_cast<VtMatrix *>(o);
      for (int s = 0; s < m->GetRowCount() * m->GetColumnCount(); s++)
        next.push_back(m->GetAtIndex(s));
    } else if (o->IsKindOf(&VtCollection::classInfo)) {
      auto *c = static_cast<VtCollection *>(o);
      VtPosition at = nullptr;
      for (VtObject *e = c->GetFirst(&at); at != nullptr; e = c->GetNext(&at)) next.push_back(e);
    } else if (o->IsKindOf(&VtAssociation::classInfo)) {
      next.push_back(static_cast<VtAssociation *>(o)->GetKey());
      next.push_back(static_cast<VtAssociation *>(o)->GetValue());
    }
    for (VtObject *e : next) {
      if (e != nullptr && seen.insert(e).second) found.push_back(e);
    }
  }
  for (VtObject *o : found) o->AddRef();
  for (VtObject *o : found) vt_drop_references(o);
  for (VtObject *o : found) o->Release();
  root->Release();
}

}  // namespace vt_test

#endif
