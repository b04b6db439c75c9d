// Application-wide settings that start-up keeps beside the application
// shell: the product variant, the option word and the shell's title.
#ifndef VORLA_SHELL_APP_SHELL_H
#define VORLA_SHELL_APP_SHELL_H

#include <cstdint>

// The product variant (0 normally): selects the product-string messages.
extern int16_t app_product_variant;
// The application option word.
extern uint16_t app_option_word;
// The title resource of the application shell: a heap C string or null.
extern char *app_title_resource;

#endif
