#ifndef TESTTIMING_H
#define TESTTIMING_H

// Waits for work that runs at the program's own speed (recognising strokes,
// for one) are scaled by how much slower the build runs it: a sanitized
// build (PB_SLOWDOWN, set by tests/CMakeLists.txt) runs such code 10-20
// times slower than a plain one. The scaling only lengthens the longest a
// test waits for an answer; no test gets more lenient about the answer.
#ifndef PB_SLOWDOWN
#define PB_SLOWDOWN 1
#endif

constexpr int kSlowdown = PB_SLOWDOWN;

// A wait of `ms` milliseconds in a plain build, scaled for this build.
constexpr int scaledTimeout(int ms)
{
    return ms * kSlowdown;
}

#endif // TESTTIMING_H
