// The manner every Fensterlot program has on its command line: --help, -h and --version, one exit-code scheme, and messages that begin with the program's name.
#include "cli/program_call.h"

#include <algorithm>
#include <ostream>

#include "winops/control_escape.h"

#ifndef FENSTERLOT_VERSION
// Sorts a command line into words, options and options with values, and supplies the shared
// answers and error messages. ReadCallArguments stops at the first usage error; otherwise it gives
// the sorted call with the request it makes. AnswerRequest and AnswerWrongCall then write the text
// and give the exit code. Arguments repeated in a message pass through Quoted, which escapes their
// control characters.
#define FENSTERLOT_VERSION "unbekannt"
#endif

namespace cli {
namespace {

// So "-5" and a lone "-" are words, while "-h" and "--" count as options.
bool IsOption(std::string_view arg) {
    // A minus sign before a digit starts a negative number (a handle or a coordinate).
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

}  // namespace

std::variant<CallArguments, UsageError> ReadCallArguments(std::span<const std::string_view> args,
                                                          std::span<const std::string_view> ownOptions,
                                                          std::span<const std::string_view> valueOptions) {
    CallArguments call;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    const auto takesValue = [&](std::string_view option) {
        return std::find(valueOptions.begin(), valueOptions.end(), option) != valueOptions.end();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const std::size_t equals = arg.find('=');
        // The next argument is taken as the value whatever it looks like, even "--" or "--help";
        // only the end of the arguments makes it a missing value.
        if (!optionsEnded && IsOption(arg) && takesValue(arg)) {
            if (i + 1 == args.size()) return MissingValue(arg);
            call.values.emplace_back(arg, args[++i]);
        } else if (!optionsEnded && IsOption(arg) && equals != std::string_view::npos && takesValue(arg.substr(0, equals))) {
            // Split at the first equals sign, so a value may contain further ones, and nothing
            // after the sign gives an empty value, not an error.
            call.values.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
        } else if (optionsEnded || !IsOption(arg)) {
            call.words.push_back(arg);
        } else if (arg == "--") {
            // Reached only once: from here on each argument is a word, a second "--" included.
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (std::find(ownOptions.begin(), ownOptions.end(), arg) != ownOptions.end()) {
            call.options.push_back(arg);
        } else {
            // Returns at once, so an unknown option is an error even when --help came before it.
            return UnknownOption(arg);
        }
    }
    // Help wins over version in whichever order they came.
    call.request = help ? Request::Help : version ? Request::Version : Request::Work;
    return call;
}

std::string Quoted(std::string_view text) { return "»" + winops::EscapeControlCharacters(text) + "«"; }

std::string MessageLine(std::string_view program, std::string_view message) {
    std::string line(program);
    line += ": ";
    line += message;
    line += '\n';
    return line;
}

UsageError UnknownOption(std::string_view option) { return {"unbekannte Option " + Quoted(option)}; }

UsageError MissingValue(std::string_view option) { return {"die Option " + Quoted(option) + " braucht einen Wert"}; }

UsageError SurplusArgument(std::string_view word) { return {"überzähliges Argument " + Quoted(word)}; }

UsageError NotAHandle(std::string_view text) {
    return {Quoted(text) + " ist kein Fensterhandle (dezimal oder 0x hexadezimal)"};
}

std::string NoWindowWithHandle(std::string_view handleAsWritten) {
    return "kein Fenster mit dem Handle " + Quoted(handleAsWritten);
}

std::string HelpText(const ProgramTexts& texts) { return std::string(texts.usage) + "\n" + std::string(texts.help); }

std::string VersionText(const ProgramTexts& texts) {
    return std::string(texts.name) + " " + FENSTERLOT_VERSION + "\n";
}

// Anything but Help prints the version, so Request::Work must be handled before calling this.
int AnswerRequest(const ProgramTexts& texts, Request request, std::ostream& out) {
    out << (request == Request::Help ? HelpText(texts) : VersionText(texts)) << std::flush;
    // A help that could not be written (a full disk, a closed pipe) is no success.
    return out ? kExitOk : kExitNoWindow;
}

int AnswerWrongCall(const ProgramTexts& texts, const UsageError& error, std::ostream& err) {
    err << MessageLine(texts.name, error.message) << texts.usage << std::flush;
    return kExitUsage;
}

}  // namespace cli
