#include "sheetwin/page_setup.h"

#include <algorithm>

#include "foundation/memory.h"

namespace {

// A copy of `setup` with its own names, layout, breaks and printer record;
// null (error 21, nothing left allocated) when memory is short.
PageSetup *page_setup_dup(const PageSetup *setup) {
  auto *copy = static_cast<PageSetup *>(mem_alloc_zero(sizeof(PageSetup)));
  if (copy == nullptr) return nullptr;
  *copy = *setup;
  copy->name = copy->printer_name = copy->paper_name = nullptr;
  copy->printer_record = nullptr;
  copy->layout = nullptr;
  copy->next = nullptr;
  bool ok =
      (setup->printer_name == nullptr || pstr_assign(&copy->printer_name, setup->printer_name)) &&
      (setup->paper_name == nullptr || pstr_assign(&copy->paper_name, setup->paper_name));
  if (ok && setup->printer_record != nullptr && setup->printer_size > 0) {
    copy->printer_record = static_cast<uint8_t *>(mem_alloc_raw(setup->printer_size));
    ok = copy->printer_record != nullptr;
    if (ok) std::copy_n(setup->printer_record, setup->printer_size, copy->printer_record);
  }
  if (ok && setup->layout != nullptr) {
    copy->layout = static_cast<PageLayout *>(mem_alloc_zero(sizeof(PageLayout)));
    ok = copy->layout != nullptr;
    if (ok) {
      *copy->layout = *setup->layout;
      copy->layout->manual_breaks = nullptr;
      int n = setup->layout->manual_break_count;
      if (n > 0 && setup->layout->manual_breaks != nullptr) {
        copy->layout->manual_breaks =
            static_cast<ManualBreak *>(mem_alloc_raw(n * sizeof(ManualBreak)));
        ok = copy->layout->manual_breaks != nullptr;
        if (ok) std::copy_n(setup->layout->manual_breaks, n, copy->layout->manual_breaks);
      }
    }
  }
  if (!ok) {
    page_setup_free(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace

PageSetup *page_setup_find(const WorksheetDocument *document, const LenString *name) {
  PageSetup *setup = document->page_setups;
  for (int i = 0; setup != nullptr && i < document->page_setup_count; i++, setup = setup->next) {
    if (setup->name != nullptr && pstr_compare_nocase(setup->name, name) == 0) return setup;
  }
  return nullptr;
}

int page_setup_copy_as(WorksheetDocument *document, const PageSetup *setup, const LenString *name) {
  if (page_setup_find(document, name) != nullptr) return 0;
  PageSetup *copy = page_setup_dup(setup);
  if (copy == nullptr) return 0;
  if (!pstr_assign(&copy->name, name)) {
    page_setup_free(copy);
    return 0;
  }
  copy->next = document->page_setups;
  document->page_setups = copy;
  document->page_setup_count++;
  return 1;
}

int page_setup_delete_named(WorksheetDocument *document, const LenString *name) {
  for (PageSetup **link = &document->page_setups; *link != nullptr; link = &(*link)->next) {
    PageSetup *setup = *link;
    if (setup->name == nullptr || pstr_compare_nocase(setup->name, name) != 0) continue;
    *link = setup->next;
    page_setup_free(setup);
    document->page_setup_count--;
    return 1;
  }
  return 0;
}

void page_setup_free_all(WorksheetDocument *document) {
  while (document->page_setups != nullptr) {
    PageSetup *setup = document->page_setups;
    document->page_setups = setup->next;
    page_setup_free(setup);
  }
  document->page_setup_count = 0;
}

void page_setup_free(PageSetup *setup) {
  if (setup == nullptr) return;
  mem_free_and_null(&setup->name);
  mem_free_and_null(&setup->printer_name);
  mem_free_and_null(&setup->paper_name);
  if (setup->layout != nullptr) mem_free_and_null(&setup->layout->manual_breaks);
  mem_free_and_null(&setup->layout);
  mem_free_and_null(&setup->printer_record);
  mem_free_and_null(&setup);
}
