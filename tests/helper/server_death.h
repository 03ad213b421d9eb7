// What a program must do when its X server dies: end within a second with exit code 1 and one German line with its name, printing no result.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "helper/own_x_server.h"

namespace fensterlot::testing {

// The one line, after the program's name.
inline constexpr std::string_view kServerGoneSentence = "Die Verbindung zum X-Server ist abgebrochen.\n";

// Waits (generously) for `program`, named `name`, whose server was killed at `killed`, to end, and
// checks that it ended within a second with exit code 1 and the one line on stderr. Gives how it
// ended, for a look at what it printed; nullopt (a failure) when it still runs.
inline std::optional<ChildProgram::End> ExpectEndWithTheLine(ChildProgram& program, std::string_view name,
                                                             Clock::time_point killed) {
    const auto end = program.WaitForEnd(std::chrono::seconds(10));
    if (!end) {
        ADD_FAILURE() << "still running 10 s after its X server was killed";
        return std::nullopt;
    }
    EXPECT_EQ(end->exitCode, 1);
    const auto reaction = std::chrono::duration_cast<std::chrono::milliseconds>(end->at - killed);
    EXPECT_LE(reaction, std::chrono::seconds(1)) << "ended " << reaction.count() << " ms after the kill";
    EXPECT_EQ(end->err, std::string(name) + ": " + std::string(kServerGoneSentence));
    return end;
}

// The same, and nothing at all on stdout.
inline void ExpectEndForServerGone(ChildProgram& program, std::string_view name, Clock::time_point killed) {
    const auto end = ExpectEndWithTheLine(program, name, killed);
    if (!end) return;
    EXPECT_TRUE(end->out.empty()) << "printed " << end->out.size() << " bytes, beginning " << end->out.substr(0, 200);
}

}  // namespace fensterlot::testing
