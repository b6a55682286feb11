#pragma once
// One source of the monitor: the board, or the simulator. Its conversation, and the
// series that its received lines' numbers make.

#include "conversation.h"
#include "series.h"

#include <string>
#include <string_view>

namespace veltrix {

class MonitorSource {
public:
    MonitorSource() {
        conversation.onLineDone([this](std::size_t index) { lineDone(index); });
    }
    MonitorSource(const MonitorSource&) = delete;
    MonitorSource& operator=(const MonitorSource&) = delete;

    Conversation conversation;
    SeriesSet series;

    void clear() {
        conversation.clear();
        series.clear();
        pieces_.clear();
    }

private:
    void lineDone(std::size_t index) {
        const ConversationLine line = conversation.line(index);
        std::string_view text = line.text;
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
            text.remove_suffix(1);
        // A line cut by a mark is read whole; one split at the bound is too long to hold
        // numbers and gives none.
        if (line.continues || !pieces_.empty()) {
            if (pieces_.empty())
                piecesSeconds_ = line.seconds;
            if (pieces_.size() <= Conversation::LineBound)
                pieces_.append(text);
            if (line.continues)
                return;
            if (pieces_.size() <= Conversation::LineBound)
                series.addLine(pieces_, piecesSeconds_, conversation.dropped() + index);
            pieces_.clear();
            return;
        }
        series.addLine(text, line.seconds, conversation.dropped() + index);
    }

    std::string pieces_; // of the line that continues
    double piecesSeconds_ = 0;
};

} // namespace veltrix
