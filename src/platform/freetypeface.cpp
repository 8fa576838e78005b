// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/freetypeface.h"

#include "platform/sfntname.h"
#include "platform/systemfiles.h"


#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A FreeType library may not be used by two threads at once, so each thread gets its
// own. Faces hold a reference, so the library outlives every face opened with it.
struct Library
{
    FT_Library library = nullptr;
    Library() { if (FT_Init_FreeType(&library) != 0) library = nullptr; }
    ~Library() { if (library) FT_Done_FreeType(library); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// Creates the library on a thread's first call and hands out shared references after that. If
// FreeType failed to start, the holder stays with a null library for the rest of the thread, so
// callers must check the inner pointer, as both open functions do.
std::shared_ptr<Library> threadLibrary()
{
    thread_local std::shared_ptr<Library> library = std::make_shared<Library>();
    return library;
}

// FreeType's reads from a file, served by pread() through a few cached windows.
//
// A mapped file would raise SIGBUS if another program truncated it while we parse it,
// which font tools do when they rewrite a file in place. Plain reads avoid that, but
// FreeType asks for a few bytes at a time, so without the windows opening one face
// would cost thousands of system calls.
class FileReader
{
public:
    explicit FileReader(int fd, unsigned long size) : fd(fd), size(size) {}

    // Follows FreeType's contract for a stream callback: a count of 0 is a seek and returns 0 for
    // success, any other count returns the number of bytes delivered. A result below count tells
    // FreeType that the read failed.
    unsigned long read(unsigned long offset, unsigned char* buffer, unsigned long count)
    {
        if (count == 0)   // a seek: 0 means success
            return offset <= size ? 0 : 1;
        // From 16384 bytes up, a read goes straight into the caller's buffer. Passing it through
        // the windows would add a copy and push out the small pieces they hold.
        if (count >= windowSize / 2)
            return readDirect(offset, buffer, count);
        unsigned long done = 0;
        // A request may cross the end of a window. With a window over 4096 to 36863, reading 8
        // bytes at 36860 copies 4 from it, then 4 from the window that starts at 36864.
        while (done < count) {
            const unsigned long at = offset + done;
            Window* window = windowFor(at);
            if (!window || at >= window->start + window->length)
                break;   // end of file
            const unsigned long available = window->start + window->length - at;
            const unsigned long n = qMin(available, count - done);
            std::memcpy(buffer + done, window->data.get() + (at - window->start), n);
            done += n;
        }
        return done;
    }

private:
    static constexpr unsigned long windowSize = 32 * 1024;
    static constexpr int windowCount = 4;

    // One cached stretch of the file. The buffer is allocated on first use, and length is what was
    // really read, so it is short near the end of the file and 0 when nothing could be read.
    struct Window
    {
        std::unique_ptr<unsigned char[]> data;
        unsigned long start = 0;
        unsigned long length = 0;
        quint64 lastUse = 0;
    };

    // Repeats pread() until count bytes have arrived, since one call may deliver fewer. An
    // interrupted call is retried; end of file or another error ends the loop, and the caller sees
    // the short total.
    unsigned long readDirect(unsigned long offset, unsigned char* buffer, unsigned long count)
    {
        unsigned long done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd, buffer + done, count - done, off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<unsigned long>(n);
        }
        return done;
    }

    // Returns the window that holds the offset, or refills one to hold it. An unallocated window
    // is taken before a filled one, then the least recently used. The result may still not reach
    // the offset when the file ends before it, which is why read() checks the range again.
    Window* windowFor(unsigned long at)
    {
        Window* oldest = &windows[0];
        for (Window& w : windows) {
            if (w.data && at >= w.start && at < w.start + w.length) {
                w.lastUse = ++clock;
                return &w;
            }
            if (!w.data || w.lastUse < oldest->lastUse)
                oldest = &w;
        }
        if (!oldest->data)
            oldest->data = std::make_unique<unsigned char[]>(windowSize);
        // Rounds down to a multiple of 4096, so bytes shortly before the offset are cached too:
        // offset 5000 gives a window starting at 4096.
        oldest->start = at & ~(unsigned long)(4096 - 1);
        oldest->length = readDirect(oldest->start, oldest->data.get(), windowSize);
        oldest->lastUse = ++clock;
        return oldest;
    }

    const int fd;
    const unsigned long size;
    Window windows[windowCount];
    quint64 clock = 0;
};

// FreeType knows only this plain function; openFile() stores the FileReader in the stream's
// descriptor, and here it is taken back out.
unsigned long readFromFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count)
{
    return static_cast<FileReader*>(stream->descriptor.pointer)->read(offset, buffer, count);
}

QString fromLatin1(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// Font tables store numbers with the high byte first: the bytes 0x01 0x02 give 258. The caller
// must make sure that two bytes are there.
quint16 be16(const unsigned char* p)
{
    return quint16((p[0] << 8) | p[1]);
}

} // namespace

struct FreeTypeFace::Private
{
    std::shared_ptr<Library> library;
    FT_Face face = nullptr;
    int fd = -1;
    std::unique_ptr<FileReader> reader;
    FT_StreamRec stream {};
    QByteArray bytes;

    // The body runs before the members are destroyed, so FreeType closes the face while its
    // stream, reader, bytes and library still exist. The descriptor is closed after the face,
    // which reads through it.
    ~Private()
    {
        if (face)
            FT_Done_Face(face);
        if (fd >= 0)
            ::close(fd);
    }
};

FreeTypeFace::FreeTypeFace(std::unique_ptr<Private> d) : d(std::move(d)) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Private to delete
// it.
FreeTypeFace::~FreeTypeFace() = default;

std::unique_ptr<FreeTypeFace> FreeTypeFace::openFile(const QString& path, qint64* fileSize)
{
    auto d = std::make_unique<Private>();
    d->library = threadLibrary();
    if (!d->library->library)
        return nullptr;
    qint64 size = 0;
    const std::optional<int> fd = SystemFiles::openRegularFile(path, &size);
    if (!fd)
        return nullptr;
    // From here on Private owns the descriptor, so each later return closes it. The size is
    // reported even if FreeType then rejects the file.
    d->fd = *fd;
    if (fileSize)
        *fileSize = size;

    d->stream.base = nullptr;
    d->stream.size = static_cast<unsigned long>(size);
    d->stream.pos = 0;
    d->reader = std::make_unique<FileReader>(d->fd, d->stream.size);
    // FreeType keeps pointers to the stream and the reader. Both stay at the same address when d
    // is moved into the face, because Private itself is on the heap.
    d->stream.descriptor.pointer = d->reader.get();
    d->stream.read = readFromFile;
    // No close callback: the descriptor belongs to Private, not to FreeType.
    d->stream.close = nullptr;

    FT_Open_Args args {};
    args.flags = FT_OPEN_STREAM;
    args.stream = &d->stream;
    if (FT_Open_Face(d->library->library, &args, 0, &d->face) != 0) {
        d->face = nullptr;
        return nullptr;
    }
    return std::unique_ptr<FreeTypeFace>(new FreeTypeFace(std::move(d)));
}

std::unique_ptr<FreeTypeFace> FreeTypeFace::openMemory(const QByteArray& bytes)
{
    auto d = std::make_unique<Private>();
    d->library = threadLibrary();
    if (!d->library->library || bytes.isEmpty())
        return nullptr;
    // FreeType does not copy the bytes given to FT_New_Memory_Face(), so they must stay in place
    // until the face is done. Holding them in Private, next to the face, ensures that.
    d->bytes = bytes;
    if (FT_New_Memory_Face(d->library->library, reinterpret_cast<const FT_Byte*>(d->bytes.constData()),
                           FT_Long(d->bytes.size()), 0, &d->face) != 0) {
        d->face = nullptr;
        return nullptr;
    }
    return std::unique_ptr<FreeTypeFace>(new FreeTypeFace(std::move(d)));
}

QString FreeTypeFace::postScriptName() const
{
    return fromLatin1(FT_Get_Postscript_Name(d->face));
}

QString FreeTypeFace::familyName() const
{
    return fromLatin1(d->face->family_name);
}

QString FreeTypeFace::styleName() const
{
    return fromLatin1(d->face->style_name);
}

qint64 FreeTypeFace::glyphCount() const
{
    return qint64(d->face->num_glyphs);
}

bool FreeTypeFace::isSfnt() const
{
    return FT_IS_SFNT(d->face);
}

QList<QString> FreeTypeFace::names(const QList<quint32>& ids) const
{
    QList<QString> result(ids.size());
    if (!isSfnt())
        return result;
    // One read of the whole table: FT_Get_Sfnt_Name() would read each record's text
    // from the file separately.
    FT_ULong length = 0;
    // With a null buffer and a length of 0 the call only reports the table's size. Six bytes are
    // the header: version, record count and the offset of the text storage.
    if (FT_Load_Sfnt_Table(d->face, TTAG_name, 0, nullptr, &length) != 0 || length < 6)
        return result;
    QByteArray table(qsizetype(length), Qt::Uninitialized);
    auto* data = reinterpret_cast<unsigned char*>(table.data());
    if (FT_Load_Sfnt_Table(d->face, TTAG_name, 0, data, &length) != 0)
        return result;

    const quint32 count = be16(data + 2);
    const quint32 storage = be16(data + 4);
    // The score of the record now in each slot, -1 while the slot is empty. A lower score is
    // better, and on a tie the earlier record stays.
    QList<int> best(ids.size(), -1);
    for (quint32 i = 0; i < count; ++i) {
        // Records are 12 bytes each after the 6-byte header: record 2 starts at 30 and needs a
        // table of at least 42 bytes. The count comes from the font, so a table that ends early
        // stops the loop.
        const quint64 at = 6 + quint64(i) * 12;
        if (at + 12 > length)
            break;
        const unsigned char* record = data + at;
        const quint16 platformId = be16(record);
        const quint16 encodingId = be16(record + 2);
        const quint16 languageId = be16(record + 4);
        const quint16 nameId = be16(record + 6);
        const quint32 textLength = be16(record + 8);
        // The text offset is relative to the storage area. Summing in 64 bits keeps the range
        // check below free of overflow.
        const quint64 textStart = quint64(storage) + be16(record + 10);
        if (!ids.contains(nameId) || textLength == 0 || textStart + textLength > length)
            continue;
        const int score = SfntName::preference(platformId, encodingId, languageId);
        if (score < 0)
            continue;
        QString text;
        // Several slots may ask for the same name (two axes sharing a name record).
        for (qsizetype slot = 0; slot < ids.size(); ++slot) {
            if (ids[slot] != nameId || (best[slot] >= 0 && best[slot] <= score))
                continue;
            // Decoded only once a slot wants it, then shared by the other slots. Text that decodes
            // to nothing leaves the slots and their scores alone, so a worse-ranked record can
            // still fill them.
            if (text.isNull()) {
                text = SfntName::decode(platformId, encodingId,
                                        QByteArrayView(table.constData() + textStart, textLength));
                if (text.isEmpty())
                    break;
            }
            best[slot] = score;
            result[slot] = text;
        }
    }
    return result;
}

QList<FreeTypeFace::Axis> FreeTypeFace::variationAxes() const
{
    QList<Axis> axes;
    if (!FT_HAS_MULTIPLE_MASTERS(d->face))
        return axes;
    // FreeType allocates this description, and it must be given back with FT_Done_MM_Var() on the
    // same library.
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(d->face, &mm) != 0 || !mm)
        return axes;
    axes.reserve(qsizetype(mm->num_axis));
    for (FT_UInt i = 0; i < mm->num_axis; ++i) {
        const FT_Var_Axis& a = mm->axis[i];
        Axis axis;
        axis.tag = quint32(a.tag);
        axis.nameId = a.strid;
        // FT_Fixed is 16.16.
        axis.minValue = double(a.minimum) / 65536.0;
        // A stored value of 26214400 becomes 400.0.
        axis.defaultValue = double(a.def) / 65536.0;
        axis.maxValue = double(a.maximum) / 65536.0;
        axes.append(axis);
    }
    FT_Done_MM_Var(d->library->library, mm);
    return axes;
}
