// Kernels for every x86-64 processor: SSE2 lanes.
#include "KernelBodies.h"

extern const KernelTable baselineKernelTable;
const KernelTable baselineKernelTable = NIMBREL_KERNEL_TABLE ("sse2", Lanes4);
