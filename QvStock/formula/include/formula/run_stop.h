// The end of every formula run at once, for the program's end: a run under way stops at its next
// check (within a few hundred instructions), however long its own budget, with kErrTimeLimit, and
// so does every later run. Any thread; stopAllRuns may be called from a signal's watcher thread.
#pragma once

namespace formula {

void stopAllRuns();
// Lets runs go on again (tests).
void resumeRuns();
bool runsStopped();

}  // namespace formula
