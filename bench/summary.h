#ifndef SUMMARY_H
#define SUMMARY_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps what Google Benchmark measured so the summary can set the figures
// side by side; optionally passes everything on to the usual console output.
class CollectingReporter : public benchmark::BenchmarkReporter
{
public:
    explicit CollectingReporter(benchmark::BenchmarkReporter *forward = nullptr)
        : m_forward(forward)
    {
    }

    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // Wall time of one iteration in microseconds, the best of the
    // repetitions: on a shared machine the other load only ever adds, so
    // the fastest repetition is the closest to the code's own cost.
    // Negative when the name never ran.
    double microseconds(const std::string &name) const;
    // The median of the repetitions: what a user would typically wait.
    double medianMicroseconds(const std::string &name) const;
    double counter(const std::string &name, const std::string &counterName) const;
    // The smallest value of a counter over the repetitions; negative when never set.
    double bestCounter(const std::string &name, const std::string &counterName) const;
    std::string error(const std::string &name) const;

private:
    struct Figures
    {
        std::vector<double> samples;
        double median = -1;
        std::map<std::string, double> counters;
        std::map<std::string, std::vector<double>> counterSamples;
        std::string error;
    };
    benchmark::BenchmarkReporter *m_forward;
    std::map<std::string, Figures> m_figures;
};

// Pads to a display width, counting CJK characters as two columns.
std::string padded(const std::string &text, int width, bool right = false);
std::string formatted(const char *format, double value);
const char *verdict(bool pass);

#endif // SUMMARY_H
