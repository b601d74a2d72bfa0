#include "Kernels.h"

#include <cpuid.h>

extern const KernelTable baselineKernelTable;
extern const KernelTable avx2KernelTable;
extern const KernelTable avx512KernelTable;

namespace
{
bool processorHasAvx2()
{
    __builtin_cpu_init();
    // The run-time library also checks that the system saves the wide registers.
    return __builtin_cpu_supports ("avx2");
}

// Whether the system saves the mask registers and all 32 full-width vector
// registers on a context switch (XCR0 bits 1, 2, 5, 6 and 7).
bool systemSavesAvx512State()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid (1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0)
        return false;
    unsigned int low = 0, high = 0;
    __asm__ volatile ("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    constexpr unsigned int avx512State = 0xe6;
    return (low & avx512State) == avx512State;
}

bool processorHasAvx512()
{
    __builtin_cpu_init();
    return processorHasAvx2() && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl")
           && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512bw") && systemSavesAvx512State();
}

const KernelTable& tableOf (KernelSet set)
{
    switch (set)
    {
        case KernelSet::avx512: return avx512KernelTable;
        case KernelSet::avx2: return avx2KernelTable;
        case KernelSet::baseline: break;
    }
    return baselineKernelTable;
}

const KernelTable* bestTable()
{
    return &tableOf (bestKernelSet());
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
    switch (set)
    {
        case KernelSet::avx512: return processorHasAvx512();
        case KernelSet::avx2: return processorHasAvx2();
        case KernelSet::baseline: break;
    }
    return true;
}

KernelSet bestKernelSet()
{
    if (kernelsSupported (KernelSet::avx512))
        return KernelSet::avx512;
    return kernelsSupported (KernelSet::avx2) ? KernelSet::avx2 : KernelSet::baseline;
}

bool selectKernels (KernelSet set)
{
    if (! kernelsSupported (set))
        return false;
    activeTable = &tableOf (set);
    return true;
}
