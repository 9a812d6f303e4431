#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextLayout>
#include <QWidget>

#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"

namespace TestSupport {

QString HomeFolder() { return qEnvironmentVariable("VEROQ_HOME"); }

QString WritePicture(const QString& relativePath, const QColor& color, QSize size) {
  const QString path = HomeFolder() + QLatin1Char('/') + relativePath;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  EXPECT_TRUE(image.save(path, "JPG"));
  return path;
}

QString WriteFile(const QString& relativePath, const QByteArray& bytes) {
  const QString path = HomeFolder() + QLatin1Char('/') + relativePath;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
  return path;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool PartsShownLeftToRight(const QString& text, const QStringList& parts, Qt::LayoutDirection direction) {
  QTextLayout layout(text, QApplication::font());
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  // Where a part is shown: the mean of its letters' leading edges, which lie in one run whatever
  // its direction.
  QList<qreal> centres;
  for (const QString& part : parts) {
    const qsizetype index = text.indexOf(part);
    if (index < 0 || part.isEmpty()) return false;
    qreal sum = 0;
    for (qsizetype i = 0; i < part.size(); ++i) sum += line.cursorToX(int(index + i));
    centres.append(sum / qreal(part.size()));
  }
  return std::is_sorted(centres.begin(), centres.end()) && centres.front() < centres.back();
}

bool BoxShowsLeftToRight(QLineEdit& box, const QString& first, const QString& second) {
  // Compared inside each part, where the caret's place does not depend on the runs around it.
  const auto caretX = [&box](qsizetype index) {
    box.setCursorPosition(int(index) + 1);
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
  };
  return caretX(box.text().indexOf(first)) < caretX(box.text().indexOf(second));
}

TBuiltinLanguage::TBuiltinLanguage(const QString& fileName) {
  LoadLocalization(BuiltinLanguageResource(fileName));
}

TBuiltinLanguage::~TBuiltinLanguage() { Local.Clear(); }

TMsgBoxRecorder::TMsgBoxRecorder(int answer) {
  SetMsgBoxAnswerer([this, answer](const TMsgBoxRequest& request) {
    Texts.append(request.Text);
    Captions.append(request.Caption);
    return answer;
  });
}

TMsgBoxRecorder::~TMsgBoxRecorder() { SetMsgBoxAnswerer({}); }

}  // namespace TestSupport

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

void TestSupport::TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    // A character outside the BMP comes as one key, as the keyboard sends it.
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const qsizetype units = pair ? 2 : 1;
    const QString key = text.mid(i, units);
    i += units;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(widget, &release);
  }
}
