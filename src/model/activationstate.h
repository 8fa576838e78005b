// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The activation state of a font, a folder or a collection; mixed means some but not
// all of the fonts below are active.
enum class ActivationState { inactive, active, mixed };

#include <QHashFunctions>

inline size_t qHash(ActivationState state, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(state), seed);
}

// The state of a group of total fonts of which active are active.
constexpr ActivationState activationStateOf(long long active, long long total)
{
    if (active == 0 || total == 0)
        return ActivationState::inactive;
    return active == total ? ActivationState::active : ActivationState::mixed;
}
