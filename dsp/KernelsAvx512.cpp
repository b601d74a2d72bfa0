// Kernels for processors with AVX-512 (F, VL, DQ, BW), built with those flags
// and no FMA: every product and sum rounds on its own, as in the other sets.
#include "KernelBodies.h"

#if ! defined(__AVX512F__) || ! defined(__AVX512DQ__) || defined(__FMA__)
 #error "This file must be built with AVX-512 enabled and FMA disabled"
#endif

extern const KernelTable avx512KernelTable;
const KernelTable avx512KernelTable = NIMBREL_KERNEL_TABLE ("avx512", Lanes16);
