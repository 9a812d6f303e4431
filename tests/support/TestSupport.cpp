#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/uLocal.h"
#include "foundation/uMsgBox.h"
#include "foundation/u_Localize.h"

namespace TestSupport {

QString HomeFolder() { return qEnvironmentVariable("VEROQ_HOME"); }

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

TBuiltinLanguage::TBuiltinLanguage(const QString& fileName) {
  LoadLocalization(BuiltinLanguageResource(fileName));
}

TBuiltinLanguage::~TBuiltinLanguage() { Local.Clear(); }

TMsgBoxRecorder::TMsgBoxRecorder(int answer) {
  SetMsgBoxAnswerer([this, answer](const TMsgBoxRequest& request) {
    Texts.append(request.Text);
    return answer;
  });
}

TMsgBoxRecorder::~TMsgBoxRecorder() { SetMsgBoxAnswerer({}); }

}  // namespace TestSupport

void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
