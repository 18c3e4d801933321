// The simulator's output: the table, the CSV and the SVG chart.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "simulator.h"

// Turns finished simulation results into a text report, a comparison of the ways of signing, a CSV
// file and an SVG chart. Nothing here runs the game: the writers walk the samples and events of a
// SimResult and leave it unchanged. Times are seconds of play until FormatClock or Hours makes
// them readable, and a negative regainedAt or allBoughtAt means that it has not happened. The
// walks need samples and events in time order. PrintComparison takes its figures from
// BehindStretches, which sets one run's base income against another's, and the two file writers
// return false when their stream has failed.
std::string FormatClock(double seconds) {
    const auto s = static_cast<long long>(std::max(0.0, seconds));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

namespace {

const char* StrategyName(const SimOptions& o) { return o.strategy == SimOptions::Strategy::Greedy ? "greedy" : "idle"; }

}  // namespace

const char* SigningName(SimOptions::Signing signing) {
    switch (signing) {
        case SimOptions::Signing::Payback: return "payback";
        case SimOptions::Signing::Eager: return "eager";
        default: return "never";
    }
}

namespace {

// An infinite or undefined time, such as a payback that does not come, prints as never; 5400 s
// prints as 1.5 h.
std::string Hours(double seconds) {
    if (!std::isfinite(seconds)) return "never";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f h", seconds / 3600);
    return text;
}

}  // namespace

void PrintReport(const SimResult& result, const SimOptions& options, std::FILE* out) {
    std::fprintf(out, "Strategy %s, signing %s, %.4g h, %.3g taps/s, boosters %s, seed %u", StrategyName(options),
                 SigningName(options.signing), options.hours, options.tapsPerSecond, options.boosters ? "on" : "off",
                 options.seed);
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
    // Aims at about two dozen rows but at least 10 minutes between them: 48 hours gives a row
    // every 2 h, while 2 hours would give 300 s and is raised to 600.
    const double every = std::max(600.0, options.hours * 3600 / 24);
    for (std::size_t i = 0; i < result.samples.size(); ++i) {
        const SimSample& s = result.samples[i];
        // The last sample is printed even when its row is not due, so the table ends on the final
        // state.
        if (s.at < nextRow && i + 1 != result.samples.size()) continue;
        // Counted from the sample just printed, not from the time the row was due, so a gap in the
        // samples is not followed by a burst of rows catching up.
        nextRow = s.at + every;
        std::fprintf(out, "  %10s  %12.4g  %12.4g  %6d  %9d\n", FormatClock(s.at).c_str(), s.cash, s.income,
                     s.floorsOpen, s.contracts);
    }
    if (!result.contracts.empty()) {
        std::fprintf(out, "\n  contracts: signed at, income given up, estimated payback, income regained after\n");
        for (std::size_t i = 0; i < result.contracts.size(); ++i) {
            const SimContract& c = result.contracts[i];
            // The last time is a duration since signing, not a clock time: signed at 7200 s and
            // regained at 12600 s shows 1.5 h.
            std::fprintf(out, "  %3zu  %10s  %12.4g/s  %9s  %9s  %s\n", i + 1, FormatClock(c.at).c_str(), c.incomeBefore,
                         Hours(c.estimatedPayback).c_str(),
                         c.regainedAt < 0 ? "not yet" : Hours(c.regainedAt - c.at).c_str(), c.reward.c_str());
        }
    }
    if (result.allBoughtAt >= 0)
        std::fprintf(out, "\n  everything within reach bought at %s\n", FormatClock(result.allBoughtAt).c_str());
    std::fprintf(out, "\n  walls (more than 10 min in play with nothing bought): %zu\n", result.walls.size());
    for (const SimWall& w : result.walls)
        std::fprintf(out, "  %10s  waits %s\n", FormatClock(w.from).c_str(), FormatClock(w.seconds).c_str());
    // Taken over all the samples, not just the rows shown above, so a peak between two rows still
    // counts. The float limit beside it shows how much room is left.
    double mostCash = 0, mostIncome = 0;
    for (const SimSample& s : result.samples) mostCash = std::max(mostCash, s.cash), mostIncome = std::max(mostIncome, s.income);
    std::fprintf(out, "\n  largest cash %.4g, largest income %.4g/s (a float holds up to %.4g)\n", mostCash, mostIncome,
                 static_cast<double>(std::numeric_limits<float>::max()));
    std::fprintf(out,
                 "  earned in play %.4g, offline %.4g, bonus drone %.4g, extra cash %.4g\n"
                 "  gold earned %.0f, spent %.0f; %d sponsored breaks; %d renovations finished early; %ld steps\n",
                 result.playedEarned, result.offlineEarned, result.bonusEarned, result.extraCashEarned, result.goldEarned,
                 result.goldSpent, result.adverts, result.earlyFinishes, result.steps);
}

// Merges the two sample lists by time and returns the spans in which a's base income is below b's.
// The runs need not be sampled at the same moments, since b keeps its latest value until its next
// sample; both ends of a span are times of a's samples. With a at 10, 5 and 12 at 0, 60 and 120 s
// and b steady at 8, the result is one span from 60 to 120.
std::vector<std::pair<double, double>> BehindStretches(const SimResult& a, const SimResult& b) {
    std::vector<std::pair<double, double>> stretches;
    std::size_t j = 0;
    double bNow = 0;  // b's income at the time of a's sample: its latest sample by then
    // Negative means that no stretch is open; 0 will not do, as a stretch may begin at time 0.
    double from = -1;
    for (const SimSample& s : a.samples) {
        while (j < b.samples.size() && b.samples[j].at <= s.at) bNow = b.samples[j++].baseIncome;
        const bool behind = s.baseIncome < bNow;
        if (behind && from < 0) from = s.at;
        if (!behind && from >= 0) {
            stretches.emplace_back(from, s.at);
            from = -1;
        }
    }
    // A stretch still open is closed at a's last sample, so its end does not mean that a caught
    // up. An open stretch implies at least one sample, which makes back() valid.
    if (from >= 0) stretches.emplace_back(from, a.samples.back().at);
    return stretches;
}

void PrintComparison(const std::vector<std::pair<SimOptions, SimResult>>& runs, std::FILE* out) {
    const SimResult* never = nullptr;
    for (const auto& [o, r] : runs) {
        // Points into `runs` itself, so it stays valid after the loop and its address tells the
        // non-signing run from the others below.
        if (o.signing == SimOptions::Signing::Never) never = &r;
    }
    std::fprintf(out, "\n  signing   contracts  first at    income/s at the end  longest behind the non-signer  ahead from\n");
    for (const auto& [o, r] : runs) {
        // Base income is also what BehindStretches compares, so the columns speak of the same
        // figure.
        const double income = r.samples.empty() ? 0 : r.samples.back().baseIncome;
        const std::string first = r.contracts.empty() ? "-" : FormatClock(r.contracts.front().at);
        std::string behind = "-", ahead = "-";
        // The dashes stay when there is no non-signing run to compare with, for that run itself,
        // and for a run that signed nothing.
        if (never != nullptr && &r != never && !r.contracts.empty()) {
            double longest = 0;
            const auto stretches = BehindStretches(r, *never);
            for (const auto& [from, to] : stretches) longest = std::max(longest, to - from);
            behind = Hours(longest);
            // Ahead once a stretch behind that began with a contract has ended.
            for (const auto& [from, to] : stretches) {
                // Stretches from before the first contract are not its doing, and one that ends at
                // the last sample may only have been cut off there. With a first contract at 3600
                // s, stretches of 0 to 1200 and 3600 to 9000, and a last sample at 36000, the
                // answer is 2:30:00.
                if (from >= r.contracts.front().at && (r.samples.empty() || to < r.samples.back().at)) {
                    ahead = FormatClock(to);
                    break;
                }
            }
            if (ahead == "-") ahead = "not within the run";
        }
        std::fprintf(out, "  %-8s  %9zu  %-10s  %19.4g  %29s  %s\n", SigningName(o.signing), r.contracts.size(),
                     first.c_str(), income, behind.c_str(), ahead.c_str());
    }
}

bool WriteCsv(const SimResult& result, const std::string& path) {
    std::ofstream out(path);
    if (!out) return false;
    out << "seconds,cash,income_per_second,income_without_booster,earned,floors_open,contracts,event\n";
    // Moves forward across the rows and is not reset, so an event lands in the first sample at or
    // after its time and is written once.
    std::size_t e = 0;
    char line[160];
    for (const SimSample& s : result.samples) {
        std::string events;
        while (e < result.events.size() && result.events[e].at <= s.at) {
            if (!events.empty()) events += "; ";
            events += result.events[e++].text;
        }
        std::snprintf(line, sizeof line, "%.3f,%.6g,%.6g,%.6g,%.6g,%d,%d,", s.at, s.cash, s.income, s.baseIncome, s.earned,
                      s.floorsOpen, s.contracts);
        // Only the numbers go through the fixed buffer; the event text can be of any length and
        // goes straight to the stream.
        out << line << '"' << events << "\"\n";
    }
    // A stream keeps its failure flag, so a write that failed on an earlier row still shows here.
    return static_cast<bool>(out);
}

// Cash and income share one logarithmic axis. SVG paints in document order, so the grid is written
// first, then the marks of buildings and contracts, and the two lines last, on top of them.
bool WriteChart(const SimResult& result, const SimOptions& options, const std::string& path) {
    constexpr double W = 900, H = 480, left = 70, right = 20, top = 58, bottom = 50;
    // Keeps x() from dividing by zero in a run of 0 hours.
    const double hours = std::max(options.hours, 1e-3);
    // The decades the values span; zero and below sit on the lowest line.
    double lo = 1e300, hi = 1;
    for (const SimSample& s : result.samples) {
        for (double v : {s.cash, s.income}) {
            if (v > 0) lo = std::min(lo, v), hi = std::max(hi, v);
        }
    }
    // lo stays above hi only when no sample has a positive value, and the axis then starts at 1e0.
    // Values from 5 to 3 million give d0 = 0 and d1 = 7.
    const int d0 = lo > hi ? 0 : static_cast<int>(std::floor(std::log10(lo)));
    // At least one decade of height, or y() would divide by zero when all the values are the same
    // power of ten.
    const int d1 = std::max(d0 + 1, static_cast<int>(std::ceil(std::log10(hi))));
    // Time runs on a square-root scale, so the first hours, where most happens, stay readable.
    auto x = [&](double seconds) {
        // On a 24 h chart, 6 h is a quarter of the time but half of the width: sqrt(0.25) * 810 +
        // 70 = 475.
        return left + (W - left - right) * std::sqrt(std::clamp(seconds / 3600 / hours, 0.0, 1.0));
    };
    auto y = [&](double v) {
        const double d = v > 0 ? std::clamp(std::log10(v), static_cast<double>(d0), static_cast<double>(d1)) : d0;
        // SVG's y grows downwards, so the share is turned over: d1 lands on 58, the top of the
        // plot, and d0 on 430, its bottom.
        return top + (H - top - bottom) * (1 - (d - d0) / (d1 - d0));
    };
    std::ofstream out(path);
    if (!out) return false;
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
                  "font-family=\"sans-serif\" font-size=\"12\">\n", W, H, W, H);
    out << buf << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.0f\" y=\"22\" font-size=\"15\">Storeys pace: %s, signing %s, %.3g taps/s, boosters %s, seed %u</text>\n",
                  left, StrategyName(options), SigningName(options.signing), options.tapsPerSecond,
                  options.boosters ? "on" : "off", options.seed);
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
    std::vector<double> ticks{0};
    for (double h : {0.5, 1.0, 2.0, 4.0, 8.0, 12.0, 24.0, 48.0, 96.0, 168.0, 336.0, 720.0, 1440.0, 2880.0, 8760.0}) {
        // A tick needs more than 34 pixels from the one kept before it. In a 168 h run 0.5 h sits
        // 44 px from zero and stays, 1 h is only 18 px further and is dropped, and 2 h is kept.
        // Hours at or almost at the end are left to the tick added after the loop.
        if (h < hours * 0.999 && x(h * 3600) - x(ticks.back() * 3600) > 34) ticks.push_back(h);
    }
    // The run's own length becomes the last tick, unless it would crowd the one before.
    if (x(hours * 3600) - x(ticks.back() * 3600) > 34) ticks.push_back(hours);
    for (double h : ticks) {
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#eee\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%gh</text>\n",
                      x(h * 3600), x(h * 3600), top, H - bottom, x(h * 3600), H - bottom + 16, h);
        out << buf;
    }
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">play time (square-root scale)</text>\n",
                  (left + W - right) / 2, H - 12);
    out << buf;
    // The buildings bought, and the contracts; a label close to the one before it moves down
    // a row, so none covers another.
    for (const SimEvent& e : result.events) {
        // Building labels count from 1, so index 0 reads B1; the contracts below print their index
        // as it is.
        if (e.kind != SimEvent::Kind::Building) continue;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#999\" stroke-dasharray=\"1 3\"/>"
                      "<text x=\"%.1f\" y=\"%.1f\" fill=\"#777\" font-size=\"10\">B%d</text>\n",
                      x(e.at), x(e.at), top, H - bottom, x(e.at) + 2, H - bottom - 4, e.index + 1);
        out << buf;
    }
    constexpr int kRows = 4;
    std::array<double, kRows> rowEnds{};
    // Far to the left of the chart, so all rows start out free.
    rowEnds.fill(-1e9);
    for (const SimEvent& e : result.events) {
        if (e.kind != SimEvent::Kind::Contract) continue;
        const std::string label = "C" + std::to_string(e.index);
        // An estimate, as the real text width is not known here: 7 px a character and 4 to spare,
        // so C12 takes 25.
        const double width = 7.0 * static_cast<double>(label.size()) + 4;
        // Takes the first row whose last label ends at or before this mark. With C1, C2 and C3 at
        // x = 100, 110 and 130, C1 fills row 0 up to 118, C2 moves to row 1, and C3 is back on row
        // 0.
        int row = 0;
        while (row < kRows && rowEnds[static_cast<std::size_t>(row)] > x(e.at)) ++row;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" x2=\"%.1f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#c33\" stroke-opacity=\"0.4\"/>\n",
                      x(e.at), x(e.at), top, H - bottom);
        out << buf;
        if (row == kRows) continue;  // no room: the mark alone
        rowEnds[static_cast<std::size_t>(row)] = x(e.at) + width;
        std::snprintf(buf, sizeof buf, "<text x=\"%.1f\" y=\"%.1f\" fill=\"#c33\" font-size=\"11\">%s</text>\n",
                      x(e.at) + 2, top + 11.0 + 12.0 * row, label.c_str());
        out << buf;
    }
    // The two lines.
    auto polyline = [&](auto value, const char* colour) {
        out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
        // Within one pixel column only the first, lowest, highest and last points show.
        std::vector<std::pair<double, double>> column;
        auto flush = [&] {
            if (column.empty()) return;
            // Indices into `column` here, not the value range of the outer lo and hi.
            std::size_t lo = 0, hi = 0;
            for (std::size_t k = 0; k < column.size(); ++k) {
                if (column[k].second > column[lo].second) lo = k;  // y grows downwards
                if (column[k].second < column[hi].second) hi = k;
            }
            // The first and last points join the column to its neighbours, and the extremes keep
            // its full height. Sorting the indices restores time order, and removing repeats
            // handles one point in several roles: a column of one sample writes one point.
            std::vector<std::size_t> keep{0, lo, hi, column.size() - 1};
            std::sort(keep.begin(), keep.end());
            keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
            for (std::size_t k : keep) {
                std::snprintf(buf, sizeof buf, "%.1f,%.1f ", column[k].first, column[k].second);
                out << buf;
            }
            column.clear();
        };
        for (const SimSample& s : result.samples) {
            const double px = x(s.at);
            // Tested before the new point is added: 100.2 and 100.9 share a column, while 101.0
            // writes that column out and starts the next.
            if (!column.empty() && std::floor(px) != std::floor(column.front().first)) flush();
            column.emplace_back(px, y(value(s)));
        }
        // The last column has no later point to push it out, so it is written here.
        flush();
        out << "\"/>\n";
    };
    polyline([](const SimSample& s) { return s.cash; }, "#2a6fdb");
    polyline([](const SimSample& s) { return s.income; }, "#1a9c4a");
    // The legend sits at y = 42, between the title at 22 and the top of the plot at 58, in the
    // colours of the lines it names.
    std::snprintf(buf, sizeof buf,
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#2a6fdb\">cash</text>"
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#1a9c4a\">income per second</text>"
                  "<text x=\"%.1f\" y=\"%.1f\" fill=\"#c33\">C: contract</text>\n",
                  left, 42.0, left + 40, 42.0, left + 170, 42.0);
    out << buf << "</svg>\n";
    return static_cast<bool>(out);
}
