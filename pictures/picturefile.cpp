/*
 * Loads a picture from a path or a device and reports failure as a message in the result. The path
 * version checks the file and hands it to the device version, which checks the header, decodes,
 * and ends in checkedPicture(), also usable alone for a picture in memory. Whenever an error is
 * set, the image stays null.
 */
#include "picturefile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QString tooLarge(const QSize &size)
{
    return QStringLiteral("The picture is too large to read (%1×%2 pixels; at most %3 million).")
        .arg(size.width()).arg(size.height()).arg(kMaxPicturePixels / 1'000'000);
}

} // namespace

LoadedPicture loadPicture(QIODevice *device, const QString &name)
{
    LoadedPicture result;
    QImageReader reader(device);
    // Qt's own guard against decompression bombs, in megabytes.
    QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    if (!reader.canRead()) {
        result.error = QStringLiteral("%1 is not a picture this program can read (PNG, JPEG, WebP, …).").arg(name);
        return result;
    }
    const QSize size = reader.size();
    // Checked before decoding, so an oversized picture costs no pixel memory. The product is taken
    // in 64 bits, as 50000×50000 would overflow an int. A format that cannot tell its size passes
    // here and is measured by checkedPicture() after decoding.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels) {
        result.error = tooLarge(size);
        return result;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        result.error = QStringLiteral("%1 could not be read: the picture is damaged or cut short (%2).")
                           .arg(name, reader.errorString());
        return result;
    }
    return checkedPicture(image);
}

LoadedPicture loadPicture(const QString &path)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) {
        LoadedPicture result;
        result.error = QFileInfo::exists(path) ? QStringLiteral("%1 is not a file.").arg(name)
                                                : QStringLiteral("%1 does not exist.").arg(path);
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LoadedPicture result;
        result.error = QStringLiteral("%1 could not be opened: %2").arg(name, file.errorString());
        return result;
    }
    // Caught here because the reader would only call an empty file an unreadable picture.
    if (file.size() == 0) {
        LoadedPicture result;
        result.error = QStringLiteral("%1 is empty.").arg(name);
        return result;
    }
    return loadPicture(&file, name);
}

LoadedPicture checkedPicture(const QImage &image)
{
    LoadedPicture result;
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        result.error = QStringLiteral("The picture is empty.");
        return result;
    }
    if (qint64(image.width()) * image.height() > kMaxPicturePixels) {
        result.error = tooLarge(image.size());
        return result;
    }
    result.image = image;
    return result;
}
