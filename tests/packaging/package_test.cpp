// The Debian package built by CPack: what it holds, what it depends on, and that its program starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Output {
    int status = -1;
    std::string text;
};

// Runs a shell command and takes its standard output (and its standard error where it says 2>&1).
Output Capture(const std::string& command) {
    Output out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) out.text.append(buffer.data(), n);
    const int status = pclose(pipe.release());
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// One package built for the whole suite, in a directory of its own that goes with it.
class DebianPackage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "fensterlot-package-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir_ = new fs::path(pattern);
        built_ = new Output(Capture("cpack --config " + Quoted(fs::path(FENSTERLOT_BUILD_DIR) / "CPackConfig.cmake") +
                                    " -G DEB -B " + Quoted(*dir_) + " 2>&1"));
        for (const auto& entry : fs::directory_iterator(*dir_))
            if (entry.path().extension() == ".deb") deb_ = new fs::path(entry.path());
    }
    static void TearDownTestSuite() {
        if (dir_) fs::remove_all(*dir_);
        delete dir_;
        delete built_;
        delete deb_;
        dir_ = deb_ = nullptr;
        built_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(built_, nullptr);
        ASSERT_EQ(built_->status, 0) << built_->text;
        ASSERT_NE(deb_, nullptr) << "no .deb written:\n" << built_->text;
    }
    static fs::path Extracted() {
        const fs::path root = *dir_ / "root";
        if (!fs::exists(root)) Capture("dpkg-deb -x " + Quoted(*deb_) + " " + Quoted(root));
        return root;
    }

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
    EXPECT_NE(fields.text.find("Package: fensterlot\n"), std::string::npos) << fields.text;
    EXPECT_NE(fields.text.find("Version: 1.0.0"), std::string::npos) << fields.text;
    for (const char* library : {"libqt6widgets6", "libqt6gui6", "libxcb1", "libc6"})
        EXPECT_NE(fields.text.find(library), std::string::npos) << library << " not in\n" << fields.text;
}

TEST_F(DebianPackage, menu_entry_starts_fensterlot_with_its_icon) {
    std::ifstream in(Extracted() / "usr/share/applications/fensterlot.desktop");
    const std::string entry{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Fensterlot\n", "\nExec=fensterlot\n",
                             "\nIcon=fensterlot\n", "\nCategories=Utility;Development;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line << " not in\n" << entry;
}

TEST_F(DebianPackage, packaged_program_runs_and_without_a_display_says_so_in_one_line) {
    const fs::path program = Extracted() / "usr/bin/fensterlot";
    ASSERT_TRUE(fs::exists(program));
    const Output run = Capture("env -u DISPLAY -u WAYLAND_DISPLAY " + Quoted(program) + " 2>&1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.text.find("DISPLAY"), std::string::npos) << run.text;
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
