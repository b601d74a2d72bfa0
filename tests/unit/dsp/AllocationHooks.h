#pragma once

#include <cstddef>

// Watches the C heap on the calling thread: every allocation (operator new
// reaches malloc) is counted, and one of them can be made to fail. Only in
// builds without a sanitizer, which brings an allocator of its own.
namespace allocation_hooks
{
bool available();

class Watch
{
public:
    // failAt: index of the allocation that returns null, or -1 for none.
    explicit Watch (long failAt = -1);
    ~Watch();
    Watch (const Watch&) = delete;
    Watch& operator= (const Watch&) = delete;

    long allocations() const;
    // Bytes obtained minus bytes released while watching.
    long long netBytes() const;
    bool failed() const;
};
} // namespace allocation_hooks
