#pragma once
// The numbers of the board's lines as series over time, for the plot and its CSV.
// A line's numbers are separated by blanks, commas or tabs; "name:value" (or "name: value")
// names its series, the others are "value 1", "value 2", ... by their place in the line.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrix {

struct NamedNumber {
    std::string name;
    double value;
};

// The numbers of one line (without its line end). A text that is no number, or one beyond
// the range of a double, gives no point.
std::vector<NamedNumber> NumbersOfLine(std::string_view line);
// A decimal number, with sign, fraction and exponent, read whatever the locale.
std::optional<double> ParseDecimal(std::string_view text);

struct SeriesPoint {
    double seconds;
    double value;
    std::uint64_t row; // the line it came from: points of one line share a CSV row
};

struct Series {
    std::string name;
    std::deque<SeriesPoint> points; // in time order
};

class SeriesSet {
public:
    // At most this many series (binary noise must not make thousands) and points in all;
    // past it the oldest points go first.
    static constexpr std::size_t MaxSeries = 32;
    static constexpr std::size_t MaxPoints = 2000000;

    // The numbers of line `row`, which came at `seconds`.
    void addLine(std::string_view line, double seconds, std::uint64_t row);
    void clear();

    const std::vector<Series>& series() const { return series_; }
    std::size_t pointCount() const { return points_; }
    // Names that came once MaxSeries were taken, and got no series.
    std::size_t refusedNames() const { return refused_; }
    std::uint64_t generation() const { return generation_; }

    // The CSV: "time" in seconds, then one column per series; one row per line with numbers.
    void writeCsv(std::ostream& out) const;

private:
    Series* seriesNamed(const std::string& name);
    void keepBound();

    std::vector<Series> series_;
    std::size_t points_ = 0;
    std::size_t refused_ = 0;
    std::uint64_t generation_ = 0;
};

// One pixel column of a decimated series: what a line drawn through every point would cover.
struct PlotColumn {
    int x;
    double first, last, minimum, maximum;
};
// The points of `points` between `from` and `to` seconds, `width` columns wide: at most one
// column a pixel, so drawing costs the same for 1,000 points as for 1,000,000.
std::vector<PlotColumn> Decimate(const std::deque<SeriesPoint>& points, double from, double to,
                                 int width);

// Numbers as the CSV writes them: the shortest text that reads back as the same double.
std::string NumberText(double value);

} // namespace veltrix
