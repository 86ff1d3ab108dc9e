/*
 * Turns subtitles, HTML pages and EPUB books into plain text with string and regular expression
 * passes; only the XML inside an EPUB goes through a real parser. An EPUB is unpacked in memory:
 * the container names the package document, whose spine gives the chapter order, and each chapter
 * then takes the same path as a single HTML page. Subtitles and HTML both lose their tags before
 * entities are decoded, so an escaped "&lt;" ends up as a character of the text and is never
 * mistaken for markup. Nothing is kept between calls but the static patterns and the entity table.
 */
#include "markup.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// "00:01:02,500 --> 00:01:04,000" (srt) or "00:01.000 --> 00:04.000 align:start" (vtt).
bool isTimingLine(QStringView line)
{
    // The hours are optional and the fraction may follow a comma or a dot, which covers both
    // formats. There is no anchor at the end, so cue settings after the second time do not stop a
    // match.
    static const QRegularExpression timing(
        QStringLiteral("^\\s*(\\d+:)?\\d+:\\d+[,.]\\d+\\s*-->\\s*(\\d+:)?\\d+:\\d+[,.]\\d+"));
    return timing.match(line).hasMatch();
}

bool isCueNumber(QStringView line)
{
    bool number = false;
    (void)line.trimmed().toInt(&number);
    return number;
}

// Takes the part between '&' and ';'. "#x4E2D" is read as base 16 and "#20013" as base 10, and
// both give the same character.
QString decodeEntity(const QString &name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("ldquo"), QStringLiteral("\u201c")}, {QStringLiteral("rdquo"), QStringLiteral("\u201d")},
        {QStringLiteral("lsquo"), QStringLiteral("\u2018")}, {QStringLiteral("rsquo"), QStringLiteral("\u2019")},
        {QStringLiteral("mdash"), QStringLiteral("\u2014")}, {QStringLiteral("hellip"), QStringLiteral("\u2026")},
        {QStringLiteral("middot"), QStringLiteral("\u00b7")},
    };
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // Zero, the surrogate range and values past 0x10FFFF are no characters, so such a
        // reference yields nothing, as does a number too large for uint, which leaves ok false.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return QString();
    }
    // An unknown name is put back as it stood, so "&foo;" stays readable in the text.
    return named.value(name, QLatin1Char('&') + name + QLatin1Char(';'));
}

// One pass from left to right, copying the text between matches unchanged. Decoded output is not
// scanned again: "&amp;lt;" becomes "&lt;", not "<".
QString decodeEntities(const QString &text)
{
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString result;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += decodeEntity(match.captured(1));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// Reads one member of the archive; empty when it is missing or unreadable.
QByteArray zipMember(zip_t *archive, const QString &name)
{
    zip_stat_t stat;
    // The size must be known and within 64 MiB before the buffer is allocated, since it comes from
    // the archive's own directory and not from data already read.
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > 64u * 1024 * 1024)
        return {};
    zip_file_t *member = zip_fopen(archive, name.toUtf8().constData(), 0);
    if (!member)
        return {};
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(member, bytes.data(), stat.size);
    zip_fclose(member);
    // A short or failed read (-1) gives an empty array rather than a buffer whose tail was never
    // initialised.
    return read == zip_int64_t(stat.size) ? bytes : QByteArray();
}

// The package document's path, from META-INF/container.xml.
QString rootFilePath(const QByteArray &container)
{
    // The first rootfile element wins. Malformed XML also ends the loop, because atEnd() turns
    // true on an error, and the result is then empty.
    QXmlStreamReader xml(container);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("rootfile"))
            return xml.attributes().value(QLatin1String("full-path")).toString();
    }
    return {};
}

// Makes an archive path from an href that is relative to the document `base`. With base
// "OEBPS/content.opf" and href "../Text/ch%201.xhtml#a" the joined path is "OEBPS/../Text/ch
// 1.xhtml"; ".." drops "OEBPS", which leaves "Text/ch 1.xhtml".
QString resolved(const QString &base, const QString &href)
{
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    QString path = (slash >= 0 ? base.left(slash + 1) : QString()) + QUrl::fromPercentEncoding(href.toUtf8());
    path = path.section(QLatin1Char('#'), 0, 0);
    QStringList parts;
    // Zip members are looked up by their exact name, so "." and ".." must be worked out here. A
    // ".." above the root is ignored.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (part != QLatin1String("."))
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

QString subtitleText(const QString &subtitles)
{
    // Matches tags such as <i> and also override blocks that open with a brace and a backslash,
    // such as {\an8}.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>|\\{\\\\[^}]*\\}"));
    QStringList lines;
    bool inSkippedBlock = false;
    bool first = true;
    for (QStringView line : QStringView(subtitles).split(QLatin1Char('\n'))) {
        // Trimming also drops the '\r' of files with CRLF line ends; without it a blank line would
        // not be seen as empty and a skipped block would not end there.
        line = line.trimmed();
        if (first && line.startsWith(QLatin1String("WEBVTT"))) {
            inSkippedBlock = true; // the header block runs to the first blank line
            first = false;
            continue;
        }
        first = false;
        if (line.isEmpty()) {
            inSkippedBlock = false;
            continue;
        }
        if (line.startsWith(QLatin1String("NOTE")) || line.startsWith(QLatin1String("STYLE"))
            || line.startsWith(QLatin1String("REGION"))) {
            // The lines below the keyword belong to the block too and are dropped until a blank
            // line clears the flag.
            inSkippedBlock = true;
            continue;
        }
        if (inSkippedBlock || isTimingLine(line) || isCueNumber(line))
            continue;
        const QString text = decodeEntities(line.toString().remove(tag)).trimmed();
        // One cue's lines are one subtitle; a repeated line (a cue shown
        // twice) is read once.
        if (!text.isEmpty() && (lines.isEmpty() || lines.last() != text))
            lines.append(text);
    }
    return lines.join(QLatin1Char('\n'));
}

QString htmlTitle(const QString &html)
{
    // The lazy group stops at the first closing tag, and a title broken over several lines is
    // joined by simplified(). Without a match captured(1) is empty, and so is the result.
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    return decodeEntities(title.match(html).captured(1)).simplified();
}

QString htmlText(const QString &html)
{
    // These elements go together with their content, so this must run while their tags are still
    // there to mark the ends. The \b keeps "head" from matching <header>, and \1 asks for the
    // closing tag of the same element.
    static const QRegularExpression hidden(
        QStringLiteral("<(script|style|head|title|noscript)\\b.*?</\\1\\s*>|<!--.*?-->"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression block(
        QStringLiteral("<\\s*/?\\s*(p|div|br|h[1-6]|li|tr|blockquote|section|article|pre|dd|dt|hr)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("[ \\t\\r\\n]+"));
    QString text = html;
    text.remove(hidden);
    // Line breaks in the source mean nothing in HTML; block elements do.
    text.replace(spaces, QStringLiteral(" "));
    // Comes after the whitespace is collapsed, or these new line breaks would be turned into
    // spaces, and before the remaining tags go, or the block elements could no longer be told
    // apart. "<p>a</p><p>b</p>" becomes "\na\n\nb\n".
    text.replace(block, QStringLiteral("\n"));
    text.remove(tag);
    return decodeEntities(text);
}

// `title` and `error` must both point to strings, as they are written without a check. A title
// that is already filled is left alone.
QString epubText(const QByteArray &bytes, QString *title, QString *error)
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The 0 tells libzip not to free the buffer: the archive reads straight from `bytes`, which
    // must outlive it.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zipError);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
    if (!archive) {
        // Opening takes over the source only when it succeeds, so after a failure it still has to
        // be freed here. Later exits only need zip_close.
        if (source)
            zip_source_free(source);
        zip_error_fini(&zipError);
        *error = QStringLiteral("this is not an EPUB book (not a zip archive)");
        return {};
    }
    zip_error_fini(&zipError);

    const QString opfPath = rootFilePath(zipMember(archive, QStringLiteral("META-INF/container.xml")));
    const QByteArray opf = opfPath.isEmpty() ? QByteArray() : zipMember(archive, opfPath);
    if (opf.isEmpty()) {
        zip_close(archive);
        *error = QStringLiteral("this EPUB book has no readable package document");
        return {};
    }
    // The manifest names every file; the spine lists the chapters in order.
    QHash<QString, QString> manifest;
    QStringList spine;
    QXmlStreamReader xml(opf);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // name() is the local name without its prefix, so <dc:title> matches "title". Of several
        // titles the first that is not empty is taken.
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("item"))
            manifest.insert(attributes.value(QLatin1String("id")).toString(),
                            attributes.value(QLatin1String("href")).toString());
        else if (xml.name() == QLatin1String("itemref"))
            spine.append(attributes.value(QLatin1String("idref")).toString());
        else if (xml.name() == QLatin1String("title") && title->isEmpty())
            *title = xml.readElementText().simplified();
    }
    QStringList chapters;
    // Items are looked up only after the whole document is read, so the spine alone sets the
    // order. A chapter that cannot be read is left out, and the book fails only when none is left.
    for (const QString &id : std::as_const(spine)) {
        const QByteArray chapter = zipMember(archive, resolved(opfPath, manifest.value(id)));
        if (!chapter.isEmpty())
            chapters.append(htmlText(QString::fromUtf8(chapter)));
    }
    zip_close(archive);
    if (chapters.isEmpty())
        *error = QStringLiteral("this EPUB book has no readable chapters");
    return chapters.join(QLatin1Char('\n'));
}
