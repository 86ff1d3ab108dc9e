#include "ankiexport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "wordlookup.h"

namespace {

// The order must match the list that ankiFields returns: values are paired with these names by
// position alone.
const QStringList kColumns = {
    QStringLiteral("Simplified"), QStringLiteral("Traditional"), QStringLiteral("Pinyin"),
    QStringLiteral("Pinyin (numbers)"), QStringLiteral("Meaning"), QStringLiteral("HSK"),
    QStringLiteral("Measure words"),
};

// The tone a combining mark stands for, or 0.
int toneOfMark(QChar c)
{
    switch (c.unicode()) {
    case 0x0304: return 1;
    case 0x0301: return 2;
    case 0x030C: return 3;
    case 0x0300: return 4;
    default: return 0;
    }
}

QString numberedSyllable(const QString &syllable)
{
    // Decomposing splits off the tone mark as its own character. "lǜ" becomes l, u, diaeresis,
    // grave: the grave sets tone 4, the diaeresis stays, and composing again gives "lü4".
    const QString decomposed = syllable.normalized(QString::NormalizationForm_D);
    QString bare;
    int tone = 0;
    bool letters = false;
    for (const QChar c : decomposed) {
        if (const int t = toneOfMark(c)) {
            tone = t;
            continue;
        }
        letters = letters || c.isLetter();
        bare.append(c);
    }
    // "，" or "·" between syllables carries no tone.
    if (!letters)
        return syllable;
    return bare.normalized(QString::NormalizationForm_C) + QString::number(tone ? tone : 5);
}

} // namespace

QString toneNumberPinyin(const QString &toneMarked)
{
    // Spaces alone separate syllables. Two written together count as one and keep the last tone:
    // "nǐhǎo" gives "nihao3".
    QStringList syllables = toneMarked.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &syllable : syllables)
        syllable = numberedSyllable(syllable);
    return syllables.join(QLatin1Char(' '));
}

QString ankiHeader()
{
    return QStringLiteral("#separator:tab\n#html:false\n#columns:") + kColumns.join(QLatin1Char('\t'))
           + QLatin1Char('\n');
}

QStringList ankiFields(const StudyWord &word, WordLookup *lookup)
{
    const bool known = lookup && lookup->isOpen();
    return {
        word.simplified,
        word.traditional,
        word.pinyin,
        toneNumberPinyin(word.pinyin),
        word.english.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QStringLiteral("; ")),
        known ? lookup->hskLevel(word.wordsKey) : QString(),
        known ? lookup->measureWords(word.wordsKey) : QString(),
    };
}

QString spreadsheetSafe(const QString &field)
{
    // A spreadsheet runs a cell starting with = + - @ as a formula; a
    // leading apostrophe keeps it text. A field that starts with an
    // apostrophe gets one too, so readers can always take one away.
    static const QString risky = QStringLiteral("=+-@'");
    return !field.isEmpty() && risky.contains(field.front()) ? QLatin1Char('\'') + field : field;
}

QString fromSpreadsheetSafe(const QString &field)
{
    static const QString risky = QStringLiteral("=+-@'");
    return field.size() >= 2 && field.front() == QLatin1Char('\'') && risky.contains(field.at(1))
               ? field.mid(1)
               : field;
}

QString ankiQuoted(const QString &field)
{
    if (!field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\t'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int writeAnkiFile(const QString &path, const QVector<StudyWord> &words, WordLookup *lookup,
                  QString *error)
{
    // The file is replaced by a rename: a device or a folder of that name
    // would be replaced too.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        *error = QStringLiteral("not a regular file");
        return -1;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return -1;
    }
    QByteArray text = ankiHeader().toUtf8();
    QSet<int> written;
    for (const StudyWord &word : words) {
        if (written.contains(word.wordsKey))
            continue;
        written.insert(word.wordsKey);
        QStringList fields = ankiFields(word, lookup);
        for (QString &field : fields)
            field = ankiQuoted(spreadsheetSafe(field));
        text += (fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8();
    }
    if (lookup && !lookup->error().isEmpty()) {
        file.cancelWriting();
        *error = lookup->error();
        return -1;
    }
    // QSaveFile::commit() renames even when its final flush failed (a full
    // disk): the whole text is written and flushed first, and checked.
    if (file.write(text) != text.size() || !file.flush()) {
        *error = file.errorString();
        file.cancelWriting(); // the temporary file goes with `file`
        return -1;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return -1;
    }
    return int(written.size());
}
