// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mappedfile.h"

#include "platform/systemfiles.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

struct Guard
{
    sigjmp_buf jump;
    const char* begin = nullptr;
    const char* end = nullptr;
    Guard* outer = nullptr;
};

// The innermost guarded() of this thread. initial-exec, so that the signal handler's
// read of it never calls into the dynamic loader.
thread_local Guard* activeGuard __attribute__((tls_model("initial-exec"))) = nullptr;

struct sigaction previousAction;
std::once_flag handlerInstalled;

void onBusError(int signal, siginfo_t* info, void* context)
{
    Guard* guard = activeGuard;
    const auto* address = static_cast<const char*>(info->si_addr);
    if (guard && address >= guard->begin && address < guard->end)
        siglongjmp(guard->jump, 1);
    // Not a fault of ours: hand it to whoever had the signal before.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // The default: returning runs the faulting access again, which now ends the process
    // as it would have without us.
    ::signal(SIGBUS, SIG_DFL);
}

void installHandler()
{
    struct sigaction action {};
    action.sa_sigaction = &onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousAction);
}

} // namespace

std::optional<MappedFile> MappedFile::map(int fd, qint64 size, QString* problem)
{
    if (size <= 0) {
        if (problem)
            *problem = SystemFiles::errorText(EINVAL);
        return std::nullopt;
    }
    // No MAP_POPULATE, although every byte is read: filling the page table of a large
    // file in one call holds the process's address-space lock throughout, and every
    // other thread mapping or unmapping a file waits for it.
    void* at = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
        if (problem)
            *problem = SystemFiles::errorText(errno);
        return std::nullopt;
    }
    return MappedFile(static_cast<const char*>(at), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : start(std::exchange(other.start, nullptr)), length(std::exchange(other.length, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        if (start)
            ::munmap(const_cast<char*>(start), size_t(length));
        start = std::exchange(other.start, nullptr);
        length = std::exchange(other.length, 0);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    if (start)
        ::munmap(const_cast<char*>(start), size_t(length));
}

bool MappedFile::guarded(const std::function<void()>& work) const
{
    std::call_once(handlerInstalled, &installHandler);
    const long page = ::sysconf(_SC_PAGESIZE);
    Guard guard;
    guard.begin = start;
    guard.end = start + ((length + page - 1) / page) * page;
    guard.outer = activeGuard;
    // savemask: the jump leaves the handler, and the signal mask must be what it was here.
    if (sigsetjmp(guard.jump, 1) != 0) {
        activeGuard = guard.outer;
        return false;
    }
    activeGuard = &guard;
    work();
    activeGuard = guard.outer;
    return true;
}
