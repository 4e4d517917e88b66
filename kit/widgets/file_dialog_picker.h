#pragma once

#include "kit/platform/file_picker.h"

namespace kit {

// The toolkit's open-file dialog, window-modal above the parent. Files whose names lack one of
// the requested extensions are left out even when the user typed them in.
class FileDialogPicker final : public FilePicker {
public:
    QCoro::Task<QList<PickedFile>> pick(QWidget* parent, FilePickRequest request) override;

    // The dialog's filter: each extension in lower and upper case ("*.pdf *.PDF").
    static QString nameFilter(const QStringList& extensions);
};

// The system's open-file dialog.
std::shared_ptr<FilePicker> systemFilePicker();

} // namespace kit
