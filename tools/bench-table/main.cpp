// Prints one table over the JSON reports of the benchmark binaries: path,
// figure, baseline, ratio and goal, from the medians of the repetitions.
//
//     bench-table config=config.json shell=shell.json ...
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Row {
    std::string path, figure, baseline, ratio, goal;
};

std::string formatSeconds(double us)
{
    char buf[32];
    if (us >= 1000) std::snprintf(buf, sizeof buf, "%.2f ms", us / 1000);
    else if (us >= 1) std::snprintf(buf, sizeof buf, "%.2f us", us);
    else std::snprintf(buf, sizeof buf, "%.1f ns", us * 1000);
    return buf;
}

double toMicroseconds(double value, const std::string& unit)
{
    if (unit == "ns") return value / 1000;
    if (unit == "ms") return value * 1000;
    if (unit == "s") return value * 1e6;
    return value;
}

// "BM_LoadTextTable/30000/manual_time" -> "LoadTextTable/30000".
std::string shortName(std::string name)
{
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
    for (const char* word : {"-NaN", "NaN", "-Infinity", "Infinity"}) {
        std::string w = word;
        for (size_t at = text.find(": " + w); at != std::string::npos; at = text.find(": " + w, at))
            text.replace(at + 2, w.size(), "null");
    }
    return text;
}

double numberOr(const nlohmann::json& b, const char* key, double fallback)
{
    auto it = b.find(key);
    return it != b.end() && it->is_number() ? it->get<double>() : fallback;
}

Row rowOf(const std::string& layer, const nlohmann::json& b)
{
    Row r;
    r.path = layer + "/" + shortName(b.value("run_name", b.value("name", std::string())));
    if (b.contains("figure_us")) {
        double figure = numberOr(b, "figure_us", 0), baseline = numberOr(b, "baseline_us", 0);
        double ratio = numberOr(b, "ratio", 0), goal = numberOr(b, "goal", 0);
        r.figure = formatSeconds(figure);
        r.baseline = formatSeconds(baseline);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2fx", ratio);
        r.ratio = buf;
        if (goal > 0) {
            std::snprintf(buf, sizeof buf, "<= %.2fx%s", goal, ratio <= goal ? "" : " MISSED");
            r.goal = buf;
        } else {
            r.goal = "-";
        }
    } else {
        r.figure = formatSeconds(toMicroseconds(numberOr(b, "real_time", 0), b.value("time_unit", std::string("ns"))));
        r.baseline = r.ratio = r.goal = "-";
    }
    return r;
}

void printTable(const std::vector<Row>& rows)
{
    const char* heads[] = {"path", "figure", "baseline", "ratio", "goal"};
    size_t w[5] = {4, 6, 8, 5, 4};
    for (const Row& r : rows) {
        const std::string* cells[] = {&r.path, &r.figure, &r.baseline, &r.ratio, &r.goal};
        for (int i = 0; i < 5; ++i) w[i] = std::max(w[i], cells[i]->size());
    }
    auto line = [&](const std::string* cells[]) {
        for (int i = 0; i < 5; ++i) std::printf("%-*s%s", int(w[i]), cells[i]->c_str(), i < 4 ? "  " : "\n");
    };
    std::vector<std::string> head(heads, heads + 5);
    const std::string* hc[] = {&head[0], &head[1], &head[2], &head[3], &head[4]};
    line(hc);
    for (const Row& r : rows) {
        const std::string* cells[] = {&r.path, &r.figure, &r.baseline, &r.ratio, &r.goal};
        line(cells);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Row> rows;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "usage: bench-table layer=report.json ...\n";
            return 2;
        }
        std::ifstream in(arg.substr(eq + 1));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        nlohmann::json report = nlohmann::json::parse(withoutNaN(text), nullptr, false);
        if (report.is_discarded() || !report.contains("benchmarks")) {
            std::cerr << arg.substr(eq + 1) << ": not a benchmark report\n";
            return 1;
        }
        for (const auto& b : report["benchmarks"])
            if (b.value("aggregate_name", std::string()) == "median") rows.push_back(rowOf(arg.substr(0, eq), b));
    }
    printTable(rows);
    return 0;
}
