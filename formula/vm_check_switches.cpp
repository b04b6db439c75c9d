#include "formula/vm_statements.h"

// Defined apart from the machine, so that code that only saves and
// restores the switches (freeing a document) does not depend on it.
uint32_t vm_check_switches = VM_CHECK_DEFAULT;
