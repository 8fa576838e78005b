// SPDX-License-Identifier: GPL-3.0-or-later
#include "testdocuments.h"

#include <QDir>
#include <QFile>

// Writes test files and assembles a minimal one-page PDF in memory. pdfWith() first collects the
// object bodies in a list, where the position fixes each object's number, and then serializes them
// while noting byte offsets for the cross-reference table. The fixed references therefore hold
// only while the first four objects keep their order.
QString TestDocuments::write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

QByteArray TestDocuments::pdfWith(const QList<QByteArray>& fonts, const QList<QByteArray>& extraObjects,
                                  const QByteArray& trailerExtra)
{
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    QByteArray resources = "<< /Font << ";
    // Font i is object 5 + i: two fonts give /F0 5 0 R and /F1 6 0 R, and the first extra object
    // is then 7.
    for (int i = 0; i < fonts.size(); ++i)
        resources += "/F" + QByteArray::number(i) + ' ' + QByteArray::number(5 + i) + " 0 R ";
    resources += ">> >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources " + resources + " >>";
    QByteArray content;
    for (int i = 0; i < fonts.size(); ++i)
        content += "BT /F" + QByteArray::number(i) + " 12 Tf 10 " + QByteArray::number(20 + 20 * i) + " Td (Hi) Tj ET\n";
    objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    objects << fonts << extraObjects;

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended; the first one starts at 9, right after the header
        // line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the zero padding and the space before the
    // newline: 9 becomes 0000000009.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerExtra
        + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

