#ifndef PICTURERENDER_H
#define PICTURERENDER_H

#include <QImage>
#include <QString>

// Renders test pictures of Chinese text the way learners meet it: a page
// or screenshot, white subtitles over a photo, vertical columns, with blur,
// JPEG noise and a slight tilt. Needs a QGuiApplication (fonts).
struct PictureRecipe
{
    QString text;           // lines split at '\n'
    QString family = QStringLiteral("Noto Sans CJK SC");
    int pixelSize = 24;
    bool vertical = false;   // columns, right to left
    bool subtitle = false;   // light text with a dark outline over a busy photo-like ground
    double rotation = 0;     // degrees
    double blur = 0;         // box-blur radius in pixels
    int jpegQuality = 0;     // 0: no JPEG round trip
    quint32 seed = 1;        // the photo-like ground and noise
};

QImage renderPicture(const PictureRecipe &recipe);

// Share of the reference's characters read right: 1 - edit distance / length,
// after dropping spaces and folding full-width punctuation to ASCII.
double characterAccuracy(const QString &reference, const QString &recognised);

#endif // PICTURERENDER_H
