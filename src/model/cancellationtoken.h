// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>

// Cooperative cancellation shared between the task that owns some work and the code that
// does it, possibly on another thread. Copies share one flag. A default token can be
// cancelled like any other.
class CancellationToken final
{
public:
    CancellationToken() : flag(std::make_shared<std::atomic_bool>(false)) {}

    void cancel() const { flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return flag->load(std::memory_order_relaxed); }

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) { return a.flag == b.flag; }

private:
    std::shared_ptr<std::atomic_bool> flag;
};
