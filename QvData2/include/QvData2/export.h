// Symbol visibility of the data module: only what carries QVDATA_API leaves the library.
#pragma once

#if defined(QVDATA_BUILDING)
#define QVDATA_API __attribute__((visibility("default")))
#else
#define QVDATA_API
#endif
