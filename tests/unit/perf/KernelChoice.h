#pragma once

#include "dsp/Kernels.h"

// Runs the signal objects on one kernel set for the scope's duration, then
// goes back to the one the processor would choose.
class KernelChoice
{
public:
    explicit KernelChoice (KernelSet set) : supported (selectKernels (set)) {}
    ~KernelChoice() { selectKernels (kernelsSupported (KernelSet::avx2) ? KernelSet::avx2 : KernelSet::baseline); }
    KernelChoice (const KernelChoice&) = delete;
    KernelChoice& operator= (const KernelChoice&) = delete;

    const bool supported;
};

// Calls check once with each kernel set this processor supports.
template <typename Check>
void forEachKernelSet (Check&& check)
{
    for (const auto set : { KernelSet::baseline, KernelSet::avx2 })
    {
        KernelChoice choice (set);
        if (choice.supported)
            check();
    }
}
