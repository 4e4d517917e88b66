#pragma once

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <vector>

namespace zuvo::test {

// Files on disk that a picker must refuse without reading them, each created under the name
// given, in a folder that goes with this object.
class OddFiles {
public:
    OddFiles();

    // A sparse file of 2 GB: its size is known at once, its content never needed.
    QString sparse(const QString& name);
    // A link to /dev/zero, which reports a size of 0 and never ends.
    QString linkToZero(const QString& name);
    // A named pipe without a writer: opening it would wait for ever.
    QString pipe(const QString& name);
    // An ordinary file with these bytes.
    QString file(const QString& name, const QByteArray& bytes);

    static constexpr qint64 kSparseSize = 2LL * 1024 * 1024 * 1024;

private:
    QString at(const QString& name) const;

    QTemporaryDir dir_;
};

// A photo on disk that a picker must refuse without reading it: too large (then its refusal names
// fileName) or not to be read at all.
struct OddPhoto {
    const char* name;
    QString path;
    QString fileName;
    bool tooLarge;
};

// The photos every picker of photos refuses: a 2 GB file, a link to /dev/zero and a pipe.
std::vector<OddPhoto> oddPhotos(OddFiles& files);

} // namespace zuvo::test
