#ifndef READER_MARKUP_H
#define READER_MARKUP_H

#include <QByteArray>
#include <QString>

// The readable text of formats that wrap it. Each returns paragraphs
// separated by '\n' (not yet normalised).

// Subtitles (.srt, .vtt): the cue text only, without numbers, timing lines,
// the WEBVTT header, NOTE/STYLE blocks or <i>-like tags.
QString subtitleText(const QString &subtitles);

// Simple HTML: the text of the body, one paragraph per block element,
// entities decoded, scripts and styles left out.
QString htmlText(const QString &html);
// The <title> of an HTML page, or empty.
QString htmlTitle(const QString &html);

// An EPUB book: its chapters' text in reading order (the spine). Sets
// `error` when the file is no readable EPUB; `title` gets the book's title.
QString epubText(const QByteArray &zip, QString *title, QString *error);

#endif // READER_MARKUP_H
