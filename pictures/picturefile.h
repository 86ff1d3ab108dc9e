#ifndef PICTUREFILE_H
#define PICTUREFILE_H

#include <QImage>
#include <QString>

class QIODevice;

// Opens a picture for recognition, refusing what would hurt: not a picture,
// damaged or cut short, empty, or so large that decoding it would take
// gigabytes. The message says which, in words for the user.
struct LoadedPicture
{
    QImage image;
    QString error; // empty when `image` is usable
};

// More pixels than any phone or monitor screenshot (a 8K screen is 33 M).
constexpr qint64 kMaxPicturePixels = 50'000'000;

LoadedPicture loadPicture(const QString &path);
LoadedPicture loadPicture(QIODevice *device, const QString &name);
// A picture handed over in memory (the clipboard, a drop): same checks but decoding.
LoadedPicture checkedPicture(const QImage &image);

#endif // PICTUREFILE_H
