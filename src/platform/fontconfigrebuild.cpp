// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontconfigrebuild.h"

#include <QFileInfo>
#include <QProcess>

#include <cstring>

namespace {

const char helperName[] = "quillery-fc-rebuild";

bool isExecutable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

namespace FontconfigRebuild {

QString helperPath()
{
    // /proc/self/exe rather than QCoreApplication: it also works in a process without
    // an application object, and it names the real file behind a symbolic link.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!self.isEmpty()) {
        const QString beside = QFileInfo(self).path() + u'/' + QLatin1String(helperName);
        if (isExecutable(beside))
            return beside;
    }
#ifdef QUILLERY_FC_REBUILD_IN_BUILD_TREE
    if (isExecutable(QStringLiteral(QUILLERY_FC_REBUILD_IN_BUILD_TREE)))
        return QStringLiteral(QUILLERY_FC_REBUILD_IN_BUILD_TREE);
#endif
    return {};
}

bool run(const QStringList& removed, const QStringList& rebuilt, bool onlyInvalid, QString* problem)
{
    const auto fail = [problem](const QString& why) {
        if (problem)
            *problem = QLatin1String(helperName) + why;
        return false;
    };
    const QString helper = helperPath();
    if (helper.isEmpty())
        return fail(QStringLiteral(" is not installed beside this program"));
    QStringList arguments;
    if (onlyInvalid)
        arguments << QStringLiteral("--only-invalid");
    for (const QString& directory : removed)
        arguments << QStringLiteral("--remove") << directory;
    for (const QString& directory : rebuilt)
        arguments << QStringLiteral("--rebuild") << directory;

    QProcess process;
    // It prints nothing of its own; whatever fontconfig might say is not ours to show.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(helper, arguments);
    if (!process.waitForStarted(-1))
        return fail(QStringLiteral(": ") + process.errorString());
    process.waitForFinished(-1);
    // After a crash the exit code is the signal's number.
    if (process.exitStatus() == QProcess::CrashExit)
        return fail(QStringLiteral(" crashed: ") + QString::fromLocal8Bit(::strsignal(process.exitCode())));
    // A crash the helper caught itself (a sanitizer's handler, say) ends this way.
    if (process.exitCode() != 0)
        return fail(QStringLiteral(" failed with exit code ") + QString::number(process.exitCode()));
    return true;
}

} // namespace FontconfigRebuild
