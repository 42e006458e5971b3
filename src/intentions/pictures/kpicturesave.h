#pragma once
// Saving a generated picture to a file the user chooses in the host's save
// dialog, in the format the chosen suffix asks for. The proposed name counts
// up after each save under the proposal, and the dialog opens in the folder
// of the last save; both are shared by the whole process.
#include "mra/mratypes.h"
#include "yexcore/kyexpictureapi.h"

#include <QByteArray>
#include <QString>

class QIODevice;
struct IKMediaObject;

namespace picturesave {
// 0 when the picture was written, 1 in every other case. *failed (when
// given) tells a picture that could not be registered or written apart from
// a save that was not tried (saving not allowed, no dialog, cancelled, no
// name).
int savePictureAs(const QByteArray &picture, bool *failed = nullptr);
// The name the next dialog proposes (translated "Picture" and the counter).
QString defaultPictureName();
// The folder the next dialog opens in ("" before the first save).
QString rememberedFolder();
// Writes the picture to the path: unchanged when its type is that of the
// suffix and (without the limit) or its resolution is at most 150 dpi, else
// as a raster copy, flattened on white for suffixes without alpha, reduced
// to 150 dpi under the limit. The file appears only once fully written.
HRESULT writePictureFile(const QString &path, IKMediaObject *media, bool limitTo150Dpi, QIODevice *device = nullptr);
bool suffixKeepsAlpha(const QString &suffix);
rvn::NativeBitmap flattenOnWhite(const rvn::NativeBitmap &bitmap, bool plainGraphics, bool keepDpi);
} // namespace picturesave
