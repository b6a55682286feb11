#include "series.h"

#include "conversation.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace veltrix {

namespace {

bool isSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether `text` is a decimal number: sign, digits, point, digits, exponent.
bool looksDecimal(std::string_view text, bool& plainInteger) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    plainInteger = i == text.size() && digits > 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == text.size();
}

} // namespace

std::optional<double> ParseDecimal(std::string_view text) {
    bool plainInteger = false;
    if (!looksDecimal(text, plainInteger))
        return std::nullopt;
    if (plainInteger && text.size() <= 16) { // the common case, without a stream
        const bool negative = text[0] == '-';
        long long v = 0;
        for (const char c : text)
            if (isDigit(c))
                v = v * 10 + (c - '0');
        return static_cast<double>(negative ? -v : v);
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    if (in.fail() || !std::isfinite(value))
        return std::nullopt; // too large for a double
    return value;
}

std::vector<NamedNumber> NumbersOfLine(std::string_view line) {
    std::vector<NamedNumber> numbers;
    std::string pendingName; // of "name:" standing alone, for the number after it
    int unnamed = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i]))
            ++i;
        std::size_t end = i;
        while (end < line.size() && !isSeparator(line[end]))
            ++end;
        if (end == i)
            break;
        const std::string_view token = line.substr(i, end - i);
        i = end;
        const std::size_t colon = token.rfind(':');
        if (colon != std::string_view::npos) {
            const std::string name(token.substr(0, colon));
            const std::string_view rest = token.substr(colon + 1);
            if (rest.empty()) {
                pendingName = name;
                continue;
            }
            if (const auto value = ParseDecimal(rest))
                numbers.push_back(
                    {name.empty() ? "value " + std::to_string(++unnamed) : name, *value});
            pendingName.clear();
            continue;
        }
        if (const auto value = ParseDecimal(token)) {
            numbers.push_back(
                {pendingName.empty() ? "value " + std::to_string(++unnamed) : pendingName, *value});
        }
        pendingName.clear();
    }
    return numbers;
}

Series* SeriesSet::seriesNamed(const std::string& name) {
    for (Series& s : series_)
        if (s.name == name)
            return &s;
    if (series_.size() >= MaxSeries) {
        ++refused_;
        return nullptr;
    }
    series_.push_back({name, {}});
    return &series_.back();
}

void SeriesSet::addLine(std::string_view line, double seconds, std::uint64_t row) {
    const std::vector<NamedNumber> numbers = NumbersOfLine(line);
    if (numbers.empty())
        return;
    ++generation_;
    for (const NamedNumber& n : numbers) {
        if (Series* s = seriesNamed(n.name)) {
            // The same name twice in a line: the later value wins its row.
            if (!s->points.empty() && s->points.back().row == row) {
                s->points.back().value = n.value;
                continue;
            }
            s->points.push_back({seconds, n.value, row});
            ++points_;
        }
    }
    keepBound();
}

void SeriesSet::keepBound() {
    while (points_ > MaxPoints) {
        // The oldest row goes, in every series that has it.
        std::uint64_t oldest = UINT64_MAX;
        for (const Series& s : series_)
            if (!s.points.empty())
                oldest = std::min(oldest, s.points.front().row);
        for (Series& s : series_)
            while (!s.points.empty() && s.points.front().row == oldest) {
                s.points.pop_front();
                --points_;
            }
    }
}

void SeriesSet::clear() {
    series_.clear();
    points_ = 0;
    refused_ = 0;
    ++generation_;
}

std::string NumberText(double value) {
    if (value == static_cast<double>(static_cast<long long>(value)) && std::abs(value) < 1e15)
        return std::to_string(static_cast<long long>(value)); // the common case
    // Not every library has to_chars for doubles: 15 digits, or 17 where 15 do not read back.
    for (const int digits : {15, 17}) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(digits);
        out << value;
        if (digits == 17 || ParseDecimal(out.str()) == value)
            return out.str();
    }
    return {};
}

void SeriesSet::writeCsv(std::ostream& out) const {
    out << "time";
    for (const Series& s : series_) {
        // A name with a comma or quote is quoted, as spreadsheets read it.
        if (s.name.find_first_of(",\"\r\n") == std::string::npos) {
            out << ',' << s.name;
        } else {
            out << ",\"";
            for (const char c : s.name)
                out << (c == '"' ? "\"\"" : std::string(1, c));
            out << '"';
        }
    }
    out << "\r\n";
    // The rows in line order: each series is in that order already, so merge them.
    std::vector<std::size_t> next(series_.size(), 0);
    for (;;) {
        std::uint64_t row = UINT64_MAX;
        double seconds = 0;
        for (std::size_t k = 0; k < series_.size(); ++k) {
            const auto& points = series_[k].points;
            if (next[k] < points.size() && points[next[k]].row < row) {
                row = points[next[k]].row;
                seconds = points[next[k]].seconds;
            }
        }
        if (row == UINT64_MAX)
            return;
        out << SecondsText(seconds);
        for (std::size_t k = 0; k < series_.size(); ++k) {
            out << ',';
            const auto& points = series_[k].points;
            if (next[k] < points.size() && points[next[k]].row == row)
                out << NumberText(points[next[k]++].value);
        }
        out << "\r\n";
    }
}

std::vector<PlotColumn> Decimate(const std::deque<SeriesPoint>& points, double from, double to,
                                 int width) {
    std::vector<PlotColumn> columns;
    if (width <= 0 || !(to > from))
        return columns;
    // One point either side of the range too, so the line runs to the edges.
    auto begin = std::lower_bound(points.begin(), points.end(), from,
                                  [](const SeriesPoint& p, double t) { return p.seconds < t; });
    if (begin != points.begin())
        --begin;
    auto end = std::upper_bound(points.begin(), points.end(), to,
                                [](double t, const SeriesPoint& p) { return t < p.seconds; });
    if (end != points.end())
        ++end;
    const double perPixel = (to - from) / width;
    for (auto p = begin; p != end; ++p) {
        const double position = std::floor((p->seconds - from) / perPixel);
        const int x = static_cast<int>(std::clamp(position, -1.0, static_cast<double>(width)));
        if (columns.empty() || columns.back().x != x) {
            columns.push_back({x, p->value, p->value, p->value, p->value});
            continue;
        }
        PlotColumn& c = columns.back();
        c.last = p->value;
        c.minimum = std::min(c.minimum, p->value);
        c.maximum = std::max(c.maximum, p->value);
    }
    return columns;
}

} // namespace veltrix
