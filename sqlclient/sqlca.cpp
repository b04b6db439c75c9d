/*
 * Defines the shared record, starting as success with every warning blank.
 */
#include "sqlclient/sqlca.h"

Sqlca sqlca = {0, {}, {}, {}, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}};
