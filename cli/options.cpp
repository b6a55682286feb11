/*
 * Turns the command line into Arguments and starts the command it names, and builds the usage text
 * from the same tables, so that parser and help agree. One table gives each command its function
 * and FILE count; the other gives each option the commands that take it and a handler that writes
 * into Settings. ParseArguments checks the form of the line and then runs the handlers; RunCommand
 * looks the command up again by name and calls it. ProgramAnswer scans separately for the options
 * that stand in place of a command, which ParseArguments would refuse. Wrong input ends in a
 * UsageError.
 */
#include "options.h"

#include "device/device_link.h"
#include "program/parse_number.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace veltrix::cli {

namespace {

// A whole number in [minimum, maximum].
std::uint64_t wholeNumber(const std::string& option, const std::string& text, std::uint64_t minimum,
                          std::uint64_t maximum) {
    // Both bounds are themselves allowed. Text that does not parse and a number out of range get
    // the same message, which names the option as the user typed it.
    const auto value = ParseWholeNumber(text);
    if (!value || *value < minimum || *value > maximum)
        throw UsageError(option + " needs a whole number from " + std::to_string(minimum) + " to " +
                         std::to_string(maximum) + ", not '" + text + "'");
    return *value;
}

// BIT in any of the number forms.
PinSetting pinSetting(const std::string& text) {
    // Splits at the first '=': "3=high" gives bit 3 and level "high", while "3=high=x" leaves the
    // level "high=x" and is refused.
    const std::size_t eq = text.find('=');
    const std::string level = eq == std::string::npos ? "" : text.substr(eq + 1);
    // Without an '=', eq is npos and substr takes the whole text, so "3" parses as a bit; the npos
    // test below is what refuses it.
    const auto bit = ParseWholeNumber(text.substr(0, eq));
    if (eq == std::string::npos || !bit || *bit > 7 || (level != "high" && level != "low"))
        throw UsageError("--pin needs BIT=high or BIT=low with BIT from 0 to 7, not '" + text +
                         "'");
    return {static_cast<int>(*bit), level == "high"};
}

// "a, b or c"
std::string alternatives(const std::vector<std::string>& names) {
    // The separator goes before each name but the first: a comma while more names follow, " or "
    // before the last. Two names give "a or b" and one name stands alone.
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 < names.size() ? ", " : " or ") + names[i];
    return list;
}

// ProgramBit: the program's own options, which answer in place of any command.
enum CommandBit : unsigned {
    // Distinct powers of two, so that an option's mask can join several commands. No row of
    // Commands carries ProgramBit, so a lookup made for a command cannot find --help or --version.
    RunBit = 1,
    CheckBit = 2,
    UploadBit = 4,
    MonitorBit = 8,
    ProgramBit = 16
};

// How many FILEs a command takes.
enum class Files { None, AtLeastOne, ExactlyOne };

// The name is what ParseArguments and RunCommand compare with the first argument. The bit selects
// the options the command accepts, and files is checked before run can be called.
struct Command {
    const char* name;
    const char* synopsis; // its FILEs, as the usage shows them
    const char* help;     // lines after the first are indented by the usage
    CommandBit bit;
    Files files;
    int (*run)(const Arguments&, Io&);
};

// The usage lists the commands in this order. A new command needs a bit of its own here, and Usage
// needs a call of optionRows that covers that bit.
const Command Commands[] = {
    {"run", "FILE", "simulate the program without a window, without real-time waits", RunBit,
     Files::ExactlyOne, Run},
    {"check", "FILE...",
     "list the lines that cannot be loaded or sent, with their line numbers,\n"
     "and warnings about lines that will surely misbehave",
     CheckBit, Files::AtLeastOne, Check},
    {"upload", "FILE", "send the program to the board, as Run or EEPROM in the window", UploadBit,
     Files::ExactlyOne, Upload},
    {"monitor", "", "print what the board sends", MonitorBit, Files::None, Monitor},
};

// One option: the commands that take it, its names (several share one row of the usage),
// the name of its value (empty for a flag), its help text and its handler, which gets the
// name as given and the value.
class Option {
public:
    using Handler = std::function<void(Settings&, const std::string& name, const std::string&)>;
    Option(unsigned commands, std::vector<std::string> names, std::string value, std::string help,
           Handler handler)
        : commands(commands), names(std::move(names)), value(std::move(value)),
          help(std::move(help)), handler(std::move(handler)) {}

    // An OR of CommandBit values; findOption passes over the option for a command whose bit is not
    // set here.
    unsigned commands;
    std::vector<std::string> names;
    // Besides being shown in the usage, this decides the parsing: if it is not empty, the next
    // argument is consumed as the value when no '=' gave one.
    std::string value;
    std::string help;
    Handler handler;
};

// In the order of the usage: those of run, then those of upload and monitor, then the
// program's own.
const std::vector<Option>& Options() {
    // How long upload and monitor show what the board sends; checked by the command.
    const auto takeSeconds = [](Settings& s, const std::string& name, const std::string& value) {
        // The option's name is kept with the text, so that a later refusal can name --monitor or
        // --seconds, whichever was given.
        s.seconds = {{name, value}};
    };
    // Built once, at the first call, and not changed afterwards, so the pointers that findOption
    // hands out stay valid. Usage itself reads this table, so it may be called from inside a
    // handler, which runs later, but not while the rows are being built.
    static const std::vector<Option> options = {
        {RunBit,
         {"--steps"},
         "N",
         "stop after N instructions (default 1000000)",
         [](Settings& s, const std::string& name, const std::string& value) {
             // 0 is accepted as a limit too.
             s.run.stepLimit = wholeNumber(name, value, 0, 1000000000000ULL);
         }},
        {RunBit,
         {"--input"},
         "N",
         "the value \"Input A\" reads, 0 to 255",
         [](Settings& s, const std::string& name, const std::string& value) {
             // The range check comes before the cast, so the narrowing to eight bits cannot change
             // the value.
             s.run.input = static_cast<std::uint8_t>(wholeNumber(name, value, 0, 255));
         }},
        {RunBit,
         {"--pin"},
         "BIT=high|low",
         "check the High or Low box of pin BIT (0 to 7); repeatable",
         [](Settings& s, const std::string&, const std::string& value) {
             // Appends rather than replaces, so several --pin options add up in the order given.
             s.run.pins.push_back(pinSetting(value));
         }},
        {RunBit,
         {"--ad0", "--ad1", "--ad2"},
         "N",
         "the analogue inputs, 0 to 255 (default 50)",
         [](Settings& s, const std::string& name, const std::string& value) {
             // The fifth character of the name is the channel: "--ad2"[4] is '2', and '2' - '0' is
             // index 2. This relies on the names in this row keeping their digit at that place.
             s.run.analog[name[4] - '0'] = static_cast<int>(wholeNumber(name, value, 0, 255));
         }},
        {RunBit,
         {"--trace"},
         "",
         "one line per instruction: address, listing line, registers",
         [](Settings& s, const std::string&, const std::string&) { s.run.trace = true; }},
        // The answer's form is known before the command line is read, for a refused one too.
        {RunBit,
         {"--json"},
         "",
         "one JSON object with the results instead of the text output;\n"
         "also for a refused command line, file or line",
         [](Settings&, const std::string&, const std::string&) {}},
        {RunBit,
         {"--vcd"},
         "FILE",
         "a Value Change Dump of pins, directions, PWM and registers\n"
         "over simulated time, for a waveform viewer; - is standard\n"
         "output (not with --json or --trace; printed values then go to\n"
         "standard error)",
         [](Settings& s, const std::string&, const std::string& value) { s.vcdPath = value; }},
        {UploadBit | MonitorBit,
         {"--port"},
         "PORT",
         "the serial port: COM4: or USB0: as in the window, or a terminal\n"
         "device such as /dev/ttyUSB0, /dev/serial/by-id/..., /dev/pts/3\n"
         "or \\\\.\\COM12",
         [](Settings& s, const std::string&, const std::string& value) { s.port = value; }},
        {UploadBit | MonitorBit,
         {"--board"},
         "NAME",
         BoardChoices(true),
         [](Settings& s, const std::string&, const std::string& value) { s.board = value; }},
        {UploadBit,
         {"--eeprom"},
         "",
         "upload: store the program in the board's EEPROM",
         [](Settings& s, const std::string&, const std::string&) { s.eeprom = true; }},
        {UploadBit,
         {"--monitor"},
         "SECONDS",
         "upload: then print what the board sends for SECONDS",
         takeSeconds},
        {MonitorBit,
         {"--seconds"},
         "N",
         "monitor: stop after N seconds (default: until interrupted)",
         takeSeconds},
        {MonitorBit,
         {"--timestamps"},
         "",
         "monitor: the seconds since the start before each line",
         [](Settings& s, const std::string&, const std::string&) { s.timestamps = true; }},
        {MonitorBit,
         {"--csv"},
         "",
         "monitor: at the end, the numbers of the lines as CSV, as the\n"
         "window's plot exports them: a time column, then one column per\n"
         "series (\"name:value\" names one)",
         [](Settings& s, const std::string&, const std::string&) { s.csv = true; }},
        {ProgramBit,
         {"--help", "-h"},
         "",
         "this text",
         [](Settings& s, const std::string&, const std::string&) { s.answer = Usage(); }},
        {ProgramBit,
         {"--version"},
         "",
         "the program's name and version",
         [](Settings& s, const std::string&, const std::string&) {
             s.answer = std::string(Name) + ' ' + Version + '\n';
         }},
    };
    return options;
}

// Names must match in full; there are no abbreviations. An option that exists for another command
// gives null as well, so "run --csv" is reported as an unknown option.
const Option* findOption(const std::string& name, CommandBit command) {
    for (const Option& option : Options())
        if (option.commands & command)
            for (const std::string& n : option.names)
                if (n == name)
                    return &option;
    return nullptr;
}

// `label` padded to `width`, then the help with its later lines indented to match; a
// label too long for the column puts the help on the next line.
std::string usageRow(const std::string& label, std::size_t width, const std::string& help) {
    // Two columns for the margin plus the label's column, so later help lines start exactly under
    // the first.
    const std::string indent(2 + width, ' ');
    std::string row = "  " + label;
    // A label as long as the column also moves the help down, since no space would be left between
    // them. With width 21, "--input N" gets 12 spaces, while the three --ad names with their
    // values take 25 characters and go on a line of their own.
    row += label.size() < width ? std::string(width - label.size(), ' ') : "\n" + indent;
    for (const char c : help)
        row += c == '\n' ? "\n" + indent : std::string(1, c);
    return row + "\n";
}

// Gives the rows of one usage section. An option is shown if all its commands lie within the mask,
// so --port and --eeprom both appear under upload and monitor.
std::string optionRows(unsigned commands) {
    std::string rows;
    for (const Option& option : Options()) {
        // The first test drops an option that also belongs to a command outside the section, the
        // second one that belongs to none. An option shared by run and monitor would fit no
        // section that Usage prints.
        if ((option.commands & ~commands) != 0 || (option.commands & commands) == 0)
            continue;
        std::string label;
        for (const std::string& name : option.names)
            label += (label.empty() ? "" : ", ") + name +
                     (option.value.empty() ? "" : " " + option.value);
        rows += usageRow(label, 21, option.help);
    }
    return rows;
}

} // namespace

// Looks through the options of all commands, because ProgramAnswer has not yet worked out which
// command is meant. A name used in two rows would therefore have to take a value in both or in
// neither. "--steps=5" matches no name and gives false, as its value is already attached.
bool TakesValue(const std::string& arg) {
    for (const Option& option : Options())
        for (const std::string& n : option.names)
            if (n == arg)
                return !option.value.empty();
    return false;
}

// Returns the text for the first --help, -h or --version found, wherever it stands, even as the
// first argument. Nothing else on the line is checked, so a request for help is answered beside an
// unknown command or option too.
std::optional<std::string> ProgramAnswer(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            break; // a file named -h
        // This also leaves "--vcd -h" alone, where -h is the name of the dump file.
        if (i > 0 && TakesValue(args[i - 1]))
            continue; // "--steps --help" is refused as a value, not taken as a request
        if (const Option* option = findOption(args[i], ProgramBit)) {
            Settings settings;
            option->handler(settings, args[i], "");
            return settings.answer;
        }
    }
    return std::nullopt;
}

// "a, b, c", each name as `quote` marks it; lines no wider than the usage's.
std::string nameList(const std::vector<Meaning>& names, const char* quote) {
    std::string list, line = "  ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The comma belongs to the item, so that it counts towards the line's width.
        const std::string item =
            quote + std::string(names[i].name) + quote + (i + 1 < names.size() ? "," : "");
        // The 1 stands for the space before the item; a line is ended before it would pass 78
        // characters.
        if (line.size() + 1 + item.size() > 78) {
            list += line + "\n";
            line = "  ";
        }
        // A line longer than its two-space margin already holds a name, so a space is needed
        // first.
        line += (line.size() > 2 ? " " : "") + item;
    }
    return list + line + "\n";
}

// Commands, options, JSON keys, end values and exit codes are all read from their tables, so a new
// entry shows up here without a change to this text.
std::string Usage() {
    std::string usage = "Usage: veltrix-cli COMMAND [OPTIONS] [--] [FILE...]\n\nCommands:\n";
    for (const Command& command : Commands)
        usage += usageRow(std::string(command.name) +
                              (*command.synopsis ? " " + std::string(command.synopsis) : ""),
                          15, command.help);
    usage += "\nA FILE of - is standard input. Options follow the command; -- ends them.\n"
             "A value that begins with -- is given as --OPTION=VALUE.\n" +
             std::string(NumberForms) + "\n\nOptions of run:\n" + optionRows(RunBit) +
             "\nOptions of upload and monitor:\n" + optionRows(UploadBit | MonitorBit) + "\n" +
             optionRows(ProgramBit) +
             "\nResults go to standard output, messages and summaries to standard error.\n"
             "\nKeys of the JSON answer:\n" +
             nameList(JsonKeys, "") + "Its end values:\n" + nameList(EndValues, "\"") +
             "\nExit codes:\n";
    for (const ExitMeaning& e : ExitCodes)
        usage += usageRow(std::to_string(e.code), 5, e.meaning);
    return usage;
}

// Refuses in a fixed order: the command, then the options one by one, then the number of FILEs,
// and last the values that handlers reject. So "run --steps x" without a file complains about the
// missing FILE, not about x.
Arguments ParseArguments(const std::vector<std::string>& args) {
    Arguments a;
    if (args.empty())
        throw UsageError("no command given");
    a.command = args[0];
    const Command* command = nullptr;
    for (const Command& c : Commands)
        if (a.command == c.name)
            command = &c;
    if (!command) {
        // A lone "-" is not taken for an option here and gets the plain message.
        if (a.command.size() > 1 && a.command[0] == '-')
            throw UsageError("unknown command '" + a.command +
                             "'; options follow the command, as in: veltrix-cli run FILE " +
                             a.command);
        throw UsageError("unknown command '" + a.command + "'");
    }

    // Every option is known and has its value before any is handled, so that a wrong
    // command line is refused for its form first.
    std::vector<std::pair<const Option*, std::pair<std::string, std::string>>> given;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The first "--" is dropped; a later one is a file name like anything else after it.
        if (arg == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is shorter than two characters and so counts as a FILE, which stands for
        // standard input.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            a.files.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // Splits at the first '=' only, so "--pin=3=high" gives the value "3=high". "--vcd=" gives
        // an empty value, which still counts as given and does not consume the next argument.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Option* option = findOption(name, command->bit);
        if (!option)
            throw UsageError("unknown option '" + name + "' for " + a.command);
        const bool takesValue = !option->value.empty();
        if (takesValue && !value) {
            if (i + 1 >= args.size())
                throw UsageError("option '" + name + "' needs a value");
            // Advancing i consumes the value, so the loop does not read it again as a file or
            // option. A single dash passes the test below, which lets "--vcd -" name standard
            // output.
            value = args[++i];
            // "--vcd --json" is a forgotten value rather than a file named --json.
            if (value->rfind("--", 0) == 0)
                throw UsageError("option '" + name + "' needs a value, not the option '" + *value +
                                 "'; a value that begins with -- is given as " + name + "=" +
                                 *value);
        } else if (!takesValue && value) {
            throw UsageError("option '" + name + "' takes no value");
        }
        given.push_back({option, {name, value.value_or("")}});
    }
    const std::string files = command->files == Files::None         ? " takes no FILE"
                              : command->files == Files::AtLeastOne ? " needs at least one FILE"
                                                                    : " needs exactly one FILE";
    if ((command->files == Files::None && !a.files.empty()) ||
        (command->files == Files::AtLeastOne && a.files.empty()) ||
        (command->files == Files::ExactlyOne && a.files.size() != 1))
        throw UsageError(a.command + files);

    // Handlers run in the order of the command line, so for a setting that is simply assigned the
    // last one wins: "--steps 5 --steps 9" leaves 9.
    for (const auto& [option, nameAndValue] : given)
        option->handler(a.settings, nameAndValue.first, nameAndValue.second);
    return a;
}

// Marks the first entry of BoardNames as the default, so the order of that list matters and it
// must not be empty. The names are copied first, and the mark stays out of the list itself.
std::string BoardChoices(bool markDefault) {
    std::vector<std::string> names(BoardNames.begin(), BoardNames.end());
    if (markDefault)
        names[0] += " (default)";
    return alternatives(names);
}

// Arguments carries the command's name rather than its table row, hence the second search. After
// ParseArguments it finds a match; the throw covers Arguments filled in some other way.
int RunCommand(const Arguments& a, Io& io) {
    for (const Command& command : Commands)
        if (a.command == command.name)
            return command.run(a, io);
    throw UsageError("unknown command '" + a.command + "'");
}

// Accepts 0 to one million seconds, both included. Whole numbers are tried first, so the other
// number forms work here too; the rest must be a plain decimal such as 0.5.
double Seconds(const std::string& option, const std::string& text) {
    constexpr double Most = 1e6;
    if (const auto whole = ParseWholeNumber(text); whole && *whole <= Most)
        return static_cast<double>(*whole);
    // Letting through digits and dots alone keeps strtod from accepting signs, exponents, leading
    // spaces, "inf" or "nan".
    const bool decimal =
        !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
    char* end = nullptr;
    const double value = decimal ? std::strtod(text.c_str(), &end) : -1;
    // The order matters: end is still null when decimal is false, so that test must come before
    // *end. "1.2.3" stops at the second dot and "." converts nothing, so in both *end is a dot and
    // the text is refused; isfinite catches a row of digits too long for a double.
    if (!decimal || *end != '\0' || !std::isfinite(value) || value < 0 || value > Most)
        throw UsageError(option + " needs a number of seconds, not '" + text + "'");
    return value;
}

} // namespace veltrix::cli
