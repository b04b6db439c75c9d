// Page setups as records of the program's files: the setup and its page
// layout written and read through the record
// serializer (templates "page-setup" and "window-block") at the
// serializer's present output and input.
#ifndef VORLA_DOCFILE_PAGE_SETUP_RECORD_H
#define VORLA_DOCFILE_PAGE_SETUP_RECORD_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/page_setup.h"

struct PageLayout;
struct PageSetup;
struct RecBinding;

// The serializer bindings of this module, ended by null (checked by the
// tests against their templates).
extern const RecBinding *const page_setup_bindings[];

// Bytes the "page-setup" template stores for `setup` at `version`: the
// three texts and the fixed part.
uint32_t page_setup_stored_size(const PageSetup *setup, int version);
// Writes the setup's fields by the "page-setup" template, behind a header
// of `type` and `length` when `length` is non-zero. 1, or 0 on failure.
int page_setup_write_fields(const PageSetup *setup, uint16_t type, uint32_t length, int version);
// Reads a setup's fields (its header has been read) into a new setup; an
// absent name becomes the default name. Null on failure (nothing kept).
PageSetup *page_setup_read_fields(int version);

// Bytes the "window-block" template stores at `version`.
uint32_t page_layout_stored_size(int version);
// The page layout by the "window-block" template, as for the setup.
int page_layout_write_fields(const PageLayout *layout, uint16_t type, uint32_t length, int version);
int page_layout_read_fields(PageLayout *layout, int version);

#endif
