// Application-wide settings that start-up keeps beside the application
// shell: the product variant and the shell's title (the option word is
// the foundation's, foundation/app_option.h).
#ifndef VORLA_SHELL_APP_SHELL_H
#define VORLA_SHELL_APP_SHELL_H

#include <cstdint>

#include "foundation/app_option.h"

// The product variant (0 normally): selects the product-string messages.
extern int16_t app_product_variant;
// The title resource of the application shell: a heap C string or null.
extern char *app_title_resource;

#endif
