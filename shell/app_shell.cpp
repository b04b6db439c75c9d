/*
 * Storage for the start-up settings: variant 0 and no title until set.
 */
#include "shell/app_shell.h"

int16_t app_product_variant = 0;
char *app_title_resource = nullptr;
