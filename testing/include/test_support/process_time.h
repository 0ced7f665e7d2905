// How much processor time a program under test has taken, for tests that check a program stays
// quiet while it waits.
#pragma once

namespace test_support {

// User and system processor seconds the process has used so far; -1 when it is gone.
double ProcessorSeconds(int pid);

}  // namespace test_support
