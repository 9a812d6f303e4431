// The fonts that draw Urdu letters joined, with the real fonts the program's packages install.
#include "foundation/uLanguageFont.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "foundation/fMsg.h"
#include "foundation/uLocal.h"
#include "foundation/u_Localize.h"

namespace {

QList<QGlyphRun> GlyphRuns(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return layout.glyphRuns();
}

// Whether the letter in the middle of a three-letter word is shaped with its neighbours in one font
// and takes another form there than standing alone.
bool MiddleLetterJoins(const QFont& font, const QString& word) {
  const QList<QGlyphRun> runs = GlyphRuns(font, word);
  if (runs.size() != 1 || runs.at(0).glyphIndexes().size() != 3) return false;
  const QList<QGlyphRun> alone = GlyphRuns(font, word.mid(1, 1));
  return alone.size() == 1 && alone.at(0).rawFont().familyName() == runs.at(0).rawFont().familyName() &&
         alone.at(0).glyphIndexes().value(0) != runs.at(0).glyphIndexes().at(1);
}

class uLanguageFontTest : public testing::Test {
 protected:
  void TearDown() override {
    Local.Clear();
    ApplyLanguageFont();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }
  static bool Load(const char* file) { return LoadLanguage(BuiltinLanguageResource(QString::fromLatin1(file))); }
};

}  // namespace

// Heh goal and yeh barree between joining letters, in the interface font and in the message box's.
TEST_F(uLanguageFontTest, UrduLettersJoinInTheInterfaceAndMessageBoxFonts) {
  ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Noto Sans Arabic UI")));
  ASSERT_TRUE(Load("urdu.local"));
  for (const QFont& font : {QApplication::font(), MsgBodyFont(MB_RIGHT)})
    for (const QString& word : {QStringLiteral("لہل"), QStringLiteral("بہت"), QStringLiteral("کہا"), QStringLiteral("سےس")})
      EXPECT_TRUE(MiddleLetterJoins(font, word)) << font.family().toStdString() << " " << word.toStdString();
}

TEST_F(uLanguageFontTest, AnotherLanguageTakesTheUrduFontOutAgain) {
  const QStringList system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).families();
  ASSERT_TRUE(Load("urdu.local"));
  EXPECT_TRUE(QApplication::font().families().contains(QStringLiteral("Noto Sans Arabic UI")));
  EXPECT_FALSE(QFont::substitutes(QStringLiteral("Calibri")).isEmpty());
  ASSERT_TRUE(Load("persian.local"));
  EXPECT_EQ(QApplication::font().families(), system);
  EXPECT_TRUE(QFont::substitutes(QStringLiteral("Calibri")).isEmpty());
}

// The letters font follows a family without Arabic letters, and comes first for one that draws
// Arabic but not all of Urdu; a font with every Urdu letter is left alone.
TEST_F(uLanguageFontTest, LettersFontGoesWhereItIsNeeded) {
  const TLanguageLetters urdu = LanguageLetters(QStringLiteral("Urdu"));
  EXPECT_EQ(urdu.Family, QStringLiteral("Noto Sans Arabic UI"));
  EXPECT_TRUE(LanguageLetters(QStringLiteral("Persian")).Family.isEmpty());
  EXPECT_TRUE(LanguageLetters(QStringLiteral("Arabic")).Family.isEmpty());
  EXPECT_EQ(FamiliesWithLetters(QStringLiteral("Liberation Sans"), urdu),
            (QStringList{QStringLiteral("Liberation Sans"), urdu.Family}));
  EXPECT_EQ(FamiliesWithLetters(QStringLiteral("DejaVu Sans"), urdu),
            (QStringList{urdu.Family, QStringLiteral("DejaVu Sans")}));
  EXPECT_EQ(FamiliesWithLetters(QStringLiteral("Noto Naskh Arabic"), urdu), QStringList{QStringLiteral("Noto Naskh Arabic")});
}
