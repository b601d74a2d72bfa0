#pragma once

#include "dsp/Kernels.h"

#include <iostream>

// Runs the signal objects on one kernel set for the scope's duration, then
// goes back to the one the processor would choose.
class KernelChoice
{
public:
    explicit KernelChoice (KernelSet set) : supported (selectKernels (set)) {}
    ~KernelChoice() { selectKernels (bestKernelSet()); }
    KernelChoice (const KernelChoice&) = delete;
    KernelChoice& operator= (const KernelChoice&) = delete;

    const bool supported;
};

inline const char* kernelSetName (KernelSet set)
{
    switch (set)
    {
        case KernelSet::avx512: return "AVX-512";
        case KernelSet::avx2: return "AVX2";
        case KernelSet::baseline: break;
    }
    return "baseline";
}

// Calls check once with each kernel set this processor supports, and says
// which ones it skipped.
template <typename Check>
void forEachKernelSet (Check&& check)
{
    for (const auto set : { KernelSet::baseline, KernelSet::avx2, KernelSet::avx512 })
    {
        KernelChoice choice (set);
        if (choice.supported)
            check();
        else
            std::cout << "[ SKIPPED  ] " << kernelSetName (set) << " kernels: this processor or system lacks them\n";
    }
}
