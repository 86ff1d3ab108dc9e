/*
 * Turns a path or a block of bytes into normalised text, or into an error in words. readTextFile()
 * gathers the bytes within the size limit and hands them to decodeDocument(), which picks a format
 * by suffix, sends everything but EPUB through decodeBytes() and ends with normaliseText(). The
 * functions share no state: a non-empty error string is what stops the chain, so each stage checks
 * it before going on.
 */
#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

#include "markup.h"

namespace {

// One decimal, in units of 1024 * 1024 bytes: the limit of 16 * 1024 * 1024 shows as "16.0".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// NUL bytes, or many control characters, in the first few kilobytes: an
// image, an archive, a program. Text in UTF-16 is told by its mark first.
bool looksBinary(const QByteArray &bytes)
{
    const qsizetype n = std::min<qsizetype>(bytes.size(), 8192);
    int control = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        if (c == 0)
            return true;
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f')
            ++control;
    }
    // About one control byte in twenty is tolerated, and the + 2 keeps very short texts from
    // failing on a stray one: 10 bytes may hold 2, a full 8192 may hold 409 + 2 = 411.
    return control > n / 20 + 2;
}

// Where UTF-8 first goes wrong, or -1 when it is valid throughout.
qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int follow = 0;
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2, min = 0x800;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            follow = 3, min = 0x10000;
        } else {
            // A continuation byte with no lead before it, or a lead above 0xF4, which could only
            // start a code past U+10FFFF.
            return i;
        }
        // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two
        // or three following bytes.
        unsigned code = c & (0x3F >> follow);
        for (int k = 1; k <= follow; ++k) {
            // A sequence cut short by the end of the data is invalid too, and is reported at its
            // lead byte.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Well-formed bits can still be a wrong code: C0 80 yields 0, below the minimum of 0x80
        // for two bytes, and ED A0 80 yields the surrogate 0xD800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += follow + 1;
    }
    return -1;
}

// GB18030 through the C library's converter; empty optional-like result
// (ok false) when the bytes are not valid GB18030.
QString fromGb18030(const QByteArray &bytes, bool *ok)
{
    *ok = false;
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    // Two GB18030 bytes become at most three in UTF-8 and four become at most four, so twice the
    // input leaves room and one iconv() call is enough.
    out.resize(bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1) || inLeft != 0)
        return {};
    // outLeft counts the bytes iconv() did not fill; without this cut they would end up in the
    // text.
    out.resize(out.size() - qsizetype(outLeft));
    *ok = true;
    return QString::fromUtf8(out);
}

// Text decoded from a legacy encoding is only believed when most of it is
// Chinese or plain ASCII: stray Latin-1 decodes as GB18030 too, as nonsense.
bool plausibleChinese(const QString &text)
{
    qsizetype han = 0, other = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            continue;
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
            ++han;
        else
            ++other;
    }
    // At least one Chinese character, and at most one other non-ASCII character for every four: 8
    // with 2 others pass (8 <= 8), 8 with 3 do not (12 > 8).
    return han > 0 && other * 4 <= han;
}

QString suffixOf(const QString &path)
{
    // Lower case because decodeDocument() compares suffixes exactly; "Book.EPUB" must give "epub".
    return QFileInfo(path).suffix().toLower();
}

} // namespace

QString decodeBytes(const QByteArray &bytes, QString *encoding, QString *error)
{
    error->clear();
    // A mark settles the encoding: bad bytes after it are an error, with no fallback to GB18030.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = QStringLiteral("UTF-8");
        const QByteArray body = bytes.mid(3);
        const qsizetype bad = firstInvalidUtf8(body);
        // The offset was found in the body, so the message adds the 3 bytes of the mark to count
        // from the start of the file.
        if (bad >= 0) {
            *error = QStringLiteral("the file is marked as UTF-8 but byte %1 is not valid UTF-8").arg(bad + 3);
            return {};
        }
        return QString::fromUtf8(body);
    }
    // Before looksBinary(), since each ASCII letter in UTF-16 carries a zero byte and would be
    // refused there.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        *encoding = little ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        QStringDecoder decode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The decoder works lazily: assigning to a QString runs it here, while the temporary from
        // mid(2) still exists, and only then does hasError() tell anything.
        const QString text = decode(bytes.mid(2));
        if (decode.hasError())
            *error = QStringLiteral("the file is marked as UTF-16 but is not valid UTF-16");
        return decode.hasError() ? QString() : text;
    }
    if (looksBinary(bytes)) {
        *error = QStringLiteral("this is not a text file (it holds binary data)");
        return {};
    }
    // UTF-8 is tried before GB18030 because its byte pattern is much stricter. The position is
    // kept for the message at the end.
    const qsizetype bad = firstInvalidUtf8(bytes);
    if (bad < 0) {
        *encoding = QStringLiteral("UTF-8");
        return QString::fromUtf8(bytes);
    }
    bool ok = false;
    const QString gb = fromGb18030(bytes, &ok);
    if (ok && plausibleChinese(gb)) {
        *encoding = QStringLiteral("GB18030");
        return gb;
    }
    *error = QStringLiteral("the text is neither UTF-8 nor GB18030 (byte %1 is not valid UTF-8); "
                            "save it as UTF-8 and open it again").arg(bad);
    return {};
}

QString normaliseText(const QString &text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        // "\r\n" turns into two line ends here; the empty line between them is dropped in the
        // second pass.
        if (c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029) || c == QLatin1Char('\f'))
            cleaned.append(QLatin1Char('\n'));
        else if (c == QLatin1Char('\t'))
            cleaned.append(QLatin1Char(' '));
        else if (c == QChar(0xFEFF) || (c.unicode() < 0x20 && c != QLatin1Char('\n')) || c.unicode() == 0x7F)
            continue;
        else
            cleaned.append(c);
    }
    QString result;
    result.reserve(cleaned.size());
    // The lines are views into `cleaned`, which must stay unchanged during the loop. "a\r\n\r\n
    // b" comes out as "a\nb".
    for (QStringView line : QStringView(cleaned).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        // Ideographic spaces indent Chinese paragraphs; they carry no word.
        while (!line.isEmpty() && line.front() == QChar(0x3000))
            line = line.mid(1).trimmed();
        if (line.isEmpty())
            continue;
        // The separator goes before every line but the first, so the result never ends in a line
        // break.
        if (!result.isEmpty())
            result.append(QLatin1Char('\n'));
        result.append(line);
    }
    return result;
}

TextFile decodeDocument(const QByteArray &bytes, const QString &suffix)
{
    TextFile file;
    if (bytes.isEmpty()) {
        file.error = QStringLiteral("the file is empty");
        return file;
    }
    QString raw;
    // An EPUB is a ZIP archive, so its bytes must not go through decodeBytes(), whose binary test
    // is meant to refuse such data.
    if (suffix == QLatin1String("epub")) {
        raw = epubText(bytes, &file.title, &file.error);
        file.encoding = QStringLiteral("UTF-8");
    } else {
        raw = decodeBytes(bytes, &file.encoding, &file.error);
        if (file.error.isEmpty()) {
            if (suffix == QLatin1String("srt") || suffix == QLatin1String("vtt")) {
                raw = subtitleText(raw);
            } else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")
                       || suffix == QLatin1String("xhtml")) {
                // The title is taken first, while `raw` still holds the markup that the next line
                // replaces.
                file.title = htmlTitle(raw);
                raw = htmlText(raw);
            }
        }
    }
    if (!file.error.isEmpty())
        return file;
    file.text = normaliseText(raw);
    // Reached by a file that decodes well but holds only blanks, for instance; this keeps the
    // promise that no error means some text.
    if (file.text.isEmpty())
        file.error = QStringLiteral("the file holds no text to read");
    return file;
}

TextFile readTextFile(const QString &path)
{
    TextFile failed;
    QFile file;
    const bool standardInput = path == QLatin1String("-");
    const QString shown = standardInput ? QStringLiteral("standard input") : path;
    if (standardInput) {
        file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(path);
        // Asked before opening, so that a folder gets its own message and not a general failure to
        // open.
        if (QFileInfo(path).isDir()) {
            failed.error = QStringLiteral("%1 is a folder, not a file").arg(shown);
            return failed;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            failed.error = QFileInfo::exists(path)
                               ? QStringLiteral("cannot open %1: %2").arg(shown, file.errorString())
                               : QStringLiteral("%1 does not exist (was it moved or deleted?)").arg(shown);
            return failed;
        }
        if (file.size() > kMaxTextFileBytes) {
            failed.error = QStringLiteral("%1 is too large to read (%2 MB; the limit is %3 MB)")
                               .arg(shown, megabytes(file.size()), megabytes(kMaxTextFileBytes));
            return failed;
        }
    }
    // Read in pieces up to one byte past the limit: a pipe has no size to
    // check first, and a file may grow or go away while it is read.
    QByteArray bytes;
    // At exactly the limit the loop reads once more, which tells a file that just fits from a
    // longer one. With pieces of 1 MB, `bytes` stays within 17 MB.
    while (bytes.size() <= kMaxTextFileBytes) {
        const QByteArray piece = file.read(1 << 20);
        if (piece.isEmpty()) {
            // An empty piece means the end or a failure. For a named file, stopping short of its
            // end counts as a failure even when no error is set.
            if (file.error() != QFileDevice::NoError || (!standardInput && !file.atEnd())) {
                failed.error = QStringLiteral("%1 could not be read to the end: %2").arg(shown, file.errorString());
                return failed;
            }
            break;
        }
        bytes.append(piece);
    }
    if (bytes.size() > kMaxTextFileBytes) {
        failed.error = QStringLiteral("%1 is too large to read (more than %2 MB)").arg(shown, megabytes(kMaxTextFileBytes));
        return failed;
    }
    // Standard input has no suffix and is therefore read as plain text: HTML piped in keeps its
    // tags.
    TextFile decoded = decodeDocument(bytes, standardInput ? QString() : suffixOf(path));
    // decodeDocument() sees only bytes, so the name is put in front of its message here.
    if (!decoded.error.isEmpty())
        decoded.error = shown + QStringLiteral(": ") + decoded.error;
    // Only where the format gave no title; "novel.part1.txt" becomes "novel.part1". It is filled
    // in after a decoding error as well.
    if (decoded.title.isEmpty())
        decoded.title = standardInput ? QStringLiteral("Standard input") : QFileInfo(path).completeBaseName();
    return decoded;
}
