#ifndef READER_TEXTFILE_H
#define READER_TEXTFILE_H

#include <QByteArray>
#include <QString>

// Turning a file the user brings into plain text: its encoding found
// (UTF-8, UTF-16 with a byte-order mark, or GB18030), its format read
// (.txt, .srt/.vtt subtitles, .html, .epub), and every way it can be wrong
// told in words for the user. The file itself is only ever read.

struct TextFile
{
    QString title;  // the file name without its suffix, or the book's title
    QString text;   // paragraphs separated by '\n'
    QString error;  // empty on success; then `text` holds at least one character
    QString encoding; // "UTF-8", "GB18030", ... as found
};

// Files larger than this are refused: a novel of a million characters is
// about 3 MB, and a larger file is most likely not something to read.
constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;

// Reads and decodes the file; "-" reads standard input.
TextFile readTextFile(const QString &path);

// The text of bytes in a format named by a file suffix ("txt", "srt",
// "vtt", "html", "htm", "xhtml", "epub"; anything else is plain text).
TextFile decodeDocument(const QByteArray &bytes, const QString &suffix);

// Bytes as text: a byte-order mark, else valid UTF-8, else GB18030. Sets
// `error` for bytes that look binary or are neither.
QString decodeBytes(const QByteArray &bytes, QString *encoding, QString *error);

// Normalises pasted or decoded text: line ends to '\n', lines trimmed,
// runs of blank lines to one paragraph break, no control characters.
QString normaliseText(const QString &text);

#endif // READER_TEXTFILE_H
