#pragma once
// Whole pages straight from the system, zero-filled: anonymous mappings on
// POSIX systems, VirtualAlloc on Windows. Untouched pages cost no memory.

#include <cstddef>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace pages {

inline std::size_t page_size()
{
#ifdef _WIN32
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return system.dwPageSize;
#else
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
}

// `bytes` of pages, readable and, if `writable`, writable; null if they
// cannot be had.
inline void *map(std::size_t bytes, bool writable)
{
#ifdef _WIN32
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, writable ? PAGE_READWRITE : PAGE_READONLY);
#else
    const int access = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    // cppcheck does not know that an anonymous mapping takes the descriptor
    // -1, nor that the caller is the one to unmap it.
    // cppcheck-suppress invalidFunctionArg
    void *at = mmap(nullptr, bytes, access, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // cppcheck-suppress memleak
    return at == MAP_FAILED ? nullptr : at;
#endif
}

// Makes every access to the pages at `at` fault.
inline bool forbid(void *at, std::size_t bytes)
{
#ifdef _WIN32
    DWORD before;
    return VirtualProtect(at, bytes, PAGE_NOACCESS, &before) != 0;
#else
    return mprotect(at, bytes, PROT_NONE) == 0;
#endif
}

// Returns pages that map gave.
inline void unmap(void *at, [[maybe_unused]] std::size_t bytes)
{
#ifdef _WIN32
    VirtualFree(at, 0, MEM_RELEASE);
#else
    munmap(at, bytes);
#endif
}

} // namespace pages
