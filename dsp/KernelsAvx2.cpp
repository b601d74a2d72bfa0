// Kernels for processors with AVX2, built with -mavx2 (no FMA: every product
// and sum rounds on its own, as in the baseline kernels).
#include "KernelBodies.h"

#if ! defined(__AVX2__)
 #error "This file must be built with AVX2 enabled"
#endif

extern const KernelTable avx2KernelTable;
const KernelTable avx2KernelTable = NIMBREL_KERNEL_TABLE ("avx2", Lanes8);
