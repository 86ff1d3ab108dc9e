#include "vocabulary.h"

#include "runsql.h"
#include "searchtext.h"

bool writeEnglishVocabulary(sqlite3 *db)
{
    const QByteArray fill = QStringLiteral(
        "INSERT INTO english_vocabulary SELECT term, "
        "CASE WHEN min(weight) < %1 THEN min(weight) ELSE 0 END "
        "FROM search_terms WHERE kind = %2 AND term NOT GLOB '*[^a-z]*' GROUP BY term")
                                .arg(kKeyTierSpan)
                                .arg(int(KeyKind::English))
                                .toUtf8();
    return runSql(db, "CREATE TABLE english_vocabulary(word TEXT PRIMARY KEY, rank INTEGER NOT NULL) "
                      "WITHOUT ROWID")
           && runSql(db, fill.constData());
}
