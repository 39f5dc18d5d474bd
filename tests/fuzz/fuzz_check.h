#pragma once

// A broken promise ends the run where the fuzzer can see it.
inline void FuzzCheck(bool condition) {
  if (!condition) __builtin_trap();
}
