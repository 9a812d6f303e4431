// Text and colour helpers of the right-to-left boxes and panels.
#include "controls/WubGeneral.h"

#include "foundation/KeyboardLayout.h"
#include "foundation/QivUtil.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace {

// The tatweel (U+0640) is the one character that RemoveTatweel and CollapseBlanksRemoveTatweel
// drop from inside the text.
constexpr QChar kTatweel(0x0640);

// FirstStrongIsRTL passes over these leading punctuation marks, so a text such as "(abc" is judged
// by the character after the bracket.
bool IsSkippedLeader(QChar c) {
  static const QString leaders = QStringLiteral("!#$%()*+-=@[]^");
  return leaders.contains(c);
}

// Reduces runs of blanks to one and, when asked, drops the tatweel; the text is trimmed first.
QString CleanText(const QString& text, bool collapse, bool dropTatweel) {
  // Trimming comes first, so a collapsed result never starts or ends with a blank.
  const QString trimmed = TrimText(text);
  QString result;
  result.reserve(trimmed.size());
  for (const QChar c : trimmed) {
    if (dropTatweel && c == kTatweel) continue;
    // Only U+0020 counts as a blank here: "a   b" becomes "a b", but tabs inside the text are kept
    // as they are.
    if (collapse && c == u' ' && result.endsWith(u' ')) continue;
    result.append(c);
  }
  return result;
}

}  // namespace

QString ClipboardUnicodeText() {
  // The clipboard exists only under a QGuiApplication, so a console process or a missing
  // application gets an empty text.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  return QGuiApplication::clipboard()->text();
}

QString KeyboardLanguageName() {
  const TKeyboardLayout layout;
  return layout.EnglishName();
}

bool IsStrongRTLChar(QChar c) { return c.unicode() >= 0x05D0 && c.unicode() <= 0x070D; }

bool FirstStrongIsRTL(const QString& text) {
  for (const QChar c : text) {
    // The first character that is not a skipped leader decides on its own, so a leading digit or
    // Latin letter gives false even when right-to-left letters follow it.
    if (!IsSkippedLeader(c)) return IsStrongRTLChar(c);
  }
  return false;
}

QString CollapseBlanks(const QString& text) { return CleanText(text, true, false); }
QString RemoveTatweel(const QString& text) { return CleanText(text, false, true); }
QString CollapseBlanksRemoveTatweel(const QString& text) { return CleanText(text, true, true); }

QString NumbersFilter(const QString& text, const TTextFilterOptions& options) {
  QString result;
  bool hasPoint = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A "-" counts only at index 0, and only the first "." is kept: "-1-2.3.4" becomes "-12.34".
    if (c == u'-' && i == 0) {
      result.append(c);
    } else if (c == u'.' && !hasPoint) {
      hasPoint = true;
      result.append(c);
    } else if (c >= u'0' && c <= u'9') {
      result.append(c);
    }
  }
  // Example: with MaxNumber 100 written as "100", keep is 2, so a typed "150" becomes "15". A
  // result that does not read as a number counts as 0 and is never cut.
  if (options.MaxNumber > 0 && StrToFloatOrZero(result) > options.MaxNumber) {
    const qsizetype keep = FloatToTextGeneral(options.MaxNumber).size() - 1;
    result.truncate(std::max<qsizetype>(keep, 0));
  }
  return result;
}

QString ApplyTextFilter(const QString& text, const TTextFilterOptions& options) {
  if (text.isEmpty()) return text;
  if (options.NumbersOnly) return NumbersFilter(text, options);
  QString result;
  if (options.NoKashida && options.NoSpace) {
    result = CollapseBlanksRemoveTatweel(text);
  } else if (options.NoKashida) {
    result = RemoveTatweel(text);
  } else if (options.NoSpace) {
    result = CollapseBlanks(text);
  } else {
    return text;
  }
  // CleanText trimmed the blank the user just typed, so it is put back: "ab " becomes "ab" and
  // then "ab ".
  if (text.endsWith(u' ') && !result.isEmpty()) result.append(u' ');
  return result;
}

QString SqlTextLiteral(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Null");
  QString doubled = text;
  // Each quote is doubled inside the literal: it's becomes 'it''s'.
  doubled.replace(u'\'', QStringLiteral("''"));
  return u'\'' + doubled + u'\'';
}

void GradientFill(QImage& image, const QColor& from, const QColor& to) {
  // After the conversion each scanline holds 3 bytes per pixel in red, green, blue order, and the
  // loop below writes those bytes directly.
  image = image.convertToFormat(QImage::Format_RGB888);
  const int height = image.height();
  if (height <= 0) return;
  const auto channel = [height](int a, int b, int y) {
    // Example: from 0 to 255 over 4 rows gives ceil(63.75) = 64 at y = 1 and 192 at y = 3. The
    // last row is y = H - 1, so it stops one step short of `to`.
    return std::clamp(a + static_cast<int>(std::ceil(double(b - a) / height * y)), 0, 255);
  };
  for (int y = 0; y < height; ++y) {
    const QColor row(channel(from.red(), to.red(), y), channel(from.green(), to.green(), y),
                     channel(from.blue(), to.blue(), y));
    uchar* line = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      line[3 * x] = static_cast<uchar>(row.red());
      line[3 * x + 1] = static_cast<uchar>(row.green());
      line[3 * x + 2] = static_cast<uchar>(row.blue());
    }
  }
}

QColor DarkenColor(const QColor& color, int percent) {
  const int p = std::clamp(percent, 0, 100);
  // Example: c = 200 at 10% becomes 180; c = 25 at 50% becomes 25 - 12 = 13, because 12.5 rounds
  // to the even 12.
  const auto step = [p](int c) { return c - static_cast<int>(std::nearbyint(c * p / 100.0)); };
  QColor result(step(color.red()), step(color.green()), step(color.blue()));
  result.setAlpha(color.alpha());
  return result;
}
