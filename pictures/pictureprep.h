#ifndef PICTUREPREP_H
#define PICTUREPREP_H

#include <QImage>
#include <QTransform>

// Turns a picture into what the text engine reads best: grey, dark text on a
// light ground, text about kTargetTextHeight pixels high, lines level.
// Subtitles (light on dark), small screenshot text and a slightly tilted
// photo of a page all come out alike.

struct PreparedPicture
{
    QImage image;           // Format_Grayscale8
    QTransform toSource;    // maps a point of `image` back onto the picture given
    bool inverted = false;  // the picture was light text on a dark ground
    double scale = 1;       // how much it was enlarged (or shrunk)
    double angle = 0;       // degrees it was turned to level its lines
    bool columns = false;   // its ink lies in columns rather than rows (vertical text)
    bool textLayer = false; // a busy (photo) ground was dropped, keeping only the lightest layer
};

// The height prepared text is brought to: Chinese reads best at 30-50 px.
constexpr int kTargetTextHeight = 40;
// A prepared picture never exceeds this many pixels, whatever the enlargement.
constexpr qint64 kMaxPreparedPixels = 30'000'000;

PreparedPicture prepareForRecognition(const QImage &picture);

// The same for the picture's lightest layer alone, found before the picture
// is levelled or sized (a busy ground misleads both): for light captions
// that prepareForRecognition() did not tell from their ground. A null image
// when the picture has no such layer.
PreparedPicture prepareLightestLayer(const QImage &picture);

// Only the brightest ink of a prepared picture, as dark on white: subtitles
// and captions are light letters outlined in dark over a busy photo, which
// no single threshold separates. Null when the picture has no such layer.
QImage brightTextOnly(const QImage &prepared);

// Parts, exposed for tests.
// Otsu's threshold of a grey picture.
int otsuThreshold(const QImage &grey);
// The median height of the picture's runs of inked rows (or widths of inked
// columns), in pixels; 0 when no ink. `ink` is true below `threshold`.
int medianRunLength(const QImage &grey, int threshold, Qt::Orientation along);
// The tilt in degrees (within ±kMaxTilt) that makes the ink's rows or
// columns sharpest; 0 when none does clearly.
constexpr double kMaxTilt = 5.0;
double estimateTilt(const QImage &grey, int threshold, bool *columns);

#endif // PICTUREPREP_H
