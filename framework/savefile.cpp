#include "framework/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

// What a path leads to: a name in a folder that the kernel found, and nothing there is a link.
struct Place
{
    QByteArray folder; // from the root, without links
    QByteArray name;
    bool linked = false; // reached through a link standing at the path

    QByteArray path() const { return folder == "/" ? "/" + name : folder + '/' + name; }
};

// The folder as the kernel finds it, the links on the way followed; empty when it finds none.
QByteArray realFolder(const QByteArray &folder)
{
#ifdef O_PATH
    // Opening it lets the kernel follow the links, and refuse those it refuses.
    const int fd = open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char real[PATH_MAX];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = readlink(self.constData(), real, sizeof real);
    close(fd);
    return n > 0 && n < ssize_t(sizeof real) && real[0] == '/' ? QByteArray(real, n) : QByteArray();
#else
    // Without O_PATH (macOS) no link is refused, and realpath follows them as the kernel does.
    char *real = realpath(folder.constData(), nullptr);
    const QByteArray found(real);
    free(real);
    return found;
#endif
}

// Whether the kernel follows a link that stands in folder, as it does with protected_symlinks
// on: not in a sticky folder that everyone may write, unless we or the folder's owner own the
// link. Another user could have put it there to make us write where they can't.
bool mayFollow(const QByteArray &folder, const struct stat &link)
{
    struct stat info = {};
    if (stat(folder.constData(), &info) != 0)
        return false;
    const bool shared = (info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == geteuid() || link.st_uid == info.st_uid;
}

// Follows path as the kernel does when it opens it: the links in its folders by the kernel
// itself, a link at its end here, a relative target from the folder the link really stands
// in. Nothing when the kernel would get nowhere, or to a folder.
std::optional<Place> follow(QByteArray path)
{
    Place place;
    for (int links = 0;; ++links) {
        const qsizetype slash = path.lastIndexOf('/');
        place.folder = realFolder(slash < 0 ? "." : slash == 0 ? "/" : path.left(slash));
        place.name = path.mid(slash + 1);
        if (place.folder.isEmpty() || place.name.isEmpty() || place.name == "." ||
            place.name == "..")
            return std::nullopt;
        const QByteArray at = place.path();
        struct stat info = {};
        if (lstat(at.constData(), &info) != 0)
            return errno == ENOENT ? std::optional(place) : std::nullopt;
        if (!S_ISLNK(info.st_mode))
            return place;
        if (links == kMaxLinks || !mayFollow(place.folder, info))
            return std::nullopt;
        char target[PATH_MAX];
        const ssize_t n = readlink(at.constData(), target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target))
            return std::nullopt;
        const QByteArray text(target, n);
        path = text.startsWith('/') ? text : place.folder + '/' + text;
        place.linked = true;
    }
}

} // namespace

bool saveAtomically(const QString &path, const QByteArray &bytes, UnwritableFile unwritable)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const std::optional<Place> place = follow(QFile::encodeName(path));
    if (!place)
        return false;
    // QSaveFile resolves links as text; given where they lead, it has none left to resolve.
    const QString end = QFile::decodeName(place->path());
    const QFileInfo endInfo(end);
    // The temporary file would be renamed over whatever stands there, a device node included.
    if (endInfo.exists() && !endInfo.isFile())
        return false;
    // A file the user may not write that a link leads to is someone's other file: kept.
    const bool writable = !endInfo.exists() || endInfo.isWritable();
    if (!writable && (place->linked || unwritable == UnwritableFile::Keep))
        return false;

    // QSaveFile refuses a file the user may not write, and would give the new file its mode.
    // So the bytes go to a new name beside it, where nothing stands, and that file then takes
    // the old one's place: renaming over it needs only what deleting it needs. A file the user
    // may write goes through QSaveFile itself, which keeps its mode.
    QString into = end;
    const bool aside = !writable;
    if (aside) {
        into = end + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36);
        const QFileInfo taken(into);
        if (taken.exists() || taken.isSymLink())
            return false;
    }

    // Unbuffered: a buffered QFileDevice drops the rest of a short write (a full disk, a file
    // size limit) without an error, and the commit would replace the old file with a stump.
    QSaveFile file(into);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        written += n;
    }
    if (!file.commit())
        return false;
    if (!aside ||
        std::rename(QFile::encodeName(into).constData(), QFile::encodeName(end).constData()) == 0)
        return true;
    QFile::remove(into);
    return false;
}
