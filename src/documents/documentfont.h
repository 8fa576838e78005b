// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// A font that a document asks for, as the document names it. Either a family with an
// optional weight and slant (CSS, OpenDocument), or one name that is a full name
// ("Foo Bold") or a PostScript name ("Foo-Bold") when the document gives nothing else
// (Scribus, PDF).
struct DocumentFont
{
    QString family;
    std::optional<int> weight;   // CSS weight, 100-900
    std::optional<bool> italic;  // italic or oblique
    QString name;                // used when family is empty

    // How a user would name the font: "Foo Bold Italic", "Foo-Bold".
    QString displayName() const;

    friend bool operator==(const DocumentFont&, const DocumentFont&) = default;
};

// The fonts a document names, in the order first named, each once; or, when the
// document could not be read, the reason in one line.
struct DocumentFonts
{
    QList<DocumentFont> fonts;
    QString error;

    bool ok() const { return error.isEmpty(); }
    // Adds a font unless one with the same display name is there already.
    void add(const DocumentFont& font);

private:
    QSet<QString> names;
};
