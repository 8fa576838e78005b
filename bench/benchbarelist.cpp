// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-bench-barelist N: a window with a bare QListView of N rows, named "Rows", over
// a QStringListModel of texts as long as the browser's row names, for bench-screen-reader
// to read as it reads Quillery's column. Runs until it is ended.
#include <QApplication>
#include <QListView>
#include <QStringListModel>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bool ok = false;
    const int rows = argc == 2 ? QString::fromLocal8Bit(argv[1]).toInt(&ok) : 0;
    if (!ok || rows <= 0) {
        std::fprintf(stderr, "usage: %s N\n", argv[0]);
        return 2;
    }
    QStringList texts;
    texts.reserve(rows);
    for (int i = 0; i < rows; ++i)
        texts.append(QStringLiteral("Font-%1.otf, font, inactive").arg(i, 6, 10, QChar(u'0')));
    QStringListModel model(texts);
    QListView view;
    view.setAccessibleName(QStringLiteral("Rows"));
    view.setModel(&model);
    view.resize(300, 600);
    view.show();
    return app.exec();
}
