// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment for a real quillery process started by a test: this process's own,
// with home, data, config, cache and runtime folders below root ("home", "data", ...)
// and the X11 platform, so the program runs on the test's Xvfb display.
QProcessEnvironment isolatedEnvironment(const QString& root);
