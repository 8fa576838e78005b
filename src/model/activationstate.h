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
