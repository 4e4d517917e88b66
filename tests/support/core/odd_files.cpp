/*
 * Makes real files of awkward kinds in a temporary folder and hands back their paths. Each maker
 * throws when the file system refuses, so a test stops there instead of running against a missing
 * file. oddPhotos() builds its table through these makers, and its paths last only as long as the
 * OddFiles passed in.
 */
#include "tests/support/core/odd_files.h"

#include <QtCore/QFile>

#include <stdexcept>

#include <sys/stat.h>

namespace zuvo::test {

OddFiles::OddFiles() {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for the odd files");
}

QString OddFiles::at(const QString& name) const {
    return dir_.filePath(name);
}

QString OddFiles::sparse(const QString& name) {
    QFile file(at(name));
    // resize() sets the length without writing any content, which keeps this quick.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(kSparseSize))
        throw std::runtime_error("the sparse file cannot be made");
    return file.fileName();
}

QString OddFiles::linkToZero(const QString& name) {
    // The first argument is the target, the second the link to create.
    if (!QFile::link(QStringLiteral("/dev/zero"), at(name)))
        throw std::runtime_error("the link cannot be made");
    return at(name);
}

QString OddFiles::pipe(const QString& name) {
    if (mkfifo(QFile::encodeName(at(name)).constData(), 0600) != 0)
        throw std::runtime_error("the pipe cannot be made");
    return at(name);
}

QString OddFiles::file(const QString& name, const QByteArray& bytes) {
    QFile file(at(name));
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("the file cannot be written");
    return file.fileName();
}

std::vector<OddPhoto> oddPhotos(OddFiles& files) {
    return {
        {"2 GB", files.sparse(QStringLiteral("big.png")), QStringLiteral("big.png"), true},
        {"a link to /dev/zero", files.linkToZero(QStringLiteral("zero.png")),
         QStringLiteral("zero.png"), false},
        {"a pipe", files.pipe(QStringLiteral("pipe.png")), QStringLiteral("pipe.png"), false},
    };
}

} // namespace zuvo::test
