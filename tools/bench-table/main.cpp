// Prints one table over the JSON reports of the benchmark binaries: path,
// figure, baseline, ratio, goal and the row's own counters, from the medians of
// the repetitions. Exits 1 when a row misses its goal or a benchmark failed,
// unless --report-only is given (or KELM_BENCH_REPORT_ONLY is set and not 0).
//
//     bench-table [--report-only] config=config.json shell=shell.json ...
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// One printed line, its cells already formatted as text. The failed flag is set both for a missed
// goal and for a benchmark that reported an error, and main derives the exit status from it.
struct Row {
    std::string path, figure, baseline, ratio, goal, counters;
    bool failed = false;
};

// The goal forms as the benchmarks' support header numbers them.
enum GoalForm { kNoGoal = 0, kRatioAtMost = 1, kSpeedAtLeast = 2, kShareUnder = 3 };

// fmt must consume exactly one double. Output beyond 63 characters is cut off by snprintf rather
// than overflowing.
std::string format(const char* fmt, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Takes microseconds and picks the unit by size: 1500 gives "1.50 ms", 0.25 gives "250.0 ns".
std::string formatSeconds(double us)
{
    if (us >= 1000) return format("%.2f ms", us / 1000);
    if (us >= 1) return format("%.2f us", us);
    return format("%.1f ns", us * 1000);
}

// A number of the row's own counters: whole numbers as they are, others short.
std::string formatCount(double v)
{
    // The tolerance absorbs rounding error from averaging; from 1e15 up, even whole numbers take
    // the short form. So 12345 stays "12345" and 0.12345 becomes "0.123".
    if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15) return format("%.0f", v);
    return format("%.3g", v);
}

double toMicroseconds(double value, const std::string& unit)
{
    // A unit not listed here, "us" included, passes through unchanged as microseconds.
    if (unit == "ns") return value / 1000;
    if (unit == "ms") return value * 1000;
    if (unit == "s") return value * 1e6;
    return value;
}

// "BM_LoadTextTable/30000/manual_time" -> "LoadTextTable/30000".
std::string shortName(std::string name)
{
    // The tail is cut wherever it stands, not just at the end, so "X/manual_time/threads:2"
    // becomes "X/threads:2".
    for (const char* tail : {"/manual_time", "/real_time"}) {
        size_t at = name.find(tail);
        if (at != std::string::npos) name.erase(at, std::string(tail).size());
    }
    if (name.compare(0, 3, "BM_") == 0) name.erase(0, 3);
    return name;
}

// The spread aggregates of a constant counter are NaN, which JSON has no
// word for; they are not printed, so they become null.
std::string withoutNaN(std::string text)
{
    for (const char* word : {"-NaN", "NaN", "-nan", "nan", "-Infinity", "Infinity", "-inf", "inf"}) {
        std::string w = word;
        // A word counts only directly after ": " and before a delimiter or the end of the text, so
        // "x": NaN, becomes "x": null, while a longer word that merely starts with it is skipped
        // by moving on two characters.
        for (size_t at = text.find(": " + w); at != std::string::npos; at = text.find(": " + w, at)) {
            char next = at + 2 + w.size() < text.size() ? text[at + 2 + w.size()] : ',';
            if (next == ',' || next == '\n' || next == '}' || next == '\r') text.replace(at + 2, w.size(), "null");
            else at += 2;
        }
    }
    return text;
}

// Also falls back when the key holds a non-number, such as the null left by withoutNaN; json's
// value() would throw on that.
double numberOr(const nlohmann::json& b, const char* key, double fallback)
{
    auto it = b.find(key);
    return it != b.end() && it->is_number() ? it->get<double>() : fallback;
}

// The keys of a benchmark entry that are not its own counters.
const std::set<std::string>& notCounters()
{
    // The figure, baseline, ratio and goal keys are listed because they have columns of their own.
    static const std::set<std::string> keys = {
        "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
        "repetition_index", "threads", "aggregate_name", "aggregate_unit", "iterations", "real_time",
        "cpu_time", "time_unit", "label", "error_occurred", "error_message", "bytes_per_second",
        "items_per_second", "figure_us", "baseline_us", "figure", "baseline", "ratio", "goal", "goal_form"};
    return keys;
}

std::string countersOf(const nlohmann::json& b)
{
    std::string out;
    // Iteration follows the JSON object's key order, which is sorted, so the counters print
    // alphabetically.
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (notCounters().count(it.key()) || !it->is_number()) continue;
        if (!out.empty()) out += "  ";
        out += it.key() + "=" + formatCount(it->get<double>());
    }
    return out;
}

// Fills the ratio and goal cells; returns whether the goal was missed.
bool judge(Row& r, double ratio, int form, double goal)
{
    // Stays true in the default case: a row without a goal can't miss one.
    bool met = true;
    switch (form) {
    case kRatioAtMost:
        r.ratio = format("%.2fx", ratio);
        // Compares the unrounded ratio, so 1.054 against a goal of 1.05 shows "1.05x" and still
        // misses.
        met = ratio <= goal;
        r.goal = format("<= %.2fx", goal);
        break;
    case kSpeedAtLeast:
        // Speed is the inverse of the ratio: 1.25 prints "1.25x (80% speed)" and meets a goal of
        // 0.75. A ratio of zero or less shows 0% and misses, which also avoids dividing by zero.
        r.ratio = format("%.2fx", ratio) + format(" (%.0f%% speed)", ratio > 0 ? 100 / ratio : 0);
        met = ratio > 0 && 1 / ratio >= goal;
        r.goal = format(">= %.0f%% speed", goal * 100);
        break;
    case kShareUnder:
        r.ratio = format("%.4f%%", ratio * 100);
        // Strict, unlike the other two forms: a share equal to the goal misses.
        met = ratio < goal;
        r.goal = format("< %g%% of budget", goal * 100);
        break;
    default:
        r.ratio = format("%.2fx", ratio);
        r.goal = "-";
    }
    if (!met) r.goal += " MISSED";
    return !met;
}

Row rowOf(const std::string& layer, const nlohmann::json& b)
{
    Row r;
    // run_name comes first because the name of an aggregate entry carries a suffix such as
    // "_median".
    r.path = layer + "/" + shortName(b.value("run_name", b.value("name", std::string())));
    r.counters = countersOf(b);
    double ratio = numberOr(b, "ratio", 0);
    // A goal given without a form is read as an upper limit on the ratio.
    int form = int(numberOr(b, "goal_form", b.contains("goal") ? kRatioAtMost : kNoGoal));
    double goal = numberOr(b, "goal", 0);
    // Three shapes of entry: times in microseconds, amounts whose unit is the label, and plain
    // timings, which have nothing to compare with and never fail.
    if (b.contains("figure_us")) {
        r.figure = formatSeconds(numberOr(b, "figure_us", 0));
        r.baseline = formatSeconds(numberOr(b, "baseline_us", 0));
        r.failed = judge(r, ratio, form, goal);
    } else if (b.contains("figure")) {
        std::string unit = b.value("label", std::string());
        r.figure = formatCount(numberOr(b, "figure", 0)) + " " + unit;
        r.baseline = formatCount(numberOr(b, "baseline", 0)) + " " + unit;
        r.failed = judge(r, ratio, form, goal);
    } else {
        r.figure = formatSeconds(toMicroseconds(numberOr(b, "real_time", 0), b.value("time_unit", std::string("ns"))));
        r.baseline = r.ratio = r.goal = "-";
    }
    return r;
}

// Bypasses judge, since an errored run has no figures to compare; the error message takes the
// counters cell.
Row failedRow(const std::string& layer, const nlohmann::json& b)
{
    Row r;
    r.path = layer + "/" + shortName(b.value("run_name", b.value("name", std::string())));
    r.figure = r.baseline = r.ratio = "-";
    r.goal = "FAILED";
    r.counters = b.value("error_message", std::string());
    r.failed = true;
    return r;
}

void printTable(const std::vector<Row>& rows)
{
    const char* heads[] = {"path", "figure", "baseline", "ratio", "goal", "counters"};
    size_t w[6] = {0};
    auto cellsOf = [](const Row& r) {
        return std::vector<const std::string*>{&r.path, &r.figure, &r.baseline, &r.ratio, &r.goal, &r.counters};
    };
    // Each column is as wide as its longest cell or its heading, whichever is longer.
    for (int i = 0; i < 6; ++i) w[i] = std::strlen(heads[i]);
    for (const Row& r : rows) {
        auto cells = cellsOf(r);
        for (int i = 0; i < 6; ++i) w[i] = std::max(w[i], cells[i]->size());
    }
    // The last column gets width 0, so lines aren't padded at the end.
    for (int i = 0; i < 6; ++i) std::printf("%-*s%s", i < 5 ? int(w[i]) : 0, heads[i], i < 5 ? "  " : "\n");
    for (const Row& r : rows) {
        auto cells = cellsOf(r);
        for (int i = 0; i < 6; ++i)
            std::printf("%-*s%s", i < 5 ? int(w[i]) : 0, cells[i]->c_str(), i < 5 ? "  " : "\n");
    }
}

bool reportOnlyByEnvironment()
{
    const char* v = std::getenv("KELM_BENCH_REPORT_ONLY");
    // Unset, empty and "0" mean no; any other value, even "false", means yes.
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool reportOnly = reportOnlyByEnvironment();
    std::vector<Row> rows;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--report-only") {
            reportOnly = true;
            continue;
        }
        // Splits at the first '=', so the report's path may itself contain one.
        size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "usage: bench-table [--report-only] layer=report.json ...\n";
            return 2;
        }
        std::ifstream in(arg.substr(eq + 1));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With exceptions off, bad JSON gives a discarded value. A file that can't be opened reads
        // as empty text and ends in the same message.
        nlohmann::json report = nlohmann::json::parse(withoutNaN(text), nullptr, false);
        if (report.is_discarded() || !report.contains("benchmarks")) {
            std::cerr << arg.substr(eq + 1) << ": not a benchmark report\n";
            // Report-only mode doesn't soften this exit, and the rows gathered so far aren't
            // printed.
            return 1;
        }
        std::set<std::string> failed;
        for (const auto& b : report["benchmarks"]) {
            std::string name = b.value("run_name", b.value("name", std::string()));
            // With repetitions a benchmark can report its error several times; insert().second
            // lets only the first make a row.
            if (b.value("error_occurred", false) && failed.insert(name).second)
                rows.push_back(failedRow(arg.substr(0, eq), b));
        }
        // Needs the complete failed set, hence a second pass. Entries other than medians give no
        // row.
        for (const auto& b : report["benchmarks"])
            if (b.value("aggregate_name", std::string()) == "median" &&
                !failed.count(b.value("run_name", b.value("name", std::string()))))
                rows.push_back(rowOf(arg.substr(0, eq), b));
    }
    printTable(rows);
    size_t missed = size_t(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.failed; }));
    if (missed == 0) return 0;
    std::printf("%zu row(s) missed a goal or failed%s\n", missed, reportOnly ? " (reported only)" : "");
    // Report-only changes just the status; the count above is printed either way.
    return reportOnly ? 0 : 1;
}
