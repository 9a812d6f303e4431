#pragma once
// Helpers shared by the test suites. The shared test main (TestMain.cpp) runs every test under the
// offscreen Qt platform (unless VEROQ_TEST_DISPLAY is set) with a fresh, empty VEROQ_HOME.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>
#include <ostream>

class QLineEdit;
class QWidget;

namespace TestSupport {

// The VEROQ_HOME folder of the running test; removed when the test ends.
QString HomeFolder();

// Writes raw bytes to a file below the home folder (folders created) and returns its path.
QString WriteFile(const QString& relativePath, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// Writes a JPEG of one colour below the home folder (folders created) and returns its path.
QString WritePicture(const QString& relativePath, const QColor& color, QSize size = {40, 30});
// Types `text` into the widget one character at a time, as a keyboard of any layout does
// (QTest::keyClicks takes only ASCII).
void TypeText(QWidget* widget, const QString& text);
// Whether `parts` (each found at its first place in `text`) are shown from left to right in their
// order when `text` is laid out on one line in the application font reading in `direction`.
bool PartsShownLeftToRight(const QString& text, const QStringList& parts, Qt::LayoutDirection direction);
// Whether the line edit shows `first` to the left of `second` (both in its text, at least two
// characters long); moves its caret.
bool BoxShowsLeftToRight(QLineEdit& box, const QString& first, const QString& second);

// Answers every message box with `answer` while it lives, keeping the texts and captions that were
// shown.
class TMsgBoxRecorder {
 public:
  explicit TMsgBoxRecorder(int answer = 1);
  ~TMsgBoxRecorder();
  TMsgBoxRecorder(const TMsgBoxRecorder&) = delete;
  TMsgBoxRecorder& operator=(const TMsgBoxRecorder&) = delete;

  QStringList Texts;
  QStringList Captions;  // index for index with Texts
};

// Loads a built-in language file ("arabic.local") into Local while it lives; Local is cleared after.
class TBuiltinLanguage {
 public:
  explicit TBuiltinLanguage(const QString& fileName);
  ~TBuiltinLanguage();
  TBuiltinLanguage(const TBuiltinLanguage&) = delete;
  TBuiltinLanguage& operator=(const TBuiltinLanguage&) = delete;
};

}  // namespace TestSupport

// Lets GoogleTest print texts readably in failure messages.
void PrintTo(const QString& text, std::ostream* os);
