#include "Kernels.h"

extern const KernelTable baselineKernelTable;
extern const KernelTable avx2KernelTable;

namespace
{
bool processorHasAvx2()
{
    __builtin_cpu_init();
    // The run-time library also checks that the system saves the wide registers.
    return __builtin_cpu_supports ("avx2");
}

const KernelTable* bestTable()
{
    return processorHasAvx2() ? &avx2KernelTable : &baselineKernelTable;
}

// Chosen before main, so that no audio thread ever waits for the choice.
const KernelTable* activeTable = bestTable();
} // namespace

const KernelTable& kernels()
{
    if (activeTable == nullptr)
        activeTable = bestTable();
    return *activeTable;
}

bool kernelsSupported (KernelSet set)
{
    return set == KernelSet::baseline || processorHasAvx2();
}

bool selectKernels (KernelSet set)
{
    if (! kernelsSupported (set))
        return false;
    activeTable = set == KernelSet::avx2 ? &avx2KernelTable : &baselineKernelTable;
    return true;
}
