// The simulator's output: the table, the CSV and the SVG chart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "simulator.h"

// Puts a finished simulation result into three forms: a text table, a CSV that joins events to
// samples, and an SVG chart with a logarithmic value axis. The result is only read, and the CSV
// relies on samples and events both being in time order. Times in the table go through
// FormatClock, which drops fractions of a second, shows negative times as zero and lets the hours
// run past a day: 93784.9 seconds become 26:03:04. The two file writers return false when their
// file cannot be opened.
std::string FormatClock(double seconds) {
    const auto s = static_cast<long long>(std::max(0.0, seconds));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

namespace {

const char* StrategyName(const SimOptions& o) { return o.strategy == SimOptions::Strategy::Greedy ? "greedy" : "idle"; }

}  // namespace

void PrintReport(const SimResult& result, const SimOptions& options, std::FILE* out) {
    std::fprintf(out, "Strategy %s, %.4g h, %.3g taps/s, boosters %s, seed %u", StrategyName(options), options.hours,
                 options.tapsPerSecond, options.boosters ? "on" : "off", options.seed);
    if (options.strategy == SimOptions::Strategy::Idle)
        std::fprintf(out, ", a %.3g min visit every %.3g h", options.sessionMinutes, options.checkEveryHours);
    std::fprintf(out, "\n\n  %10s  %s\n", "play time", "reached");
    for (const SimEvent& e : result.events) {
        if (e.kind == SimEvent::Kind::Upgrade) continue;  // in the CSV's samples; too many for the table
        std::fprintf(out, "  %10s  %s\n", FormatClock(e.at).c_str(), e.text.c_str());
    }
    std::fprintf(out, "\n  cash and income over time\n  %10s  %12s  %12s  %6s  %9s\n", "play time", "cash",
                 "income/s", "floors", "contracts");
    double nextRow = 0;
    // Rows are a 24th of the configured time apart, but at least ten minutes: 48 hours give a row
    // every 7200 s, while 2 hours would give 300 s and are raised to 600.
    const double every = std::max(600.0, options.hours * 3600 / 24);
    for (std::size_t i = 0; i < result.samples.size(); ++i) {
        const SimSample& s = result.samples[i];
        // The last sample is printed even if it comes too early, so the table ends with the final
        // state.
        if (s.at < nextRow && i + 1 != result.samples.size()) continue;
        // The next row is counted from the sample just printed, not from a fixed grid, so uneven
        // sample times do not bring rows closer together than the spacing.
        nextRow = s.at + every;
        std::fprintf(out, "  %10s  %12.4g  %12.4g  %6d  %9d\n", FormatClock(s.at).c_str(), s.cash, s.income,
                     s.floorsOpen, s.contracts);
    }
    std::fprintf(out, "\n  walls (more than 10 min in play with nothing bought): %zu\n", result.walls.size());
    for (const SimWall& w : result.walls)
        std::fprintf(out, "  %10s  waits %s\n", FormatClock(w.from).c_str(), FormatClock(w.seconds).c_str());
    std::fprintf(out, "\n  earned in play %.4g, offline %.4g; %ld steps\n", result.playedEarned, result.offlineEarned,
                 result.steps);
}

bool WriteCsv(const SimResult& result, const std::string& path) {
    std::ofstream out(path);
    if (!out) return false;
    out << "seconds,cash,income_per_second,floors_open,contracts,event\n";
    std::size_t e = 0;
    char line[160];
    for (const SimSample& s : result.samples) {
        std::string events;
        // e is kept across samples, so an event is written once, on the first sample at or after
        // its time. With samples at 60 and 120, an event at 75 goes on the row for 120.
        while (e < result.events.size() && result.events[e].at <= s.at) {
            if (!events.empty()) events += "; ";
            events += result.events[e++].text;
        }
        std::snprintf(line, sizeof line, "%.3f,%.6g,%.6g,%d,%d,", s.at, s.cash, s.income, s.floorsOpen, s.contracts);
        // The quotes keep a comma in an event text from starting a new column.
        out << line << '"' << events << "\"\n";
    }
    // A stream's error state persists, so a write error detected in an earlier row still shows
    // here.
    return static_cast<bool>(out);
}

bool WriteChart(const SimResult& result, const SimOptions& options, const std::string& path) {
    constexpr double W = 900, H = 480, left = 70, right = 20, top = 40, bottom = 50;
    // The small minimum keeps x from dividing by zero when the run is set to 0 hours.
    const double hours = std::max(options.hours, 1e-3);
    // The decades the values span; zero and below sit on the lowest line.
    double lo = 1e300, hi = 1;
    for (const SimSample& s : result.samples) {
        for (double v : {s.cash, s.income}) {
            if (v > 0) lo = std::min(lo, v), hi = std::max(hi, v);
        }
    }
    // lo is still above hi only when no sample had a positive value; the axis then starts at
    // decade 0. Otherwise the range is widened to whole decades: values from 250 to 3.2e6 give d0
    // = 2 and d1 = 7.
    const int d0 = lo > hi ? 0 : static_cast<int>(std::floor(std::log10(lo)));
    // At least one decade is kept between the ends, because y divides by d1 - d0.
    const int d1 = std::max(d0 + 1, static_cast<int>(std::ceil(std::log10(hi))));
    // Samples later than the configured hours are held at the right edge. In a 24 hour run, hour 6
    // lies a quarter of the way along the 810 units, at 272.5.
    auto x = [&](double seconds) { return left + (W - left - right) * std::min(1.0, seconds / 3600 / hours); };
    auto y = [&](double v) {
        const double d = v > 0 ? std::clamp(std::log10(v), static_cast<double>(d0), static_cast<double>(d1)) : d0;
        // SVG's y grows downwards, so the share is flipped: d0 lies at 430 and d1 at 40. With
        // decades 2 to 7, a value of 10000 is 0.4 of the way up and lands at 274.
        return top + (H - top - bottom) * (1 - (d - d0) / (d1 - d0));
    };
    std::ofstream out(path);
    if (!out) return false;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
                  "font-family=\"sans-serif\" font-size=\"12\">\n", W, H, W, H);
    out << buf << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    std::snprintf(buf, sizeof buf, "<text x=\"%.0f\" y=\"22\" font-size=\"15\">Storeys pace: %s, %.3g taps/s, boosters %s, seed %u</text>\n",
                  left, StrategyName(options), options.tapsPerSecond, options.boosters ? "on" : "off", options.seed);
    out << buf;
    // The grid: a line per decade, a tick per step of hours.
    const int step = std::max(1, d1 - d0 > 12 ? 3 : (d1 - d0 > 6 ? 2 : 1));
    for (int d = d0; d <= d1; d += step) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">1e%d</text>\n",
                      left, W - right, y(std::pow(10.0, d)), y(std::pow(10.0, d)), left - 6, y(std::pow(10.0, d)) + 4, d);
        out << buf;
    }
    // The step grows with the run to limit the number of labels; 100 hours, for example, get one
    // every 24, at 0, 24, 48, 72 and 96.
    const double hourStep = hours <= 12 ? 1 : hours <= 48 ? 4 : hours <= 240 ? 24 : 24 * 5;
    for (double h = 0; h <= hours + 1e-9; h += hourStep) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#eee\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%gh</text>\n",
                      x(h * 3600), x(h * 3600), top, H - bottom, x(h * 3600), H - bottom + 16, h);
        out << buf;
    }
    std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">play time</text>\n",
                  (left + W - right) / 2, H - 12);
    out << buf;
    // The buildings bought, and the contracts.
    for (const SimEvent& e : result.events) {
        // The label is one higher than the event's index, so index 1 is drawn as B2. The contract
        // lines below print their index unchanged.
        if (e.kind != SimEvent::Kind::Building) continue;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#999\" stroke-dasharray=\"1 3\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" fill=\"#777\" font-size=\"10\">B%d</text>\n",
                      x(e.at), x(e.at), top, H - bottom, x(e.at) + 2, H - bottom - 4, e.index + 1);
        out << buf;
    }
    for (const SimEvent& e : result.events) {
        if (e.kind != SimEvent::Kind::Contract) continue;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#c33\" stroke-dasharray=\"4 3\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" fill=\"#c33\">contract %d</text>\n",
                      x(e.at), x(e.at), top, H - bottom, x(e.at) + 3, top + 12, e.index);
        out << buf;
    }
    // The two lines.
    auto polyline = [&](auto value, const char* colour) {
        // value picks the field to draw. Both curves use the same x and y, so cash and income can
        // be read against the same decade lines.
        out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
        for (const SimSample& s : result.samples) {
            // buf is shared by the whole chart, so each point goes to the stream before the next
            // one overwrites it.
            std::snprintf(buf, sizeof buf, "%.1f,%.1f ", x(s.at), y(value(s)));
            out << buf;
        }
        out << "\"/>\n";
    };
    polyline([](const SimSample& s) { return s.cash; }, "#2a6fdb");
    polyline([](const SimSample& s) { return s.income; }, "#1a9c4a");
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#2a6fdb\">cash</text>"
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#1a9c4a\">income per second</text>\n",
                  W - right - 170, 22.0, W - right - 130, 22.0);
    out << buf << "</svg>\n";
    return static_cast<bool>(out);
}
