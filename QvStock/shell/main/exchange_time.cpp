#include "shell/main/exchange_time.h"

#include <cstdlib>
#include <ctime>

void keepExchangeTime() {
    // A POSIX zone rule needs no time-zone database on the machine.
    setenv("TZ", "CST-8", 1);
    tzset();
}
