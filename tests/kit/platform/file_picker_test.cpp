/*
 * Checks that a picked file is read only within a byte limit and only if it is what it claims to
 * be. The first tests use real paths, including ones that would block or never end if simply read,
 * and the last one puts in-memory readers behind the same class. Each read goes through one helper
 * that runs the task and turns its result or exception into an outcome. The size known beforehand
 * and the bytes actually delivered are checked separately, since either can be wrong about the
 * other.
 */
#include "kit/platform/file_picker.h"

#include "tests/support/core/odd_files.h"
#include "tests/support/core/run_task.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <functional>
#include <vector>

namespace kit {
namespace {

using zuvo::test::OddFiles;
using zuvo::test::runTask;

enum class Outcome { read, tooLarge, refused };

// Runs the read to its end and maps the two expected exceptions to outcomes; any other exception
// leaves the helper and fails the test. The bytes are written only after a successful read.
Outcome outcomeOf(const PickedFile& file, qint64 limit, QByteArray* bytes = nullptr) {
    try {
        const QByteArray read = runTask(file.read(limit));
        if (bytes)
            *bytes = read;
        return Outcome::read;
    } catch (const FileTooLargeError&) {
        return Outcome::tooLarge;
    } catch (const FilePickerError&) {
        return Outcome::refused;
    }
}

TEST(PickedFileTest, AFileOnDiskIsReadOnlyWithinTheLimitAndOnlyWhenRegular) {
    OddFiles files;
    const QByteArray content(1000, 'a');
    struct Case {
        const char* name;
        QString path;
        qint64 limit;
        Outcome outcome;
        // No value means that no size is reported, as for a path that is missing or not a regular
        // file.
        std::optional<qint64> size;
    };
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. For the folder,
    // chopping the five characters of d.pdf off the file's path leaves the directory that holds
    // it.
    const std::vector<Case> cases = {
        {"within the limit", files.file(QStringLiteral("a.pdf"), content), 1000, Outcome::read,
         1000},
        {"one byte over", files.file(QStringLiteral("b.pdf"), content), 999, Outcome::tooLarge,
         1000},
        {"empty", files.file(QStringLiteral("c.pdf"), {}), 10, Outcome::read, 0},
        {"2 GB, sparse", files.sparse(QStringLiteral("big.png")), 40 * 1024 * 1024,
         Outcome::tooLarge, OddFiles::kSparseSize},
        {"a link to /dev/zero", files.linkToZero(QStringLiteral("x.pdf")), 20 * 1024 * 1024,
         Outcome::refused, std::nullopt},
        {"a pipe", files.pipe(QStringLiteral("p.png")), 1024, Outcome::refused, std::nullopt},
        {"a folder", files.file(QStringLiteral("d.pdf"), {}).chopped(5), 1024, Outcome::refused,
         std::nullopt},
        {"gone", files.file(QStringLiteral("e.pdf"), {}) + QStringLiteral(".missing"), 1024,
         Outcome::refused, std::nullopt},
    };
    for (const Case& c : cases) {
        const PickedFile picked = PickedFile::atPath(c.path);
        EXPECT_EQ(picked.size(), c.size) << c.name;
        // A pipe without a writer can block whoever opens it, and /dev/zero has no end, so the
        // elapsed time shows that neither was read.
        QElapsedTimer clock;
        clock.start();
        QByteArray bytes;
        EXPECT_EQ(outcomeOf(picked, c.limit, &bytes), c.outcome) << c.name;
        // Refused by what the file system says, without reading.
        EXPECT_LT(clock.elapsed(), zuvo::test::scaledTimeout(std::chrono::seconds(2)).count())
            << c.name;
        if (c.outcome == Outcome::read) {
            // A missing size becomes -1, which no byte count equals, so a successful read without
            // a size fails here.
            EXPECT_EQ(bytes.size(), c.size.value_or(-1)) << c.name;
        }
    }
    EXPECT_EQ(PickedFile::atPath(files.file(QStringLiteral("f.pdf"), content)).name(),
              QStringLiteral("f.pdf"));
}

TEST(PickedFileTest, AFileThatGivesFewerBytesThanItsSizeIsRefused) {
    // A kernel's status file: the file system gives it a size of a page, its content is a line,
    // as a file cut short while it is read gives less than the size that was checked.
    QString shorter;
    for (const char* path : {"/sys/kernel/mm/transparent_hugepage/enabled",
                             "/sys/devices/system/cpu/online", "/sys/kernel/uevent_seqnum"}) {
        const QFileInfo info(QString::fromLatin1(path));
        // The floor of 64 bytes picks a file whose stated size is well above the short line it
        // holds. Which of these files exist depends on the kernel, hence the list and the skip
        // below.
        if (info.isFile() && info.size() > 64) {
            shorter = info.filePath();
            break;
        }
    }
    if (shorter.isEmpty())
        GTEST_SKIP() << "no file here gives less than its size";
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(QFile::link(shorter, link));
    const PickedFile picked = PickedFile::atPath(link);
    // A size is present, so the file passed as a regular one and the refusal below comes from the
    // short read. The limit of 1 MiB is far above a page, which rules out the too large outcome.
    ASSERT_TRUE(picked.size().has_value());
    EXPECT_EQ(outcomeOf(picked, 1024 * 1024), Outcome::refused);
}

TEST(PickedFileTest, ContentThatOutgrowsItsSizeIsCutAtTheLimitPlusOne) {
    struct Case {
        const char* name;
        std::optional<qint64> size;
        qsizetype length;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"size unknown, over", std::nullopt, 101, Outcome::tooLarge},
        {"size unknown, at the limit", std::nullopt, 100, Outcome::read},
        {"size says small, content is more", 10, 101, Outcome::tooLarge},
        {"size says too large", 101, 10, Outcome::tooLarge},
    };
    for (const Case& c : cases) {
        // The value -1 stands for a reader that was never called, as the limit it would be given
        // is 100.
        qint64 asked = -1;
        const QByteArray content(c.length, 'z');
        const PickedFile limited(QStringLiteral("a.pdf"), c.size,
                                 PickedFile::LimitedReader([&](qint64 limit) {
                                     asked = limit;
                                     if (content.size() > limit)
                                         throw FileTooLargeError("over");
                                     return content;
                                 }));
        EXPECT_EQ(outcomeOf(limited, 100), c.outcome) << c.name;
        // A size already over the limit refuses before the reader is asked.
        EXPECT_EQ(asked, c.size && *c.size > 100 ? -1 : 100) << c.name;
        // This reader knows no limit and returns everything, so the class itself has to measure
        // the result: 101 bytes against 100 is too large. With a stated size of 101 the answer is
        // the same, although the content is only 10 bytes.
        const PickedFile whole(QStringLiteral("b.pdf"), c.size, [&] { return content; });
        EXPECT_EQ(outcomeOf(whole, 100), c.outcome) << c.name;
    }
}

} // namespace
} // namespace kit
