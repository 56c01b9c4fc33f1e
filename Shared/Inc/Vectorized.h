#pragma once

// Marks a kernel that gains from wider vectors or from the newer bit instructions. It is compiled once for every x86-64
// processor and once for those with AVX2, and the loader picks one. Such a function must not throw.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define VECTORIZED [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define VECTORIZED
#endif
