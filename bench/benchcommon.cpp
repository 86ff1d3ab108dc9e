// Helpers the benchmark sections share.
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

// The one instance the sections share; main fills it before the first benchmark runs, and the
// pointers in it own nothing.
Fixture g;

// Null for an unknown id; otherwise a pointer into the static list, which stays valid.
const SearchCase *caseById(const std::string &id)
{
    for (const SearchCase &c : searchCases()) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // The engine says "words db exists, opened ok" at every construction.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

void printSection(const char *title)
{
    std::printf("\n== %s\n", title);
}

// Sorts its own copy and takes the upper of two middle values: 4, 1, 3, 2 gives index 2, so 3. The
// -1 marks that there was nothing to measure.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
