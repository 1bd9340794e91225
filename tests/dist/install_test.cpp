// `cmake --install` into a temporary DESTDIR with a prefix of its own: every
// file where a desktop looks for it and nothing else, entries that validate,
// manual pages that format cleanly and tell every option, icons of their
// sizes, and the installed player playing the installed example.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/flic_builder.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

// The install prefix; files land under DESTDIR followed by this path.
constexpr const char* kPrefix = "/opt/celtest";
// Each of these gets a program and a manual page.
const std::vector<std::string> kPrograms = {"celview", "celwright", "celconv"};
// Only these get a desktop entry and icons.
const std::vector<std::string> kDesktopPrograms = {"celview", "celwright"};
// The square icon sizes installed under hicolor.
const std::vector<int> kIconSizes = {16, 24, 32, 48, 64, 128, 256};
// The type this platform's shared MIME database gives .fli and .flc files.
constexpr const char* kFlicMimeType = "video/x-flic";

// A program found on PATH, or "" when there is none.
std::string OnPath(const std::string& name) {
  // Without PATH, /usr/bin and /bin are searched.
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    // Empty entries are skipped and only an executable file counts.
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// A file that cannot be read gives an empty string, which the MIME test uses to skip.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a tool looked up on PATH, with optional environment settings and a 120-second limit.
celtest::RunResult RunTool(const std::string& tool, std::vector<std::string> args,
                       std::vector<std::pair<std::string, std::string>> env = {}) {
  celtest::RunOptions options;
  options.program = OnPath(tool);
  options.args = std::move(args);
  options.env = std::move(env);
  options.timeout_seconds = 120;
  return celtest::RunProgram(options);
}

// One install for the whole program; each test reads it.
class Install : public ::testing::Test {
 protected:
  // Runs once before the suite: installs the build folder into a fresh DESTDIR with kPrefix, and
  // keeps the log and outcome for the tests.
  static void SetUpTestSuite() {
    destdir_ = std::make_unique<celtest::TempDir>();
    const auto r = RunTool("cmake", {"--install", CEL_BUILD_DIR, "--prefix", kPrefix},
                       {{"DESTDIR", destdir_->path}});
    install_log_ = celtest::Describe(r);
    installed_ = r.exit_status == 0;
  }
  static void TearDownTestSuite() { destdir_.reset(); }

  // Each test stops here, showing the install log, when cmake is missing or the install failed.
  void SetUp() override {
    ASSERT_FALSE(OnPath("cmake").empty()) << "cmake is not on PATH";
    ASSERT_TRUE(installed_) << install_log_;
  }

  // Where a file installed under the prefix is.
  static std::string At(const std::string& under_prefix) {
    return destdir_->path + kPrefix + "/" + under_prefix;
  }

  // Shared by every test of the suite and freed by TearDownTestSuite.
  static std::unique_ptr<celtest::TempDir> destdir_;
  static std::string install_log_;
  static bool installed_;
};

std::unique_ptr<celtest::TempDir> Install::destdir_;
std::string Install::install_log_;
bool Install::installed_ = false;

TEST_F(Install, PutsEachFileUnderDestdirAndPrefixAndNothingElse) {
  std::map<std::string, fs::perms> expected;
  // Programs are 0755 and data files 0644.
  constexpr fs::perms kProgram = fs::perms(0755), kData = fs::perms(0644);
  for (const auto& p : kPrograms) {
    expected["bin/" + p] = kProgram;
    expected["share/man/man1/" + p + ".1.gz"] = kData;
  }
  for (const char* data : {"imgs1.fil", "imgs2.fil", "example.fli"})
    expected[std::string("share/celwright/") + data] = kData;
  for (const auto& p : kDesktopPrograms) {
    expected["share/applications/" + p + ".desktop"] = kData;
    for (int size : kIconSizes) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      expected["share/icons/hicolor/" + folder + "/apps/" + p + ".png"] = kData;
    }
  }
  expected["share/doc/celwright/copyright"] = kData;
  expected["share/doc/celwright/changelog.gz"] = kData;

  std::map<std::string, fs::perms> found;
  const fs::path root = destdir_->path;
  // Walks everything installed, recording each file's permissions by its path under the prefix.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    // Masking with perms::all keeps only the permission bits.
    const fs::perms perms = entry.status().permissions() & fs::perms::all;
    // Folders must be 0755 and are not listed as files.
    if (entry.is_directory()) {
      EXPECT_EQ(perms, fs::perms(0755)) << relative;
      continue;
    }
    EXPECT_TRUE(entry.is_regular_file()) << relative;
    // Paths relative to DESTDIR have no leading slash, so the prefix to strip is "opt/celtest/".
    const std::string prefix = std::string(kPrefix).substr(1) + "/";
    ASSERT_EQ(relative.rfind(prefix, 0), 0u) << relative << " is outside the prefix";
    found[relative.substr(prefix.size())] = perms;
    // No installed file may be empty.
    EXPECT_GT(entry.file_size(), 0u) << relative;
  }
  // Equality of the maps finds both missing and unexpected files and any wrong permissions.
  EXPECT_EQ(found, expected);
}

TEST_F(Install, DesktopEntriesValidateAndOpenFlicsWithTheirProgram) {
  ASSERT_FALSE(OnPath("desktop-file-validate").empty())
      << "desktop-file-validate is missing: run scripts/setup.sh";
  for (const auto& p : kDesktopPrograms) {
    const std::string entry = At("share/applications/" + p + ".desktop");
    const auto r = RunTool("desktop-file-validate", {entry});
    EXPECT_EQ(r.exit_status, 0) << p << "\n" << celtest::Describe(r);
    // A valid entry makes the validator print nothing, not even hints.
    EXPECT_EQ(r.out + r.err, "") << p;

    // Key=value lines of the one group.
    std::map<std::string, std::string> keys;
    std::stringstream lines(ReadText(entry));
    for (std::string line; std::getline(lines, line);) {
      // An empty line has no '=', so line[0] is only read for lines that do; a repeated key keeps
      // its last value.
      const size_t equals = line.find('=');
      if (equals != std::string::npos && line[0] != '#')
        keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // %f hands the program a single file.
    EXPECT_EQ(keys["Exec"], p + " %f") << p;
    EXPECT_EQ(keys["TryExec"], p) << p;
    // TryExec must name a program that is installed.
    EXPECT_TRUE(fs::exists(At("bin/" + keys["TryExec"]))) << p;
    // MimeType is a list, so it ends with a semicolon.
    EXPECT_EQ(keys["MimeType"], std::string(kFlicMimeType) + ";") << p;
    // The Icon name must resolve to an installed 48 x 48 icon.
    EXPECT_TRUE(fs::exists(At("share/icons/hicolor/48x48/apps/" + keys["Icon"] +
                              ".png")))
        << p;
  }
}

// The MIME type the entries name is the one this machine's database gives
// flic files, so no type of our own is installed.
TEST(MimeDatabase, GivesFliAndFlcTheTypeTheEntriesName) {
  const std::string globs = ReadText("/usr/share/mime/globs2");
  if (globs.empty()) GTEST_SKIP() << "no shared MIME database on this machine";
  // Lines of weight:type:pattern[:flags].
  std::set<std::string> patterns;
  std::stringstream lines(globs);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string field; std::getline(parts, field, ':');) fields.push_back(field);
    // The type is the second field and the pattern the third.
    if (fields.size() >= 3 && fields[1] == kFlicMimeType) patterns.insert(fields[2]);
  }
  EXPECT_TRUE(patterns.contains("*.fli"));
  EXPECT_TRUE(patterns.contains("*.flc"));
}

TEST_F(Install, ManualPagesFormatCleanlyAndTellEveryOption) {
  ASSERT_FALSE(OnPath("man").empty()) << "man is missing: run scripts/setup.sh";
  // Each program's --help and the fewest options it lists.
  const std::map<std::string, std::pair<std::string, int>> helps = {
      {"celview", {CELVIEW_PATH, 6}},
      {"celconv", {CELCONV_PATH, 6}},
      {"celwright", {CELWRIGHT_PATH, 2}}};
  for (const auto& p : kPrograms) {
    const std::string page = At("share/man/man1/" + p + ".1.gz");
    // As lintian checks them: groff's warnings on standard error.
    const auto r = RunTool("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page},
                       {{"MANROFFSEQ", ""}, {"LC_ALL", "C.UTF-8"}});
    EXPECT_EQ(r.exit_status, 0) << p << "\n" << celtest::Describe(r);
    EXPECT_EQ(r.err, "") << p;

    // The source, with roff's "\-" read as the "-" it prints.
    std::string text = RunTool("gzip", {"-dc", page}).out;
    // Erasing the backslash of each "\-" lets option names be found as printed.
    for (size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;)
      text.erase(at, 1);
    // The NAME section must start with the program's name and a space.
    ASSERT_NE(text.find(".SH NAME\n" + p + " "), std::string::npos) << p;
    const auto help = helps.find(p);
    if (help == helps.end()) continue;
    celtest::RunOptions options;
    options.program = help->second.first;
    options.args = {"--help"};
    const std::string listed = celtest::RunProgram(options).out;
    // Matches long options such as --speed= and one-letter slash options such as /d or /?, each
    // followed by '=', a space or a comma.
    const std::regex option("(--[a-z][a-z-]*|/[a-z?])[= ,]");
    int count = 0;
    for (std::sregex_iterator it(listed.begin(), listed.end(), option), end;
         it != end; ++it, ++count) {
      std::string name = (*it)[1].str();
      // Each option --help lists must appear somewhere in the page's source.
      EXPECT_NE(text.find(name), std::string::npos) << p << " does not tell " << name;
    }
    EXPECT_GE(count, help->second.second) << p << " --help lists too few options:\n" << listed;
  }
}

TEST_F(Install, IconsAreDrawnAtEachSizeOnATransparentGround) {
  for (const auto& p : kDesktopPrograms) {
    for (int size : kIconSizes) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      const std::string path = At("share/icons/hicolor/" + folder + "/apps/" + p + ".png");
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
      // The format is set after the header is read, so finishing the read converts any PNG to
      // 8-bit RGBA.
      image.format = PNG_FORMAT_RGBA;
      std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
      ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
          << path;
      EXPECT_EQ(image.width, static_cast<png_uint_32>(size)) << path;
      EXPECT_EQ(image.height, static_cast<png_uint_32>(size)) << path;
      auto alpha = [&](int x, int y) { return rgba[(y * size + x) * 4 + 3]; };
      // The bottom-left corner must be fully transparent and the middle fully opaque.
      EXPECT_EQ(alpha(0, size - 1), 0) << path << ": corner";
      EXPECT_EQ(alpha(size / 2, size / 2), 255) << path << ": middle";
    }
  }
}

TEST_F(Install, InstalledPlayerPlaysTheInstalledExample) {
  celtest::TempDir dir;
  // Waits, takes a screenshot into the test folder, then quits with Escape.
  celtest::WriteText(dir.File("keys.txt"), "wait 18\nscreenshot shot.png\nkey Escape\n");
  auto options = celtest::HeadlessRun(At("bin/celview"), dir.path, dir.File("keys.txt"));
  options.args = {At("share/celwright/example.fli")};
  const auto r = celtest::RunProgram(options);
  EXPECT_EQ(r.exit_status, 0) << celtest::Describe(r);
  EXPECT_EQ(r.out, "");
  celtest::PngImage shot;
  ASSERT_TRUE(celtest::ReadPng(dir.File("shot.png"), shot));
  std::set<uint32_t> colours;
  // Samples every fifth pixel each way; more than 10 colours shows the example was drawn rather
  // than a blank screen.
  for (int y = 0; y < shot.height; y += 5)
    for (int x = 0; x < shot.width; x += 5) colours.insert(shot.At(x, y));
  EXPECT_GT(colours.size(), 10u) << "the example does not show";
}

}  // namespace
