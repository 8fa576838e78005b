// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/counttext.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

int clamped(long long n)
{
    return int(std::clamp<long long>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

namespace CountText {

// Translation puts in %n only for counts of zero or more.
QString counted(QString text, long long n)
{
    if (n < 0)
        text.replace(QStringLiteral("%n"), QString::number(n));
    return withEnglishPlural(text, n);
}

QString fonts(long long n)
{
    return counted(QCoreApplication::translate("CountText", "%n font(s)", nullptr, clamped(n)), n);
}

QString items(long long n)
{
    return counted(QCoreApplication::translate("CountText", "%n item(s)", nullptr, clamped(n)), n);
}

QString withEnglishPlural(QString text, long long n)
{
    text.replace(QStringLiteral("(s)"), n == 1 ? QString() : QStringLiteral("s"));
    // "axis/axes": the singular before the slash, the plural after it.
    static const QRegularExpression pair(QStringLiteral("(\\w+)/(\\w+)\\)"));
    const QRegularExpressionMatch match = pair.match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(), match.capturedLength() - 1, n == 1 ? match.captured(1) : match.captured(2));
    // "{was given a new one|were given new ones}": where more than a noun changes.
    static const QRegularExpression choice(QStringLiteral("\\{([^{}|]*)\\|([^{}|]*)\\}"));
    qsizetype from = 0;
    for (QRegularExpressionMatch found = choice.match(text); found.hasMatch(); found = choice.match(text, from)) {
        const QString chosen = n == 1 ? found.captured(1) : found.captured(2);
        text.replace(found.capturedStart(), found.capturedLength(), chosen);
        from = found.capturedStart() + chosen.size();
    }
    return text;
}

} // namespace CountText
