// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/tagstore.h"

// Tags in the extended attribute "user.xdg.tags" as a comma-separated UTF-8 list, the
// convention that Linux file managers read and edit. The convention has no escaping: a
// tag holding a comma cannot be stored and reads back as two tags, and empty items are
// skipped. Symbolic links are followed, as file managers do. Safe to call from any
// thread.
class XattrTagStore final : public TagStore
{
public:
    // The attribute's name.
    static const char* attributeName();

    bool readTags(const QString& path, QStringList* tags, QString* error) override;
    bool writeTags(const QString& path, const QStringList& tags, QString* error) override;
};
