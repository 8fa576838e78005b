// SPDX-License-Identifier: GPL-3.0-or-later
// Documents that bring their fonts: the names a document uses, found in the face index
// and activated.
#include "state/appstate.h"

#include "documents/documentfontreader.h"
#include "index/faceindex.h"
#include "model/counttext.h"
#include "model/fileurl.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

// Beyond this many, the missing fonts are counted, not named.
constexpr qsizetype namedMissing = 20;

struct Lookup
{
    DocumentFonts fonts;
    // Per font, in order: the files that hold it (empty: not found).
    QList<QStringList> files;
};

QStringList filesOf(const FaceQueryResult& result)
{
    QStringList files;
    for (const FaceRecord& face : result.faces) {
        if (!files.contains(face.path))
            files.append(face.path);
    }
    return files;
}

// The questions to ask for one font, most exact first; the first that finds faces wins.
QList<FaceQuery> questionsFor(const DocumentFont& font)
{
    QList<FaceQuery> questions;
    auto ask = [&questions](auto fill) {
        FaceQuery query;
        query.limit = 1000;
        fill(query);
        questions.append(query);
    };
    if (!font.family.isEmpty()) {
        // A weight without a slant is upright, a slant without a weight is regular;
        // neither means any face of the family.
        ask([&](FaceQuery& q) {
            q.family = font.family;
            if (font.weight || font.italic) {
                q.minWeight = q.maxWeight = font.weight.value_or(400);
                q.italic = font.italic.value_or(false);
            }
        });
        ask([&](FaceQuery& q) { q.fullName = font.displayName(); });
        return questions;
    }
    const QString name = font.name;
    ask([&](FaceQuery& q) { q.postScriptName = name; });
    ask([&](FaceQuery& q) { q.fullName = name; });
    QString spaced = name;
    spaced.replace(u'-', u' ');
    if (spaced != name)
        ask([&](FaceQuery& q) { q.fullName = spaced; });
    // "DejaVu Sans Book", "Foo-BoldItalic": a family and a style, split at any space.
    for (qsizetype at = spaced.lastIndexOf(u' '); at > 0; at = spaced.lastIndexOf(u' ', at - 1)) {
        const QString family = spaced.left(at).trimmed();
        const QString style = spaced.mid(at + 1).trimmed();
        ask([&](FaceQuery& q) {
            q.family = family;
            q.style = style;
        });
    }
    if (spaced == name) // a lone family name
        ask([&](FaceQuery& q) { q.family = name; });
    return questions;
}

// On a worker: reads the document and looks up every font it names.
Lookup lookUp(const QString& document, const std::shared_ptr<FaceIndex>& index, const FaceScope& scope)
{
    Lookup lookup;
    lookup.fonts = DocumentFontReader::read(document);
    if (!lookup.fonts.ok())
        return lookup;
    for (const DocumentFont& font : std::as_const(lookup.fonts.fonts)) {
        QStringList files;
        for (const FaceQuery& question : questionsFor(font)) {
            files = filesOf(index->query(question, scope));
            if (!files.isEmpty())
                break;
        }
        lookup.files.append(files);
    }
    return lookup;
}

} // namespace

QCoro::Task<DocumentActivation> AppState::activateFontsFor(QString document, int timeoutMs)
{
    DocumentActivation outcome;
    outcome.document = document;
    QPointer<AppState> self(this);
    if (QString problem = pathProblem(document); !problem.isEmpty()) {
        outcome.text = problem;
        co_return outcome;
    }
    QCoro::Task<bool> idle = untilIdle(timeoutMs, true);
    if (!co_await idle || !self) {
        outcome.text = tr("Quillery is busy; try again later");
        co_return outcome;
    }

    FaceScope scope;
    for (const FolderSource& source : m_sources)
        scope.folders.append(FileUrl::normalized(source.path));
    if (scope.folders.isEmpty())
        scope.folders.append(QStringLiteral("/\x01nothing"));
    QFuture<Lookup> looked = QtConcurrent::run(&lookUp, document, m_faceIndex, scope);
    const Lookup lookup = co_await looked;
    if (!self)
        co_return outcome;
    if (!lookup.fonts.ok()) {
        outcome.text = lookup.fonts.error;
        co_return outcome;
    }
    outcome.read = true;

    QStringList files;
    QStringList missing;
    for (qsizetype i = 0; i < lookup.fonts.fonts.size(); ++i) {
        if (lookup.files[i].isEmpty())
            missing.append(lookup.fonts.fonts[i].displayName());
        for (const QString& file : lookup.files[i]) {
            if (!files.contains(file))
                files.append(file);
        }
    }
    const qsizetype total = lookup.fonts.fonts.size();
    if (total == 0) {
        outcome.text = tr("The document names no fonts to activate");
        co_return outcome;
    }
    if (!files.isEmpty()) {
        QCoro::Task<QStringList> activation = setActivation(files, true, timeoutMs);
        outcome.failures = co_await activation;
        if (!self)
            co_return outcome;
    }
    outcome.text = CountText::withEnglishPlural(tr("%1 of %n font(s) found", nullptr, int(total)), total).arg(total - missing.size());
    if (!missing.isEmpty()) {
        QStringList named = missing.mid(0, namedMissing);
        if (missing.size() > namedMissing)
            named.append(tr("and %n more", nullptr, int(missing.size() - namedMissing)));
        outcome.text += tr("; missing: %1").arg(named.join(QStringLiteral(", ")));
    }
    co_return outcome;
}
