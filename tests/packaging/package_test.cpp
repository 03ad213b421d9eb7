// The Debian package built by CPack: what it holds, what it depends on, that lintian finds no error in
// it, and that its program starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "helper/waiting.h"

namespace {

namespace fs = std::filesystem;

// Checks a Debian package by building it and questioning it through shell commands. The suite's
// set-up runs cpack once into a temporary directory and keeps the result in static members, which
// the tests share. Some tests ask dpkg-deb or lintian about the .deb itself; others read files
// from a tree that the first caller of Extracted unpacks beside it. Capture carries the commands,
// turning each into an exit status and a text that the assertions compare and print on failure.
// Removing the directory at the end takes the package and the tree with it.
struct Output {
    int status = -1;
    std::string text;
};

// Runs a shell command and takes its standard output (and its standard error where it says 2>&1).
// One that still runs after four minutes (lintian is the slowest) is killed, and says so.
Output Capture(const std::string& command) {
    Output out;
    const std::optional<int> status = fensterlot::testing::RunShell(command, std::chrono::minutes(4), &out.text);
    // -1 stands for no exit status at all, so a command that was cut off cannot pass a check for
    // 0.
    out.status = status.value_or(-1);
    if (!status) out.text += "\n(still running after 4 minutes: " + command + ")";
    return out;
}

// Single quotes keep spaces and $ in a path from being read by the shell; the path itself must not
// contain a single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Reads in binary mode so that compressed bytes arrive unchanged. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of `text` that begin with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // The last line may lack its newline: find then gives npos, and min turns that into the
        // end of the text. With "E: a\nW: b" and the prefix "E: ", the first round has at 0 and
        // end 4 and keeps "E: a"; the second has at 5 and end 9 and keeps nothing; at becomes 10
        // and the loop ends.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, prefix.size(), prefix) == 0) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// One package built for the whole suite, in a directory of its own that goes with it.
class DebianPackage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "fensterlot-package-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the string must be writable and afterwards
        // holds the real directory name. On failure built_ stays null, which SetUp reports for
        // each test.
        if (!mkdtemp(pattern.data())) return;
        dir_ = new fs::path(pattern);
        built_ = new Output(Capture("cpack --config " + Quoted(fs::path(FENSTERLOT_BUILD_DIR) / "CPackConfig.cmake") +
                                    " -G DEB -B " + Quoted(*dir_) + " 2>&1"));
        // Looks at the top level only, so files in cpack's working subdirectories are not
        // considered. With no .deb there, deb_ stays null.
        for (const auto& entry : fs::directory_iterator(*dir_))
            if (entry.path().extension() == ".deb") deb_ = new fs::path(entry.path());
    }
    static void TearDownTestSuite() {
        // The directory goes first, while dir_ can still be read. Any of the pointers may be null
        // if set-up stopped early, and deleting null does nothing.
        if (dir_) fs::remove_all(*dir_);
        delete dir_;
        delete built_;
        delete deb_;
        // Back to null, so that a repeated run of the suite in the same process does not mistake
        // old pointers for a new build.
        dir_ = deb_ = nullptr;
        built_ = nullptr;
    }
    // A fatal failure here keeps the test body from running, so the bodies may use *deb_ and *dir_
    // without checking them. The null check on built_ has to come before its status is read.
    void SetUp() override {
        ASSERT_NE(built_, nullptr);
        ASSERT_EQ(built_->status, 0) << built_->text;
        ASSERT_NE(deb_, nullptr) << "no .deb written:\n" << built_->text;
    }
    // Unpacks on the first call and returns the same tree afterwards; the existence of the root
    // directory is the sign that it was done. Tests share this tree, so they must leave it
    // unchanged.
    static fs::path Extracted() {
        const fs::path root = *dir_ / "root";
        if (!fs::exists(root)) Capture("dpkg-deb -x " + Quoted(*deb_) + " " + Quoted(root));
        return root;
    }

    // Static because googletest makes a new fixture object for every test. All three are owned
    // here, from SetUpTestSuite to TearDownTestSuite.
    static inline fs::path* dir_ = nullptr;
    static inline fs::path* deb_ = nullptr;
    static inline Output* built_ = nullptr;
};

TEST_F(DebianPackage, package_holds_the_program_its_menu_entry_and_its_icon) {
    const Output contents = Capture("dpkg-deb -c " + Quoted(*deb_));
    ASSERT_EQ(contents.status, 0);
    for (const char* path : {"./usr/bin/fensterlot", "./usr/share/applications/fensterlot.desktop",
                             "./usr/share/icons/hicolor/32x32/apps/fensterlot.png"})
        EXPECT_NE(contents.text.find(path), std::string::npos) << path << " missing from\n" << contents.text;
}

TEST_F(DebianPackage, package_is_named_fensterlot_and_depends_on_the_libraries_it_links) {
    const Output fields = Capture("dpkg-deb -f " + Quoted(*deb_) + " Package Version Depends");
    ASSERT_EQ(fields.status, 0);
    // The newline makes the name exact, so "fensterlot-x" would fail. The version below is left
    // open at its end, so a Debian revision as in 1.0.0-1 also matches.
    EXPECT_NE(fields.text.find("Package: fensterlot\n"), std::string::npos) << fields.text;
    EXPECT_NE(fields.text.find("Version: 1.0.0"), std::string::npos) << fields.text;
    for (const char* library : {"libqt6widgets6", "libqt6gui6", "libxcb1", "libc6"})
        EXPECT_NE(fields.text.find(library), std::string::npos) << library << " not in\n" << fields.text;
}

TEST_F(DebianPackage, menu_entry_starts_fensterlot_with_its_icon) {
    std::ifstream in(Extracted() / "usr/share/applications/fensterlot.desktop");
    const std::string entry{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The newlines on both sides make each entry match a whole line. The group header has none
    // before it, since it may open the file.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Fensterlot\n", "\nExec=fensterlot\n",
                             "\nIcon=fensterlot\n", "\nCategories=Utility;Development;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << " not in\n" << entry;
}

// Debian's places for the other programs, the manual pages, the copyright and the changelog.
TEST_F(DebianPackage, package_holds_the_companions_the_manual_pages_the_copyright_and_the_changelog) {
    const fs::path root = Extracted();
    for (const char* path : {"usr/bin/fensterlot-info", "usr/bin/fensterlot-highlight",
                             "usr/share/man/man1/fensterlot.1.gz", "usr/share/man/man1/fensterlot-info.1.gz",
                             "usr/share/man/man1/fensterlot-highlight.1.gz", "usr/share/doc/fensterlot/copyright",
                             "usr/share/doc/fensterlot/changelog.Debian.gz"})
        EXPECT_TRUE(fs::is_regular_file(root / path)) << path << " missing from the package";
    // Goes by what usr/bin really holds, so a program added later without a manual page fails:
    // fensterlot-info needs fensterlot-info.1.gz.
    for (const auto& entry : fs::directory_iterator(root / "usr/bin")) {
        const std::string page = entry.path().filename().string() + ".1.gz";
        EXPECT_TRUE(fs::exists(root / "usr/share/man/man1" / page)) << "no manual page " << page;
    }
    EXPECT_EQ(ReadFile(root / "usr/share/doc/fensterlot/copyright")
                  .rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
              0u)
        << "the copyright file is not in the machine-readable format";
}

// gzip -9n: maximum compression, and neither the file's name nor a time in the header, so that
// every build gives the same bytes.
TEST_F(DebianPackage, compressed_files_carry_no_name_and_no_time) {
    const fs::path root = Extracted();
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "usr/share")) {
        if (entry.path().extension() != ".gz") continue;
        ++seen;
        const std::string bytes = ReadFile(entry.path());
        // A gzip header has ten fixed bytes; the fatal check makes the indexing below valid.
        ASSERT_GE(bytes.size(), 10u) << entry.path();
        // Two bytes of gzip signature, then 8 for the deflate method.
        EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3)) << entry.path() << " is not gzip";
        // The bit in the flags byte that says a file name follows the header.
        constexpr char kName = 0x08;
        EXPECT_EQ(bytes[3] & kName, 0) << entry.path() << " carries its name";
        // Bytes 4 to 7 hold the modification time, where zero means none is given.
        EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << entry.path() << " carries a time";
        // Byte 8 is the extra-flags byte, in which deflate's slowest, strongest level is recorded
        // as 2.
        EXPECT_EQ(bytes[8], 2) << entry.path() << " not compressed at -9";
        EXPECT_EQ(Capture("gzip -t " + Quoted(entry.path())).status, 0) << entry.path();
    }
    // Without the count, a tree holding no .gz file would pass the loop unchecked.
    EXPECT_EQ(seen, 4) << "three manual pages and the changelog";
}

// What a page's SEE ALSO names is in the package, or one of the X tools that x11-utils brings; and
// each page reads without a complaint from man.
TEST_F(DebianPackage, manual_pages_read_cleanly_and_refer_only_to_pages_there_are) {
    const fs::path man1 = Extracted() / "usr/share/man/man1";
    // Takes the page name from a line such as ".BR xprop (1)," and gives "xprop". The end is not
    // anchored, so the comma of a list may follow.
    const std::regex reference(R"(^\.BR ([a-z0-9-]+) \(1\))");
    for (const auto& entry : fs::directory_iterator(man1)) {
        const Output text = Capture("zcat " + Quoted(entry.path()));
        ASSERT_EQ(text.status, 0) << entry.path();
        const std::size_t seeAlso = text.text.find("\n.SH SIEHE AUCH\n");
        ASSERT_NE(seeAlso, std::string::npos) << entry.path() << " has no SIEHE AUCH";
        // The tail runs to the end of the page, so .BR lines in any later section are held to the
        // same form.
        const std::string tail = text.text.substr(seeAlso);
        int references = 0;
        for (const std::string& line : LinesStartingWith(tail, ".BR ")) {
            std::smatch match;
            ASSERT_TRUE(std::regex_search(line, match, reference)) << line;
            ++references;
            const std::string name = match[1];
            if (name == "xprop" || name == "xwininfo") continue;
            EXPECT_TRUE(fs::exists(man1 / (name + ".1.gz"))) << entry.path().filename() << " refers to " << name
                                                             << "(1), which the package does not hold";
        }
        EXPECT_GE(references, 2) << entry.path();
        // The order of the redirections matters: standard error is first sent to the captured
        // output, then standard output is discarded, so the text holds nothing but warnings. The
        // fixed width keeps line-breaking complaints independent of the terminal.
        const Output warnings = Capture("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z " +
                                        Quoted(entry.path()) + " 2>&1 >/dev/null");
        EXPECT_EQ(warnings.status, 0) << entry.path();
        EXPECT_EQ(warnings.text, "") << entry.path();
    }
}

// The copyright file says what LICENSE says: the same holder and years, the MIT licence's text
// word for word, as the format indents it (a line of " ." for an empty one).
TEST_F(DebianPackage, copyright_gives_the_licence_and_the_holder_of_the_license_file) {
    const std::string copyright = ReadFile(Extracted() / "usr/share/doc/fensterlot/copyright");
    const std::string licence = ReadFile(fs::path(FENSTERLOT_SOURCE_DIR) / "LICENSE");
    const std::string head = "MIT License\n\nCopyright (c) ";
    ASSERT_EQ(licence.rfind(head, 0), 0u) << licence;
    const std::size_t holderEnd = licence.find('\n', head.size());
    // The blank line after the holder must be there, because the licence text is taken to start
    // two characters after holderEnd.
    ASSERT_EQ(licence.compare(holderEnd, 2, "\n\n"), 0) << licence;
    const std::string holder = licence.substr(head.size(), holderEnd - head.size());
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: " + holder + "\nLicense: Expat\n"), std::string::npos) << copyright;

    std::string indented;
    for (std::size_t at = holderEnd + 2; at < licence.size();) {
        const std::size_t end = std::min(licence.find('\n', at), licence.size());
        const std::string line = licence.substr(at, end - at);
        // "a\n\nb\n" becomes " a\n .\n b\n". The final newline adds no further line, as at then
        // equals the size.
        indented += line.empty() ? " .\n" : " " + line + "\n";
        at = end + 1;
    }
    // Matching at the very end means nothing may follow the licence paragraph, not even an extra
    // newline.
    EXPECT_TRUE(copyright.ends_with("\n\nLicense: Expat\n" + indented))
        << "the last paragraph is not LICENSE's text:\n" << copyright;
}

TEST_F(DebianPackage, changelog_names_the_package_version_and_the_maintainer_has_an_address) {
    const Output fields = Capture("dpkg-deb -f " + Quoted(*deb_) + " Version Maintainer");
    ASSERT_EQ(fields.status, 0);
    const std::vector<std::string> version = LinesStartingWith(fields.text, "Version: ");
    ASSERT_EQ(version.size(), 1u) << fields.text;
    // Asks for a name, then an address with an @ in angle brackets. The pattern begins with a
    // newline, so Maintainer must not be the first field printed.
    EXPECT_TRUE(std::regex_search(fields.text, std::regex(R"(\nMaintainer: [^<\n]+ <[^@>\s]+@[^>\s]+>\n)")))
        << fields.text;
    const Output changelog = Capture("zcat " + Quoted(Extracted() / "usr/share/doc/fensterlot/changelog.Debian.gz"));
    ASSERT_EQ(changelog.status, 0);
    // substr(9) drops "Version: ", so version 1.0.0 must appear as "fensterlot (1.0.0) " at the
    // very start, where a Debian changelog has its newest entry.
    EXPECT_EQ(changelog.text.rfind("fensterlot (" + version[0].substr(9) + ") ", 0), 0u) << changelog.text;
}

TEST_F(DebianPackage, lintian_finds_no_error) {
    const Output lintian = Capture("lintian --display-level '>=pedantic' " + Quoted(*deb_) + " 2>&1");
    // 127 is the shell's status for a command not found. Other statuses are left to the "E: "
    // lines below; warnings and lesser tags do not fail the test but are shown when it does.
    ASSERT_NE(lintian.status, 127) << "lintian is missing (scripts/deps test installs it)";
    EXPECT_EQ(LinesStartingWith(lintian.text, "E: "), std::vector<std::string>{}) << lintian.text;
}

TEST_F(DebianPackage, packaged_program_runs_and_without_a_display_says_so_in_one_line) {
    const fs::path program = Extracted() / "usr/bin/fensterlot";
    ASSERT_TRUE(fs::exists(program));
    // Both variables are removed so that a desktop session running the tests cannot lend the
    // program a display.
    const Output run = Capture("env -u DISPLAY -u WAYLAND_DISPLAY " + Quoted(program) + " 2>&1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.text.find("DISPLAY"), std::string::npos) << run.text;
    // The first newline must also be the last character. A program that was still running fails
    // here too, since Capture's note begins with a newline and has text after it. Empty output
    // would compare equal, npos being 0 - 1, but the check above rejects it.
    EXPECT_EQ(run.text.find('\n'), run.text.size() - 1) << "more than one line:\n" << run.text;
}

TEST_F(DebianPackage, packaged_program_opens_its_about_window) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (scripts/with-x)";
    const fs::path program = Extracted() / "usr/bin/fensterlot";
    // Started in the background, looked for by its caption, then stopped.
    const Output run = Capture("( " + Quoted(program) + " 2>/dev/null & pid=$!; "
                               "timeout 15 xdotool search --sync --onlyvisible --name '^Info$'; "
                               "found=$?; kill $pid; wait $pid; exit $found )");
    EXPECT_EQ(run.status, 0) << "no About window from the packaged program";
}

}  // namespace
