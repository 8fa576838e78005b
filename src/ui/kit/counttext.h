// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The panes write counts with the same CountText as the state's printed lines.
#include "model/counttext.h"
