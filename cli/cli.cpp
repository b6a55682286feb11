// veltrix-cli's entry: --help and --version, the command line read, the command run, and
// how a command that ends early is answered.

#include "cli.h"

#include "check.h"
#include "command.h"
#include "json.h"
#include "options.h"

#include <iostream>

#ifndef VELTRIX_VERSION
#define VELTRIX_VERSION "unknown"
#endif

namespace veltrix::cli {

namespace {

// With --json, an answer in JSON also when the command ends early.
void writeJsonFailure(const Failure& f, Io& io) {
    if (io.answerStarted)
        return; // standard output holds part of the result; another object would break it
    std::ostream& out = io.out;
    out << "{\"end\": " << JsonString(f.end) << ", \"message\": " << JsonString(f.message);
    if (!f.file.empty())
        out << ", \"file\": " << JsonString(f.file);
    if (f.line > 0)
        out << ", \"line\": " << f.line;
    out << "}\n";
    out.flush();
}

// --json before a "--" asks for JSON, whatever else is wrong with the command line.
bool wantsJson(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--json")
            return true;
    }
    return false;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, SerialLink::SerialPort& port) {
    for (const std::string& arg : args) {
        if (arg == "--")
            break; // a file named -h
        if (arg == "--help" || arg == "-h") {
            out << Usage();
            return ExitDone;
        }
        if (arg == "--version") {
            out << Name << ' ' << VELTRIX_VERSION << '\n';
            return ExitDone;
        }
    }
    port.SetCommandLineWording(true);
    Io io{in, out, err, port, wantsJson(args)};
    int code = ExitInternal;
    try {
        return RunCommand(ParseArguments(args), io);
    } catch (const UsageError& e) {
        say(err, std::string(Name) + ": " + e.message);
        err << "Try '" << Name << " --help'.\n";
        if (io.json)
            writeJsonFailure(e, io);
        code = e.code;
    } catch (const WriteFailed& e) {
        say(err, std::string(Name) + ": " + e.message);
        if (io.json && e.file != "standard output")
            writeJsonFailure(e, io);
        return e.code;
    } catch (const Failure& e) {
        say(err, std::string(Name) + ": " + e.message);
        if (io.json)
            writeJsonFailure(e, io);
        code = e.code;
    } catch (const std::exception& e) {
        say(err, std::string(Name) + ": " + MessageOf(e));
        if (io.json)
            writeJsonFailure(Failure(ExitInternal, "internal error", MessageOf(e)), io);
        code = ExitInternal;
    }
    // The answer itself must have been written too.
    if (!out) {
        say(err, std::string(Name) + ": " + WriteFailed("standard output").message);
        return ExitWriteFailed;
    }
    return code;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SerialLink::SerialPort port;
    return RunCommandLine(args, std::cin, out, err, port);
}

} // namespace veltrix::cli
