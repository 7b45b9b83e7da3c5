// The time the program shows. Every time on screen is the exchanges' (China Standard Time, UTC+8,
// no daylight saving): the session's minutes on the intraday axis, the ticks, the bars' dates, the
// news and the clock. The data module and the charts read times through the C library's local
// time, so the program sets its own zone to China's before anything reads one, whatever zone the
// machine keeps; a child process the program starts inherits it.
#pragma once

// Call on the message thread at start-up, before any other thread of the program runs.
void keepExchangeTime();
