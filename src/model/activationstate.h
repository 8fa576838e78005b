// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>

// Whether a font is active. For a folder or a collection it sums up the fonts below
// it: active when every one is, inactive when none is (or there are none), mixed when
// some are and some are not.
enum class ActivationState { inactive, active, mixed };

inline size_t qHash(ActivationState state, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(state), seed);
}

// The state of a group of `total` fonts of which `active` are active.
constexpr ActivationState activationStateOf(long long active, long long total)
{
    if (active == 0 || total == 0)
        return ActivationState::inactive;
    return active == total ? ActivationState::active : ActivationState::mixed;
}
