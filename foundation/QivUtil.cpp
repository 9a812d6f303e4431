// Text and number helpers of QivUtil.
#include "foundation/QivUtil.h"

#include <QLocale>

QString TrimText(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 0x20) ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
  return text.mid(first, last - first);
}

QString UpperCaseText(const QString& text) { return text.toUpper(); }
QString LowerCaseText(const QString& text) { return text.toLower(); }
bool SameText(const QString& a, const QString& b) { return UpperCaseText(a) == UpperCaseText(b); }

int StrToIntOrZero(const QString& text) {
  bool ok = false;
  const int value = QLocale::c().toInt(TrimText(text), &ok);
  return ok ? value : 0;
}

int ExtractInteger(const QString& text) {
  auto inRun = [](QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'); };
  qsizetype start = 0;
  while (start < text.size() && !inRun(text.at(start))) ++start;
  qsizetype end = start;
  while (end < text.size() && inRun(text.at(end))) ++end;
  return StrToIntOrZero(text.mid(start, end - start));
}

QString IntToText(qint64 value) { return QString::number(value); }

bool TextToBool(const QString& text) {
  static const QStringList trueTexts = {QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("1"),
                                        QStringLiteral("-1"), QStringLiteral("YES"), QStringLiteral("Y")};
  return trueTexts.contains(UpperCaseText(text));
}
