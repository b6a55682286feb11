// A program file's text through Open's reading, the label correction, "simulate" and a few
// thousand ticks of the machine, with the timers of a view that shows nothing.
#include "fuzz_targets.h"

#include "program/editor.h"
#include "program/errors.h"
#include "program/program_file.h"
#include "program/program_line.h"
#include "program/text.h"
#include "simulator/loader.h"
#include "simulator/simulator.h"

#include <array>
#include <sstream>
#include <string>
#include <string_view>

namespace veltrix::fuzz {
namespace {

constexpr int MaxTicks = 3000;

// Shows nothing; keeps only what the timers and the run state need.
class NullView : public SimulatorView {
public:
    explicit NullView(Listing& listing) : listing_(listing) {}

    std::array<bool, 4> timerOn{};
    int messages = 0;

    void setCaption(Caption, const std::string&) override {}
    void setPinColour(int bit, Rgb) override { VELTRIX_FUZZ_CHECK(bit >= 0 && bit < 8); }
    void setCheckBoxCaption(int number, const std::string&) override { checkBox(number); }
    void setCheckBoxChecked(int number, bool) override { checkBox(number); }
    void setBarRange(int, int, int) override {}
    void setBarPosition(int number, int position) override {
        VELTRIX_FUZZ_CHECK(number >= 1 && number <= 2 && position >= 0 && position <= 255);
    }
    void setSliderRange(int, int, int) override {}
    void setSliderPosition(int, int) override {}
    void startTimer(SimTimer t) override { timerOn[static_cast<int>(t)] = true; }
    void stopTimer(SimTimer t) override { timerOn[static_cast<int>(t)] = false; }
    void setTimerInterval(SimTimer, int milliseconds) override {
        // A GUI timer of interval 0 would fire at once, forever.
        VELTRIX_FUZZ_CHECK(milliseconds > 0);
    }
    void setRunState(RunState) override {}
    void setStepArmed(bool) override {}
    void setStepButtonEnabled(bool) override {}
    void showFault(Fault) override {
        // The message box runs an event loop: no tick, delay or step may be pending behind it.
        VELTRIX_FUZZ_CHECK(!timerOn[1] && !timerOn[2] && !timerOn[3]);
        ++messages;
    }
    Listing& listing() override { return listing_; }
    TextField& edit8() override { return edit8_; }

private:
    static void checkBox(int number) { VELTRIX_FUZZ_CHECK(number >= 9 && number <= 24); }

    Listing& listing_;
    MemoryTextField edit8_;
};

// Fires whichever timer is on, as the event loop would; false when none is.
bool fireNextTimer(Simulator& sim, NullView& view) {
    if (view.timerOn[1])
        sim.Timer1Timer();
    else if (view.timerOn[2])
        sim.Timer2Timer();
    else if (view.timerOn[3])
        sim.Button10Click();
    else
        return false;
    const Machine& m = sim.machine;
    VELTRIX_FUZZ_CHECK(m.ProgramCounter >= 0 && m.ProgramCounter <= m.LastAddress);
    return true;
}

void run(Simulator& sim, NullView& view, int ticks) {
    for (int i = 0; i < ticks && fireNextTimer(sim, view); ++i) {
    }
}

// What Open reads back from the text Save writes for `lines`: the same lines, except that
// Open skips a byte-order mark at the start of the file, so a first line beginning with
// one loses it (and is dropped when fewer than two characters remain).
std::vector<std::string> reopened(std::vector<std::string> lines) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (!lines.empty() && lines[0].compare(0, ByteOrderMark.size(), ByteOrderMark) == 0) {
        lines[0].erase(0, ByteOrderMark.size());
        if (charCount(lines[0]) < 2)
            lines.erase(lines.begin());
    }
    return lines;
}

} // namespace

int program(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Whatever a line holds, Save writes it back so that Open reads the same lines.
    const std::vector<std::string> fileLines = programFileLines(text);
    for (const std::string& line : fileLines)
        VELTRIX_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    VELTRIX_FUZZ_CHECK(programFileLines(programFileText(fileLines)) == reopened(fileLines));

    VectorListing listing;
    Editor editor(listing);
    editor.setUp();
    std::istringstream in(text);
    bool corrected = true;
    try {
        readProgram(editor, in, "C:\\work\\fuzz.vtrx");
    } catch (const ConversionError&) {
        corrected = false;
    } catch (const LabelRangeError&) {
        corrected = false;
    }
    VELTRIX_FUZZ_CHECK(listing.count() == static_cast<int>(fileLines.size()) + 3);
    VELTRIX_FUZZ_CHECK(listing.line(0) == "  fuzz.vtrx" && listing.line(1) == StartMarker);
    VELTRIX_FUZZ_CHECK(listing.line(listing.count() - 1) == EndMarker);
    VELTRIX_FUZZ_CHECK(listing.selectedIndex() == listing.count() - 1);
    if (corrected) {
        const std::vector<std::string> saved = programLinesToSave(listing);
        VELTRIX_FUZZ_CHECK(programFileLines(programFileText(saved)) == reopened(saved));
    }

    NullView view(listing);
    Simulator sim(view);
    sim.FormCreate();
    MemoryTextField edit8;
    try {
        LoadProgram(listing, edit8, sim.machine);
    } catch (const ConversionError&) {
    } catch (const ProgramTooLongError&) {
        return 0;
    }
    VELTRIX_FUZZ_CHECK(sim.machine.InstructionCount >= 0 && sim.machine.InstructionCount <= 256);

    // Start and run; then the user at the panel, one event per input byte.
    sim.Button9Click();
    run(sim, view, MaxTicks);
    for (std::size_t i = 0; i < size && i < MaxTicks; ++i) {
        const std::uint8_t b = data[i];
        switch (b % 8) {
        case 3:
            sim.Button9Click();
            break;
        case 4:
            sim.Button10Click();
            break;
        case 5:
            sim.CheckBoxChange(9 + (b >> 3) % 16, b & 0x80);
            break;
        case 6:
            sim.TrackBarChange(1 + (b >> 3) % 3, b);
            break;
        default:
            fireNextTimer(sim, view);
            break;
        }
    }
    return 0;
}

} // namespace veltrix::fuzz
