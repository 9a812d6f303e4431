// The language's date forms and the texts written by them (uDateForms.h).
#include "foundation/uDateForms.h"

#include "foundation/uLocal.h"

using Tr::_;

namespace {

const QString kLatinDigits = QStringLiteral("0123456789");

// The six field letters a form may use; FormatDateParts copies every other character as it stands.
bool IsFieldLetter(QChar c) {
  switch (c.unicode()) {
    case u'd': case u'M': case u'y': case u'H': case u'm': case u's':
      return true;
    default:
      return false;
  }
}

// The field letters a form holds.
QString FieldsOf(const QString& Form) {
  QString fields;
  for (QChar c : Form)
    if (IsFieldLetter(c) && !fields.contains(c)) fields += c;
  return fields;
}

bool HoldsAll(const QString& Fields, QStringView Wanted) {
  for (QChar c : Wanted)
    if (!Fields.contains(c)) return false;
  return true;
}

// A date form needs d, M and y and no time field, so "dd-MM-yyyy" passes and "dd-MM-yyyy HH:mm"
// does not.
bool IsDateForm(const QString& Form) {
  const QString fields = FieldsOf(Form);
  return HoldsAll(fields, u"dMy") && !fields.contains(u'H') && !fields.contains(u'm') && !fields.contains(u's');
}

// Needs d, M, y, H and m; further fields such as s are allowed, so "dd-MM-yyyy HH:mm:ss" passes
// too.
bool IsDateTimeForm(const QString& Form) { return HoldsAll(FieldsOf(Form), u"dMyHm"); }

// isDigit accepts any Unicode decimal digit, so a language's own ten digits qualify; any other
// length makes LanguageDateForms fall back to the Latin digits.
bool IsDigitList(const QString& Digits) {
  if (Digits.size() != 10) return false;
  for (QChar c : Digits)
    if (!c.isDigit()) return false;
  return true;
}

// The form a unit of the language file gives, or Builtin when it gives none that Usable accepts.
QString FormOf(const QString& Key, const QString& Builtin, bool (*Usable)(const QString&)) {
  // When the file has no unit for a key holding '[', `_` returns empty text, which neither form
  // check accepts, so Builtin is taken.
  const QString form = TrimText(_(Key));
  return Usable(form) ? form : Builtin;
}

QString Number(int Value, bool TwoDigits, const QString& Digits) {
  QString text = QString::number(Value);
  // Only 0 to 9 get padded, so 7 becomes "07" while 12 and negative values keep their own length.
  if (TwoDigits && Value >= 0 && Value < 10) text.prepend(QLatin1Char('0'));
  // Each Latin digit is replaced by the character at its position in Digits, so '3' becomes
  // Digits.at(3); Digits must hold all ten characters.
  for (QChar& c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = Digits.at(c.unicode() - u'0');
  return text;
}

}  // namespace

TDateForms LanguageDateForms() {
  const QString digits = TrimText(_(QStringLiteral("[digits]")));
  return {FormOf(QStringLiteral("[date_form]"), QStringLiteral("dd-MM-yyyy"), IsDateForm),
          FormOf(QStringLiteral("[date_time_form]"), QStringLiteral("dd-MM-yyyy HH:mm"), IsDateTimeForm),
          IsDigitList(digits) ? digits : kLatinDigits};
}

QString FormatDateParts(const QString& Form, const TDateParts& Parts, const QString& Digits) {
  QString text;
  // Walks the form in runs of one repeated character: "dd-MM" gives the runs "dd", "-" and "MM",
  // each handled once.
  for (qsizetype i = 0; i < Form.size();) {
    const QChar c = Form.at(i);
    qsizetype run = 1;
    while (i + run < Form.size() && Form.at(i + run) == c) ++run;
    if (!IsFieldLetter(c)) {
      text += Form.mid(i, run);
    } else {
      const bool two = run >= 2;
      switch (c.unicode()) {
        case u'd': text += Number(Parts.Day, two, Digits); break;
        case u'M': text += Number(Parts.Month, two, Digits); break;
        // The year ignores the run length, so "yy" and "yyyy" both write every digit of the year.
        case u'y': text += Number(Parts.Year, false, Digits); break;
        case u'H': text += Number(Parts.Hour, two, Digits); break;
        case u'm': text += Number(Parts.Minute, two, Digits); break;
        // Only 's' reaches the default branch, since IsFieldLetter admits just these six letters.
        default: text += Number(Parts.Second, two, Digits); break;
      }
    }
    i += run;
  }
  return text;
}

QString ShortDateText(const QDate& Date, const TDateForms& Forms) {
  if (!Date.isValid()) return QString();
  // The time parts stay 0; a date form holds no time field, so they are never written.
  return FormatDateParts(Forms.Date, {Date.year(), Date.month(), Date.day()}, Forms.Digits);
}

QString ShortDateText(const QDate& Date) { return ShortDateText(Date, LanguageDateForms()); }

QString ShortDateText(TDateTime Value) { return Value == 0 ? QString() : ShortDateText(QDateFromDateTime(Value)); }

QString IsoDateShortText(const QString& Stored, const TDateForms& Forms) {
  // Only text of exactly ten characters is parsed, so a day written without leading zeros comes
  // back unchanged.
  const QDate date = Stored.size() == 10 ? QDate::fromString(Stored, QStringLiteral("yyyy-MM-dd")) : QDate();
  return date.isValid() ? ShortDateText(date, Forms) : Stored;
}
