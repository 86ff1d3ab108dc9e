#ifndef TAPSTOPAGE_H
#define TAPSTOPAGE_H

#include <QList>

#include <cstddef>
#include <vector>

class DictDb;
class FloorDb;
class WordExtras;

// What the word page is wired to, as the application wires it.
struct PageEngines
{
    DictDb *details = nullptr;
    WordExtras *extras = nullptr;
    FloorDb *floor = nullptr; // reads the tapped entries' rows
};

struct Tap
{
    double wallMs = -1; // -1: the complete page was never shown
    double cpuMs = -1;  // CPU time of the whole process over the same span
    // The first frame with the headword, pinyin and meanings (the engine's
    // sections may still be on their way), wall and CPU; -1: never shown.
    double firstWallMs = -1;
    double firstCpuMs = -1;
    double openCpuMs = -1; // CPU time of the tap's own synchronous work
};

// The real scene over the real database, with a history full to its limit:
// opens each of `keys` as a tap does, `rounds` times over, and times until
// a frame has been shown with the meanings, measure words, characters, HSK
// line and sentences all in place. On a shared machine the wall time also
// holds other programs' turns; the process's CPU time over the same span
// is what the page itself costs (all its threads together).
std::vector<Tap> tapToPage(const PageEngines &engines, const QList<int> &keys, int rounds);

struct TapFigures
{
    std::size_t shown = 0;
    double wallMedian = -1, wallBest = -1, cpuMedian = -1, cpuBest = -1;
};

// The median and best wall and CPU times of the taps whose `wallOf` was shown.
TapFigures figuresOf(const std::vector<Tap> &taps, double Tap::*wallOf, double Tap::*cpuOf);
void printTapFigures(const char *what, const TapFigures &figures);

#endif // TAPSTOPAGE_H
