/*
 * Registers nothing: the function is empty and changes no state.
 */
#include "account/account_content_types.h"

void registerAccountContentTypes() {}
