// The game's command line: --help and --version, and nothing else.

#include "qt/game_options.h"

#include <gtest/gtest.h>

namespace delvaro {
namespace {

TEST(GameOptions, SwitchesAreTakenAndEverythingElseIsRefused) {
  struct Case {
    QStringList arguments;
    // Both may be true at once: the row with --version and --help expects both, in whichever order
    // they come.
    bool help, version;
    QString error;
    // Left out of a row, this stays empty, so an accepted row without --watch also checks that no
    // file was taken.
    QString watch = {};
  };
  // The argument after --watch is taken as its file even when it looks like a switch: {"--watch",
  // "--help"} gives watch "--help" and leaves help false.
  const Case cases[] = {
      {{}, false, false, ""},
      {{"--help"}, true, false, ""},
      {{"--version"}, false, true, ""},
      {{"--version", "--help"}, true, true, ""},
      {{"--help", "level1.bmp"},
       false,
       false,
       "delvaro: unknown argument 'level1.bmp' (see delvaro --help)"},
      {{"-h"}, false, false, "delvaro: unknown argument '-h' (see delvaro --help)"},
      {{"--Help"}, false, false, "delvaro: unknown argument '--Help' (see delvaro --help)"},
      {{"--help="}, false, false, "delvaro: unknown argument '--help=' (see delvaro --help)"},
      {{""}, false, false, "delvaro: unknown argument '' (see delvaro --help)"},
      {{"--watch", "--help"}, false, false, "", "--help"},
      {{"--mute", "--watch", "a b.tape"}, false, false, "", "a b.tape"},
      {{"--watch"}, false, false, "delvaro: --watch needs one file (see delvaro --help)"},
      {{"--watch", "a", "--watch", "b"},
       false,
       false,
       "delvaro: --watch needs one file (see delvaro --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ParsedGameOptions parsed = parse_game_options(c.arguments);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_FALSE(parsed.error.contains('\n'));
    // What a refused row leaves in the options is not pinned down: for {"--help", "level1.bmp"}
    // only the error is compared, so its two false values are just fillers.
    if (c.error.isEmpty()) {
      EXPECT_EQ(parsed.options.help, c.help);
      EXPECT_EQ(parsed.options.version, c.version);
      EXPECT_EQ(parsed.options.watch, c.watch);
    }
  }
}

TEST(GameOptions, HelpNamesEverySwitchAndVersionTheProjectsVersion) {
  const QString usage = game_usage_text();
  EXPECT_TRUE(usage.startsWith("Usage: delvaro [OPTION]...\n"));
  // The leading newline ties the match to the start of a line, and the column spacing has to match
  // exactly.
  EXPECT_TRUE(usage.contains("\n  --help        show this help and exit\n"));
  EXPECT_TRUE(usage.contains("\n  --version     show the version and exit\n"));
  EXPECT_TRUE(usage.contains("\n  --watch FILE  watch a tape or a level's solution"));
  // DELVARO_VERSION is joined to its neighbours by the preprocessor, so it must be defined as a
  // quoted string.
  EXPECT_EQ(game_version_text(), QStringLiteral("delvaro " DELVARO_VERSION "\n"));
}

}  // namespace
}  // namespace delvaro
