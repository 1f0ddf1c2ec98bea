#include "input/mapping_guard.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One slot per watched mapping. The handler only reads them (lock-free atomics), so it stays
// safe to run at any moment; a file open in more places than this is simply not watched.
constexpr int kSlots = 256;

struct Slot {
    std::atomic<bool> used{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> faulted{false};
};

Slot g_slots[kSlots];
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;
std::once_flag g_installed;

void handOn(int signal, siginfo_t* info, void* context) {
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The default action: returning repeats the faulting access, which now ends the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
}

void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : g_slots) {
        if (!slot.used.load(std::memory_order_acquire))
            continue;
        const std::uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
        const std::uintptr_t end = slot.end.load(std::memory_order_relaxed);
        if (address < begin || address >= end)
            continue;
        // Everything from the faulting page on reads as zeros from now on; the pages before it
        // were readable and stay as they are.
        const std::uintptr_t from = address & ~(g_pageSize - 1);
        const std::uintptr_t to = (end + g_pageSize - 1) & ~(g_pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(from), to - from, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            break;
        slot.faulted.store(true, std::memory_order_release);
        return;
    }
    handOn(signal, info, context);
}

void install() {
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

void MappingGuard::watch(const char* begin, std::size_t size) {
    release();
    if (begin == nullptr || size == 0)
        return;
    std::call_once(g_installed, install);
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        Slot& slot = g_slots[i];
        if (!slot.used.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
            continue;
        slot.faulted.store(false, std::memory_order_relaxed);
        slot.begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_relaxed);
        slot.end.store(reinterpret_cast<std::uintptr_t>(begin) + size, std::memory_order_release);
        slot_ = i;
        return;
    }
}

void MappingGuard::release() {
    if (slot_ < 0)
        return;
    Slot& slot = g_slots[slot_];
    slot.end.store(0, std::memory_order_relaxed);
    slot.begin.store(0, std::memory_order_relaxed);
    slot.used.store(false, std::memory_order_release);
    slot_ = -1;
}

bool MappingGuard::faulted() const {
    return slot_ >= 0 && g_slots[slot_].faulted.load(std::memory_order_acquire);
}
