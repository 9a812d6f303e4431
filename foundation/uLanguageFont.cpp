// The letters font of the loaded language, put into the application font and the named families.
#include "foundation/uLanguageFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QApplication>
#include <QRawFont>
#include <algorithm>

#include "foundation/uLocal.h"

namespace {

// The families the forms and printing name themselves (the message box, the tree's bold nodes,
// the printed grid); every other widget takes the application font.
const QStringList kNamedFamilies{QStringLiteral("Calibri"), QStringLiteral("Arial"), QStringLiteral("Tahoma")};

bool HasAll(const QRawFont& font, const QString& letters) {
  return std::all_of(letters.begin(), letters.end(), [&font](QChar letter) { return font.supportsCharacter(letter); });
}

}  // namespace

TLanguageLetters LanguageLetters(const QString& targetLang) {
  if (LocaleOfLanguage(targetLang).language() != QLocale::Urdu) return {};
  // ٹ ڈ ڑ ں ھ ہ ۂ ۃ ے ۓ
  // The UI cut keeps the line height of the Latin interface fonts; the book cut needs half again.
  return {QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("ٹڈڑںھہۂۃےۓ")};
}

QStringList FamiliesWithLetters(const QString& family, const TLanguageLetters& letters) {
  const QString resolved = QFontInfo(QFont(family)).family();
  const QRawFont font = QRawFont::fromFont(QFont(resolved));
  if (letters.Family.isEmpty() || !QFontDatabase::hasFamily(letters.Family) || HasAll(font, letters.Letters))
    return {resolved};
  if (font.supportsCharacter(QChar(0x0628))) return {letters.Family, resolved};  // ب: it draws Arabic
  return {resolved, letters.Family};
}

void ApplyLanguageFont() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const TLanguageLetters letters = LanguageLetters(Local.TargetLang.Name);
  for (const QString& family : kNamedFamilies) {
    QFont::removeSubstitutions(family);
    if (!letters.Family.isEmpty()) QFont::insertSubstitutions(family, FamiliesWithLetters(family, letters));
  }
  const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  QFont font = QApplication::font();
  const QStringList families = letters.Family.isEmpty() ? system.families() : FamiliesWithLetters(system.family(), letters);
  if (font.families() == families) return;
  font.setFamilies(families);
  QApplication::setFont(font);
}
