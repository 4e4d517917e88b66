/*
 * Checks the path and extension helpers, the scripted fake picker, and the picker built on a real
 * file dialog. The dialog tests write files into a temporary folder, start a pick, find the
 * visible dialog among the top-level widgets, point it at the folder and accept or reject it
 * before running the task. A picked file gives its name and size at once, while its bytes are
 * fetched by a separate read that can still fail.
 */
#include "kit/platform/file_picker.h"
#include "kit/widgets/file_dialog_picker.h"

#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace kit {
namespace {

using zuvo::test::runTask;
using zuvo::test::waitUntil;

TEST(FileNameOf, KeepsOnlyTheLastComponentOfAnyPlatformsPath) {
    const struct {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        {u"/home/lab/results/cbc.pdf", u"cbc.pdf"},
        {u"C:\\Users\\lab\\Desktop\\صورة الأشعة.PNG", u"صورة الأشعة.PNG"},
        {u"D:/mixed\\folders/scan.jpeg", u"scan.jpeg"},
        {u"file:///tmp/with%20space.jpg", u"with space.jpg"},
        {u"report.pdf", u"report.pdf"},
        {u"/tmp/no-extension", u"no-extension"},
    };
    for (const auto& c : cases) {
        // Names the failing path in the output, since all the cases share one expectation.
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        EXPECT_EQ(fileNameOf(QString::fromUtf16(c.path)), QString::fromUtf16(c.name));
    }
}

// Only the text after the last dot counts: d.pdf.exe is judged by exe and refused, e.tar.png by
// png and accepted. A bare "pdf" has no dot and "f." has nothing after it, so neither matches.
TEST(HasExtension, MatchesTheLastExtensionIgnoringCase) {
    const QStringList results = {QStringLiteral("pdf"), QStringLiteral("jpg"),
                                 QStringLiteral("jpeg"), QStringLiteral("png")};
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"a.pdf", true}, {"b.PNG", true},     {"c.JpEg", true}, {"d.pdf.exe", false},
        {"pdf", false},  {"e.tar.png", true}, {"f.", false},    {"g.gif", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasExtension(QString::fromLatin1(c.name), results), c.accepted);
    }
    // An empty list of extensions means no restriction, so even a name without an extension is
    // accepted.
    EXPECT_TRUE(hasExtension(QStringLiteral("anything"), {}));
}

// The lower-case form comes first and the upper-case one second, whichever case the request used:
// "PNG" still gives *.png *.PNG.
TEST(FileDialogPicker, FilterNamesEachExtensionInBothCases) {
    EXPECT_EQ(FileDialogPicker::nameFilter({QStringLiteral("pdf"), QStringLiteral("PNG")}),
              QStringLiteral("*.pdf *.PDF *.png *.PNG"));
}

TEST(FakeFilePicker, AnswersInTurnAndReadsOnlyWhenAsked) {
    FakeFilePicker picker;
    // One script call holds the files of a single pick. The second entry states a size of
    // 30,000,000 without carrying any bytes, and the last flag of the third makes its read throw.
    picker.script({{QStringLiteral("a.pdf"), QByteArrayLiteral("%PDF")},
                   {QStringLiteral("big.png"), {}, 30'000'000},
                   {QStringLiteral("broken.jpg"), QByteArrayLiteral("x"), std::nullopt, true}});
    // Queued behind the files above, so the first pick returns them, the second throws and the
    // third finds nothing left.
    picker.scriptFailure();

    const FilePickRequest request{QStringLiteral("اختر"), {QStringLiteral("pdf")}, true};
    const QList<PickedFile> files = runTask(picker.pick(nullptr, request));
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].name(), QStringLiteral("a.pdf"));
    // With no size stated, the size is the length of the bytes: "%PDF" gives 4.
    EXPECT_EQ(files[0].size(), 4);
    EXPECT_EQ(files[1].size(), 30'000'000);
    // Asking for names and sizes must not count as a read. This lets a caller turn down a large
    // file before loading it.
    EXPECT_EQ(picker.reads(), 0);
    EXPECT_EQ(files[0].readBytes(), QByteArrayLiteral("%PDF"));
    EXPECT_EQ(picker.reads(), 1);
    EXPECT_THROW((void)files[2].readBytes(), FilePickerError);

    EXPECT_THROW((void)runTask(picker.pick(nullptr, request)), FilePickerError);
    EXPECT_TRUE(runTask(picker.pick(nullptr, request)).isEmpty()) << "nothing left: no choice";
    // The failing pick and the empty one are recorded too, so all three calls appear.
    ASSERT_EQ(picker.requests.size(), 3);
    EXPECT_EQ(picker.requests[0].title, QStringLiteral("اختر"));
    EXPECT_TRUE(picker.requests[0].multiple);
}

// A picked file reduces its name itself, so a full path with either kind of separator never
// reaches the caller.
TEST(PickedFile, KeepsOnlyTheFilesOwnNameWhenGivenAPath) {
    FakeFilePicker picker;
    picker.script({{QStringLiteral(u"C:\\Users\\lab\\نتيجة.pdf")},
                   {QStringLiteral("/home/lab/scan.png")},
                   {QStringLiteral("plain.jpg")}});
    QStringList names;
    for (const PickedFile& file : runTask(picker.pick(nullptr, {})))
        names.append(file.name());
    EXPECT_EQ(names, (QStringList{QStringLiteral(u"نتيجة.pdf"), QStringLiteral("scan.png"),
                                  QStringLiteral("plain.jpg")}));
}

// The real dialog, driven as a user would: choose files and accept.
class FileDialogPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that could not be created.
        ASSERT_TRUE(folder.isValid());
        window.resize(600, 400);
        window.show();
    }

    // Returns the full path, which lets a test delete the file later. The local QFile closes on
    // return, so the bytes are on disk before the dialog lists them.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Polls because the dialog may appear only after pick has returned. Gives null if no visible
    // file dialog turns up in time, so callers must assert on the result before using it.
    static QFileDialog* shownDialog() {
        QFileDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget);
                    dialog && dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        });
        return found;
    }

    // Deletes itself and its files when the fixture is destroyed.
    QTemporaryDir folder;
    QWidget window;
};

TEST_F(FileDialogPickerTest, GivesNameSizeAndBytesOfTheChosenFilesOnly) {
    write(QStringLiteral("cbc.pdf"), QByteArrayLiteral("%PDF-1.7 result"));
    write(QStringLiteral("scan.PNG"), QByteArrayLiteral("\x89PNG"));
    write(QStringLiteral("notes.txt"), QByteArrayLiteral("not a result"));

    FileDialogPicker picker;
    const FilePickRequest request{QStringLiteral("اختر ملفات النتيجة"),
                                  {QStringLiteral("pdf"), QStringLiteral("jpg"),
                                   QStringLiteral("jpeg"), QStringLiteral("png")},
                                  true};
    auto task = picker.pick(&window, request);
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), request.title);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    // The directory has to be set before the selection, because the names selected below are
    // relative to it.
    dialog->setDirectory(folder.path());
    // A typed name outside the filter is still left out.
    dialog->selectFile(QStringLiteral("\"cbc.pdf\" \"scan.PNG\" \"notes.txt\""));
    // QFileDialog makes accept protected while QDialog has it public. The cast only gets past that
    // access rule: the call is virtual, so QFileDialog's own handling still runs.
    static_cast<QDialog*>(dialog)->accept();

    const QList<PickedFile> files = runTask(std::move(task));
    // Three names were selected, but notes.txt matches none of the requested extensions and is
    // dropped from the result.
    ASSERT_EQ(files.size(), 2);
    QStringList names;
    for (const PickedFile& file : files)
        names.append(file.name());
    // Sorting keeps the check independent of the order in which the dialog reports its files.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("cbc.pdf"), QStringLiteral("scan.PNG")}));
    for (const PickedFile& file : files) {
        EXPECT_FALSE(file.name().contains(u'/'));
        const QByteArray bytes = file.readBytes();
        EXPECT_EQ(file.size(), bytes.size());
        EXPECT_EQ(bytes, file.name() == QStringLiteral("cbc.pdf")
                             ? QByteArrayLiteral("%PDF-1.7 result")
                             : QByteArrayLiteral("\x89PNG"));
    }
}

TEST_F(FileDialogPickerTest, ALimitHandsBackOnlyTheFirstChosenFiles) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        write(QString::fromLatin1(name), QByteArrayLiteral("\x89PNG"));
    FileDialogPicker picker;
    FilePickRequest request{QStringLiteral("صور"), {QStringLiteral("png")}, true};
    // All three files pass the png filter, so the limit alone brings the result down to two.
    request.limit = 2;
    auto task = picker.pick(&window, request);
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder.path());
    dialog->selectFile(QStringLiteral("\"a.png\" \"b.png\" \"c.png\""));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(runTask(std::move(task)).size(), 2);
}

TEST_F(FileDialogPickerTest, LeavingTheDialogChoosesNothing) {
    FileDialogPicker picker;
    auto task = picker.pick(&window, {QStringLiteral("اختر"), {QStringLiteral("pdf")}, false});
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    // A request for a single file must put the dialog in the mode that allows only one.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->reject();
    EXPECT_TRUE(runTask(std::move(task)).isEmpty());
}

// The pick itself succeeds because the file still exists when the dialog is accepted. The bytes
// are fetched only by readBytes, so the removal in between shows up there as a FilePickerError.
TEST_F(FileDialogPickerTest, AFileGoneBeforeItIsReadFailsItsRead) {
    const QString path = write(QStringLiteral("gone.pdf"), QByteArrayLiteral("x"));
    FileDialogPicker picker;
    auto task = picker.pick(&window, {QStringLiteral("اختر"), {QStringLiteral("pdf")}, false});
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder.path());
    dialog->selectFile(QStringLiteral("gone.pdf"));
    static_cast<QDialog*>(dialog)->accept();
    const QList<PickedFile> files = runTask(std::move(task));
    ASSERT_EQ(files.size(), 1);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_THROW((void)files[0].readBytes(), FilePickerError);
}

} // namespace
} // namespace kit
