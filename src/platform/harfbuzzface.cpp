// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/harfbuzzface.h"

#include <QFile>

#include <hb.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No font comes near this; it keeps a stray disk image from being read into memory.
constexpr qint64 maximumFileSize = qint64(1) << 30;

// Reads a whole regular file. Opening with O_NONBLOCK and checking the type keeps a
// named pipe or a device with a font's name from blocking us.
QByteArray readRegularFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
        && info.st_size <= maximumFileSize) {
        bytes.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                done = 0;
                break;
            }
            if (n == 0)
                break;   // the file shrank since fstat(); keep what is there
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}

} // namespace

std::shared_ptr<const HarfBuzzFace> HarfBuzzFace::open(const QString& path)
{
    return fromBytes(readRegularFile(path));
}

std::shared_ptr<const HarfBuzzFace> HarfBuzzFace::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    std::shared_ptr<HarfBuzzFace> face(new HarfBuzzFace);
    face->data = bytes;
    // The blob borrows the bytes, which the face keeps until it is destroyed.
    hb_blob_t* blob = hb_blob_create(face->data.constData(), unsigned(face->data.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->hbFace = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    hb_face_make_immutable(face->hbFace);
    if (hb_face_get_glyph_count(face->hbFace) == 0)
        return nullptr;
    return face;
}

HarfBuzzFace::~HarfBuzzFace()
{
    hb_face_destroy(hbFace);
}

unsigned int HarfBuzzFace::unitsPerEm() const
{
    return hb_face_get_upem(hbFace);
}

unsigned int HarfBuzzFace::glyphCount() const
{
    return hb_face_get_glyph_count(hbFace);
}

QList<char32_t> HarfBuzzFace::codePoints() const
{
    hb_set_t* set = hb_set_create();
    hb_face_collect_unicodes(hbFace, set);
    QList<char32_t> result;
    result.reserve(qsizetype(hb_set_get_population(set)));
    hb_codepoint_t cp = HB_SET_VALUE_INVALID;
    while (hb_set_next(set, &cp))
        result.append(char32_t(cp));
    hb_set_destroy(set);
    return result;
}
