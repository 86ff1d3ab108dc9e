// Section 4: the word database's size and build time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QQmlPropertyMap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchcases.h"
#include "dictdb.h"
#include "floorsql.h"
#include "payloads.h"
#include "procstats.h"
#include "querykind.h"
#include "searchresult.h"
#include "summary.h"

#include "benchcommon.h"

// Prints the size of the existing database, then times a complete build from the same data
// directory. The build writes to a temporary directory, so the database that the other sections
// read is left alone, and the directory goes with its contents on return. Nothing is judged
// against a target here.
void printDatabase()
{
    printSection("4. Word database");
    const QFileInfo db(QStringLiteral(PB_REAL_DB));
    std::printf("words.db: %.1f MB (%lld bytes)\n", db.size() / 1048576.0, db.size());
    QTemporaryDir out;
    QProcess builder;
    const QString data = QStringLiteral(PB_DATA_DIR);
    builder.setProgram(QStringLiteral(PB_BUILDDB));
    builder.setArguments({QStringLiteral("--cedict"), data + QStringLiteral("/cedict_ts.u8.js"),
                          QStringLiteral("--movie"), data + QStringLiteral("/movieWordFrequency.js"),
                          QStringLiteral("--book"), data + QStringLiteral("/bookWordFrequency.js"),
                          QStringLiteral("--pinyin-freq"), data + QStringLiteral("/pinyinFrequency.js"),
                          QStringLiteral("--out"), out.filePath(QStringLiteral("words.db"))});
    // Started before the process is, so the figure includes launching the builder: 2340 ms elapsed
    // is printed as 2.34 s.
    QElapsedTimer timer;
    timer.start();
    builder.start();
    // -1 switches off the default time limit of 30 seconds, which could cut the wait short.
    builder.waitForFinished(-1);
    const double seconds = timer.elapsed() / 1000.0;
    // A failed build prints its status and error output in place of a time.
    if (builder.exitCode() != 0) {
        std::printf("builder failed (status %d): %s\n", builder.exitCode(),
                    builder.readAllStandardError().constData());
        return;
    }
    std::printf("builder, full CC-CEDICT, wall time: %.2f s (output %.1f MB)\n", seconds,
                QFileInfo(out.filePath(QStringLiteral("words.db"))).size() / 1048576.0);
}
