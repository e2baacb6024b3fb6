// The one table of cell kinds (src/world/cell_kinds.tsv) against what is
// written from it by hand: the object tables of the game window, and the
// colour tables of the README and the manual page.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <set>

#include "support/board_map.h"

namespace delvaro {
namespace {

// The path is taken from the source tree, so the working directory does not matter. A file that
// cannot be opened gives an empty string, the same as an empty file, so a caller must check for
// that before searching the text.
QString read_source(const char* path) {
  QFile file(QStringLiteral(DELVARO_SOURCE_DIR "/") + QLatin1String(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// A string_view need not end in a zero byte, so the length is passed along with the pointer.
QString text_of(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// "black (0, 0, 0)"
QString colour_words(const CellKind& kind) {
  return QStringLiteral("%1 (%2, %3, %4)")
      .arg(text_of(kind.colour_name))
      .arg(qRed(kind.colour))
      .arg(qGreen(kind.colour))
      .arg(qBlue(kind.colour));
}

TEST(CellKinds, EachKindHasTheObjectTableItsRowNamesAndNoOther) {
  testing::TestGame game;
  TForm1& form = *game.form;
  std::set<const SlotTable*> seen;
  for (const CellKind& kind : cell_table) {
    SCOPED_TRACE(std::string(kind.name));
    EXPECT_EQ(form.falling_table_of(kind.code) != nullptr, kind.objects == CellObjects::falling);
    EXPECT_EQ(form.enemy_table_of(kind.code) != nullptr, kind.objects == CellObjects::enemy);
    // Kinds without objects give a null pointer and are skipped; otherwise they would all count as
    // sharing one table.
    if (const SlotTable* table = form.object_table_of(kind.code)) {
      EXPECT_TRUE(seen.insert(table).second) << "a table shared by two kinds";
    }
  }
}

TEST(CellKinds, TheReadmeAndTheManualPageListEveryKindByItsColour) {
  const QString readme = read_source("README.md");
  const QString manual = read_source("data/delvaro.6");
  ASSERT_FALSE(readme.isEmpty());
  ASSERT_FALSE(manual.isEmpty());
  for (const CellKind& kind : cell_table) {
    SCOPED_TRACE(std::string(kind.name));
    const QString colour = colour_words(kind);
    const QString described = text_of(kind.described);
    // Passing both strings to one arg call fills the places in a single pass, so a percent sign
    // followed by a digit in the colour text could not be taken for the second place.
    EXPECT_TRUE(readme.contains(QStringLiteral("| %1 | %2 |").arg(colour, described)))
        << "README.md lacks | " << colour.toStdString() << " | " << described.toStdString() << " |";
    EXPECT_TRUE(manual.contains(QStringLiteral("\n.B %1\n%2\n").arg(colour, described)))
        << "data/delvaro.6 lacks .B " << colour.toStdString() << " / " << described.toStdString();
  }
  // No colour there that the table does not have.
  const QRegularExpression readme_entry(QStringLiteral(R"(\| [a-z]+ \(\d+, \d+, \d+\) \|)"));
  // The newline at each end is part of the match, yet neighbouring entries do not overlap, because
  // a line of description stands between them.
  const QRegularExpression manual_entry(QStringLiteral(R"(\n\.B [a-z]+ \(\d+, \d+, \d+\)\n)"));
  // The loop has shown that no kind is missing, so an equal count rules out extra or repeated
  // entries. The patterns take a colour name of one lower-case word; a name such as "dark red"
  // would not be counted and the totals would differ.
  EXPECT_EQ(readme.count(readme_entry), cell_kinds);
  EXPECT_EQ(manual.count(manual_entry), cell_kinds);
}

}  // namespace
}  // namespace delvaro
