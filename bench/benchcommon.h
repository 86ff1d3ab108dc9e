#ifndef BENCHCOMMON_H
#define BENCHCOMMON_H

// What the benchmark sections share: options, the fixture they run on,
// targets and the summary's helpers. Each section lives in its own file.

#include <QString>
#include <QThread>

#include <algorithm>
#include <string>
#include <vector>

#include "benchcases.h"
#include "summary.h"
#include "textscan.h"

class DictDb;
class FloorDb;

// Targets. Ratios hold for every query class; times are wall clock.
constexpr double kOverheadTarget = 1.5;    // engine / floor
constexpr double kOverheadMustFix = 3.0;
constexpr double kWorstSearchMs = 30.0;
constexpr double kTypicalSearchMs = 3.0;
constexpr double kStartupMs = 300.0;
constexpr double kPeakRssMb = 150.0;
constexpr double kStallMs = 16.0; // one frame at 60 Hz
// Heap growth per request below this is allocator noise, not a leak.
constexpr double kLeakBytesPerRequest = 8.0;

struct Options
{
    std::vector<std::string> sections{"search", "startup", "memory", "database", "typing"};
    int requests = 10000;
    int startupRuns = 5;
    bool verbose = false;
    bool memoryChild = false;

    bool wants(const std::string &section) const
    {
        return std::find(sections.begin(), sections.end(), section) != sections.end();
    }
};

struct Fixture
{
    DictDb *engine = nullptr;
    FloorDb *floor = nullptr;
    TextScan scan;
    int detailsKey = -1;
    // An idle thread to move objects to, as the engine moves its results
    // to the GUI thread.
    QThread *otherThread = nullptr;
    QObject *onOtherThread = nullptr; // a context living there
    // Stands in for the scene's root object: the two payloads cross to it
    // queued, as they do in the application.
    QObject *sceneRoot = nullptr;
    QString extraInfo;
    QString classifiers;
};

extern Fixture g;

// Query classes whose engine time is taken apart step by step.
inline const char *const kCostedCases[] = {"en_the", "en_good", "zh_yi", "py_plain", "en_rare", "py_nums"};

const SearchCase *caseById(const std::string &id);
void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message);
void printSection(const char *title);
double median(std::vector<double> values);

// The targets table: what the application does is judged (pass or SHORT);
// figures of paths it no longer takes, or measured in a way that says little
// about the user's wait, are printed beside them as information with the
// reason, and judge nothing.
struct Verdicts
{
    std::vector<std::string> lines;
    void add(const std::string &what, bool pass, const std::string &figure)
    {
        lines.push_back(padded(what, 48) + " " + padded(figure, 32) + " " + verdict(pass));
    }
    // A reason is printed once for the lines in a row that share it.
    void inform(const std::string &what, const std::string &figure, const std::string &reason)
    {
        if (!lines.empty() && lines.back() == reasonLine(reason))
            lines.pop_back();
        lines.push_back(padded(what, 48) + " " + padded(figure, 32) + " info");
        lines.push_back(reasonLine(reason));
    }
    static std::string reasonLine(const std::string &reason) { return "    (" + reason + ")"; }
};

struct ProbeRun
{
    double appMs = -1, exposedMs = -1, frameMs = -1;
    long frameHwmKb = -1;
    // Typing, when asked for.
    double longestStallMs = -1, longestStallCpuMs = -1, lastKeyToResultMs = -1;
    int lists = 0;
    std::string typedThrough;
    long typingHwmKb = -1;
    // The gap between two ticks with the most CPU time of the GUI thread's
    // own (and its wall time), and what the GUI thread did within it: the
    // result list's reset (rows dropped and made) and the frame's polish,
    // sync and render.
    double busiestCpuMs = -1, busiestWallMs = -1;
    double busiestResetMs = 0, busiestPolishMs = 0, busiestSyncMs = 0, busiestRenderMs = 0;
    int busiestAfterList = 0; // lists delivered by the end of that gap
    std::string failure;
};

// Runs bin/plumblossom once with the probe preloaded; with a word, the
// probe also types it into the scene before quitting.
ProbeRun runApplicationOnce(const QString &home, const QString &typeWord = QString());

// The sections (search_bench.cpp, startup_bench.cpp, ...).
void registerSearchBenchmarks();
void registerCostBenchmarks();
bool checkRowCounts();
void printSearchTable(const CollectingReporter &results, Verdicts &verdicts);
void printCostTable(const CollectingReporter &results);
void registerConstructorBenchmark();
void printStartup(const CollectingReporter &results, const Options &options, Verdicts &verdicts,
                  double *peakRssMb);
int memoryChild(int requests);
void printMemory(const Options &options, Verdicts &verdicts, double startupPeakMb);
void printDatabase();
void printTyping(Verdicts &verdicts);
void printRankedSearch(Verdicts &verdicts);

#endif // BENCHCOMMON_H
