#pragma once

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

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

} // namespace zuvo::test
