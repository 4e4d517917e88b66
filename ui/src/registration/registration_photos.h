#pragma once

#include "core/src/api/upload_file.h"
#include "kit/platform/file_picker.h"

#include <QtCore/QString>

namespace zuvo::registration {

inline constexpr int kMaxPhotos = 5;
inline constexpr int kPhotoMaxWidth = 2000;
inline constexpr int kPhotoQuality = 85;

// The name a photo is sent under: the part after the last backslash, with ".jpg" appended
// unless it already ends with .jpg, .jpeg or .png in any case.
QString photoName(const QString& path);
// "image/png" for a name ending with ".png" in any case, else "image/jpeg".
QString photoMediaType(const QString& name);

// The photo as it is sent: at most kPhotoMaxWidth wide, and always in the format its media type
// names (PNG for a .png name, else JPEG at kPhotoQuality), so that the bytes and the type agree.
// Bytes that already fit are sent as they are. Throws kit::FilePickerError when the bytes are
// no image.
UploadFile preparePhoto(const QString& picked, QByteArray bytes);

} // namespace zuvo::registration
