/*
 * Replaces the C allocation functions with versions that count, measure and, on request, fail the
 * calls a thread makes while a Watch is alive on it. The allocating wrappers first ask whether
 * this call is the one to fail, and otherwise hand the work to glibc's own __libc_ functions and
 * book the size of the block. A Watch holds no data itself: it resets and reads thread-local
 * variables, so two on one thread would share their figures. Under a sanitizer or without glibc
 * the same interface reports itself unavailable and its figures stay at zero.
 */
#include "AllocationHooks.h"

#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define NIMBREL_SANITIZED_ALLOCATOR 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define NIMBREL_SANITIZED_ALLOCATOR 1
#endif

#if ! defined(NIMBREL_SANITIZED_ALLOCATOR) && defined(__GLIBC__)
 #define NIMBREL_ALLOCATION_HOOKS 1
#endif

#if NIMBREL_ALLOCATION_HOOKS

 #include <malloc.h>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
thread_local bool watching = false;
thread_local long allocationCount = 0;
thread_local long long liveBytes = 0;
thread_local long failIndex = -1;
thread_local bool failureHappened = false;

// Counts the allocation; true when this is the one that must fail.
bool countAndCheckFailure()
{
    if (! watching)
        return false;
    // The index is compared before the count goes up, so it is zero-based: with failIndex 2 the
    // first two calls pass and the third returns null.
    const bool fail = allocationCount == failIndex;
    ++allocationCount;
    failureHappened = failureHappened || fail;
    return fail;
}

void* track (void* p)
{
    // Books the usable size rather than the requested one, because untrack can get the same figure
    // back from the pointer alone.
    if (watching && p != nullptr)
        liveBytes += static_cast<long long> (malloc_usable_size (p));
    return p;
}

void untrack (void* p)
{
    if (watching && p != nullptr)
        liveBytes -= static_cast<long long> (malloc_usable_size (p));
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        return countAndCheckFailure() ? nullptr : track (__libc_malloc (size));
    }

    void* calloc (size_t count, size_t size)
    {
        return countAndCheckFailure() ? nullptr : track (__libc_calloc (count, size));
    }

    void* realloc (void* p, size_t size)
    {
        if (countAndCheckFailure())
            return nullptr;
        untrack (p);
        return track (__libc_realloc (p, size));
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        return countAndCheckFailure() ? nullptr : track (__libc_memalign (alignment, size));
    }

    void* memalign (size_t alignment, size_t size)
    {
        return countAndCheckFailure() ? nullptr : track (__libc_memalign (alignment, size));
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        if (countAndCheckFailure())
            return 12; // ENOMEM
        *result = track (__libc_memalign (alignment, size));
        return *result != nullptr ? 0 : 12;
    }

    void free (void* p)
    {
        // The size has to be read while the block still exists, hence before the release.
        untrack (p);
        __libc_free (p);
    }
}

namespace allocation_hooks
{
bool available() { return true; }

Watch::Watch (long failAt)
{
    allocationCount = 0;
    liveBytes = 0;
    failIndex = failAt;
    failureHappened = false;
    watching = true;
}

Watch::~Watch()
{
    watching = false;
    failIndex = -1;
}

long Watch::allocations() const { return allocationCount; }
long long Watch::netBytes() const { return liveBytes; }
bool Watch::failed() const { return failureHappened; }
} // namespace allocation_hooks

#else

namespace allocation_hooks
{
bool available() { return false; }
Watch::Watch (long) {}
Watch::~Watch() {}
long Watch::allocations() const { return 0; }
long long Watch::netBytes() const { return 0; }
bool Watch::failed() const { return false; }
} // namespace allocation_hooks

#endif
